// The saved board and tray texts: whatever storage holds, LoadGame gives either nothing
// or 25 squares of 0..7 with a tray piece of one or two dice of 1..7 (or none), and what
// it gives is saved and loaded back unchanged.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "fuzz/PrefsInput.h"
#include "game/persistence/Keys.h"

namespace {

using SPP::Keys;
using SPP::Spp;

constexpr const char* kKeys[] = {Keys::GameSaved, Keys::GameSavedDice, Keys::GameScore, Keys::GameSScore};

bool InRange(const std::vector<int>& dice, int low, int high) {
    return std::all_of(dice.begin(), dice.end(), [&](int n) { return n >= low && n <= high; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::PrefsInput::Fill(std::string_view(reinterpret_cast<const char*>(data), size), kKeys);
    Spp spp(fuzz::PrefsInput::Prefs());  // fresh memory fields for every input

    const std::optional<std::string> stored = fuzz::PrefsInput::Text(Keys::GameSaved);
    std::optional<std::vector<int>> tray = std::vector<int>{9};  // LoadGame must reset it
    const std::optional<Spp::Board> board = spp.LoadGame(tray);
    FUZZ_CHECK(board.has_value() == (stored && stored->size() == 25), "a board exactly when 25 characters are stored");
    if (!board) {
        FUZZ_CHECK(!tray, "no tray without a board");
        return 0;
    }
    FUZZ_CHECK(InRange(std::vector<int>(board->begin(), board->end()), 0, 7), "board squares 0..7");
    if (tray) {
        FUZZ_CHECK(tray->size() == 1 || tray->size() == 2, "tray of one or two dice");
        FUZZ_CHECK(InRange(*tray, 1, 7), "tray dice 1..7");
    }

    // What was read is a game the player can go on with: saving it keeps it.
    const std::vector<int> trayDice = tray.value_or(std::vector<int>{});
    spp.SaveGame(*board, trayDice);
    std::optional<std::vector<int>> trayAgain;
    const std::optional<Spp::Board> again = spp.LoadGame(trayAgain);
    FUZZ_CHECK(again && *again == *board, "board saved and loaded");
    FUZZ_CHECK(trayAgain == tray, "tray saved and loaded");
    return 0;
}

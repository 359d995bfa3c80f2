// The themes text and the active theme: whatever storage holds, the owned list has ten
// entries and is stored readable, the active theme is an owned index 0..9 (or 0), and a
// purchase afterwards owns and activates that theme while keeping the others owned.
#include <cstdint>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "fuzz/PrefsInput.h"
#include "game/persistence/Keys.h"
#include "game/persistence/Scramble.h"

namespace {

using SPP::Keys;
using SPP::Spp;

constexpr const char* kKeys[] = {Keys::Themes, Keys::ActiveTheme};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::PrefsInput::Fill(std::string_view(reinterpret_cast<const char*>(data), size), kKeys);
    Spp spp(fuzz::PrefsInput::Prefs());  // fresh memory fields for every input

    const std::optional<std::string> before = fuzz::PrefsInput::Text(Keys::Themes);
    const bool readable = before && before->size() == Spp::ThemeCount &&
                          before->find_first_not_of(SPP::Scramble::Alphabet) == std::string::npos;
    const Spp::Themes owned = spp.GetThemes();
    if (!readable) FUZZ_CHECK(owned == Spp::Themes{true}, "unreadable themes: theme 0 owned only");
    const std::optional<std::string> text = fuzz::PrefsInput::Text(Keys::Themes);
    FUZZ_CHECK(text && text->size() == Spp::ThemeCount, "themes stored as ten characters");
    FUZZ_CHECK(spp.GetThemes() == owned, "themes read the same twice");

    const int active = spp.GetActiveTheme();
    FUZZ_CHECK(active >= 0 && active < Spp::ThemeCount, "active theme in range");
    FUZZ_CHECK(active == 0 || owned[static_cast<std::size_t>(active)], "active theme owned");
    FUZZ_CHECK(spp.GetActiveTheme() == active, "active theme reads the same twice");

    // A purchase chosen by the input, on top of whatever was read.
    const int bought = size == 0 ? 0 : data[size - 1] % Spp::ThemeCount;
    spp.ShopTheme(bought);
    const Spp::Themes after = spp.GetThemes();
    FUZZ_CHECK(after[static_cast<std::size_t>(bought)], "bought theme owned");
    for (std::size_t i = 0; i < after.size(); ++i) FUZZ_CHECK(!owned[i] || after[i], "owned theme kept");
    FUZZ_CHECK(spp.GetActiveTheme() == bought, "bought theme active");
    return 0;
}

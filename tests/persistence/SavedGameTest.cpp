/*
 * Checks how a board of 25 squares, its tray of one or two dice and the running score are stored
 * and read back. SaveGame writes one digit for each square and die; LoadGame returns the board and
 * hands the tray back through its argument. The tests separate three degrees of damage: a board
 * text of the wrong length means no saved game, a bad tray text loses only the tray, and an
 * unreadable square only becomes empty.
 */
#include <optional>
#include <string>
#include <vector>

#include "StoreFixture.h"
#include "game/persistence/Keys.h"

using SPP::Keys;
using SPP::Spp;

namespace {

// The text must hold at least as many digits as the board has squares, because the loop runs over
// the board's length and not the text's.
Spp::Board BoardOf(const std::string& digits) {
    Spp::Board b{};
    for (std::size_t k = 0; k < b.size(); ++k) b[k] = digits[k] - '0';
    return b;
}

class SavedGame : public StoreFixture {};

TEST_F(SavedGame, SaveWritesBoardTrayAndTheRunningScore) {
    const Spp::Board full = BoardOf("1234567123456712345671234");
    const std::vector<int> pair{5, 2};
    // SaveGame takes no score argument: it files the running local score with the board, so the
    // score has to be set first.
    spp().SetLocalScore(321);
    spp().SaveGame(full, pair);
    EXPECT_EQ(prefs().GetString(Keys::GameSaved), "1234567123456712345671234");
    EXPECT_EQ(prefs().GetString(Keys::GameSavedDice), "52");
    EXPECT_EQ(spp().GetGameScore(), 321);
}

TEST_F(SavedGame, SaveWithoutTrayRemovesTheStoredTrayAndKeepsTheBoard) {
    const Spp::Board board = BoardOf("1000000000000000000000007");
    spp().SaveGame(board, std::vector<int>{3});
    // Without the removal, the 3 from the first save would come back beside a board it no longer
    // belongs to.
    spp().SaveGame(board, {});
    EXPECT_FALSE(prefs().HasKey(Keys::GameSavedDice));
    EXPECT_EQ(prefs().GetString(Keys::GameSaved), "1000000000000000000000007");
}

TEST_F(SavedGame, EmptyOrOverlongBoardDiscardsTheSavedGameOnly) {
    for (const std::vector<int>& board : {std::vector<int>{}, std::vector<int>(26, 1)}) {
        // A complete saved game with hearts is in place before each bad board, so the missing keys
        // below show a deletion and not a game that never existed.
        spp().SaveGame(BoardOf("1111111111111111111111110"), std::vector<int>{2});
        spp().SetGameHeart(1);
        spp().SetCoin(40);
        spp().SaveGame(board, std::vector<int>{2});
        for (const char* key : {Keys::GameSaved, Keys::GameSavedDice, Keys::GameScore, Keys::GameSScore,
                                Keys::GameSavedHeart, Keys::SGameSavedHeart}) {
            EXPECT_FALSE(prefs().HasKey(key)) << key << " with a board of " << board.size();
        }
        EXPECT_EQ(spp().GetCoin(), 40);
    }
}

TEST_F(SavedGame, ABoardOf24DiceAndItsTrayComeBackExactly) {
    const Spp::Board board = BoardOf("1234567123456701234567123");
    spp().SaveGame(board, std::vector<int>{6, 1});
    std::optional<std::vector<int>> tray;
    const auto loaded = spp().LoadGame(tray);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, board);
    ASSERT_TRUE(tray);
    EXPECT_EQ(*tray, (std::vector<int>{6, 1}));
}

TEST_F(SavedGame, ABoardTextOfTheWrongLengthIsNoSavedGame) {
    for (const std::string& text : {std::string(24, '1'), std::string(26, '1'), std::string()}) {
        prefs().SetString(Keys::GameSaved, text);
        prefs().SetString(Keys::GameSavedDice, "3");
        // The tray goes in holding a value, to show that a failed load empties it instead of
        // leaving the caller's old dice.
        std::optional<std::vector<int>> tray = std::vector<int>{9};
        EXPECT_FALSE(spp().LoadGame(tray)) << text.size();
        EXPECT_FALSE(tray) << "the tray stays none even with a valid tray text";
    }
    prefs().DeleteKey(Keys::GameSaved);
    std::optional<std::vector<int>> tray;
    EXPECT_FALSE(spp().LoadGame(tray));
    prefs().SetInt(Keys::GameSaved, 1234);
    EXPECT_FALSE(spp().LoadGame(tray)) << "a number in place of the text";
}

TEST_F(SavedGame, UnreadableSquaresBecomeEmpty) {
    // The literal is split because a hex escape swallows every hex digit after it, so the digits
    // following \xFF would join the escape. The parts make 10 + 1 + 14 = 25 squares; the 9, the 8,
    // the letter and the \xFF byte must each read as 0.
    prefs().SetString(Keys::GameSaved,
                      "9812a34567\xFF"
                      "12345671234567");
    std::optional<std::vector<int>> tray;
    const auto loaded = spp().LoadGame(tray);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, BoardOf("0012034567012345671234567"));
}

TEST_F(SavedGame, TrayTextRules) {
    struct TrayCase {
        const char* text;
        std::optional<std::vector<int>> expected;
    };
    // Length is judged first, then each character is read, and one die of 0 refuses the whole
    // tray. So "a4" gives 1 and 4, while "9a" fails: its 9 reads as 0, although the letter alone
    // would be a 1.
    const TrayCase cases[] = {
        {"3", std::vector<int>{3}},
        {"52", std::vector<int>{5, 2}},
        {"7", std::vector<int>{7}},
        {"a", std::vector<int>{1}},  // a letter in a text of the right length is die 1
        {"a4", std::vector<int>{1, 4}},
        {"4-", std::vector<int>{4, 1}},
        {"123", std::nullopt},  // wrong length
        {"", std::nullopt},
        {"8", std::nullopt},  // 8 and 9 read as 0, and no tray die shows 0
        {"0", std::nullopt},
        {"30", std::nullopt},
        {"9a", std::nullopt},
    };
    // An empty board of the right length is a valid saved game, so in every case below only the
    // tray text decides the outcome.
    prefs().SetString(Keys::GameSaved, std::string(25, '0'));
    for (const auto& c : cases) {
        prefs().SetString(Keys::GameSavedDice, c.text);
        std::optional<std::vector<int>> tray;
        ASSERT_TRUE(spp().LoadGame(tray));
        EXPECT_EQ(tray, c.expected) << '"' << c.text << '"';
    }
    prefs().DeleteKey(Keys::GameSavedDice);
    std::optional<std::vector<int>> tray = std::vector<int>{2};
    ASSERT_TRUE(spp().LoadGame(tray));
    EXPECT_FALSE(tray);
}

}  // namespace

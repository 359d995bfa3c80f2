// Scene start: the guided first game, a new game, restoring a stored game, and the
// counters with their count-up and the tool buttons.
#include "tests/gameplay/GameplayFixture.h"

#include "engine/ui/Button.h"

namespace gameplaytest {
namespace {

// With nothing stored, the game opens guided with a single 1 in the tray. The two saved-game keys
// must be absent altogether, not merely empty.
TEST_F(GameplayTest, FreshStoreStartsTheGuidedGameWithoutSavingItsPieces) {
    GamePlay::GameManager& gm = Start();
    EXPECT_EQ(gm.GetStepHelp(), 0);  // -1 from the new game, 0 after the first deal
    EXPECT_EQ(gm.TrayNumbers(), std::vector<int>{1});
    EXPECT_TRUE(spp().GetIsFirstGame());
    EXPECT_FALSE(spp().GetHasNewRecord());
    EXPECT_FALSE(prefs().HasKey(SPP::Keys::GameSaved));
    EXPECT_FALSE(prefs().HasKey(SPP::Keys::GameSavedDice));
    EXPECT_EQ(spp().GetGameHeart(), 3);
}

TEST_F(GameplayTest, ANormalNewGameSavesItsFirstPiece) {
    // Clearing the flag before the scene starts is what leads to a normal game; set afterwards, it
    // would come too late for the first deal.
    spp().SetIsFirstGame(false);
    spp().SetCoin(75);
    GamePlay::GameManager& gm = Start();
    EXPECT_EQ(gm.GetStepHelp(), 5);
    // The stored board is 25 digits, one per square, with 0 for an empty one. The tray is stored
    // the same way, one digit per die in tray order.
    EXPECT_EQ(StoredBoard(), std::string(25, '0'));
    std::string tray;
    for (int n : gm.TrayNumbers()) tray += static_cast<char>('0' + n);
    ASSERT_FALSE(tray.empty());
    EXPECT_EQ(StoredTray(), tray);
    for (int n : gm.TrayNumbers()) EXPECT_TRUE(n == 1 || n == 2);
    Seconds(1);
    EXPECT_EQ(TextOf(gm.txvCoinCount), "75");
    EXPECT_EQ(TextOf(gm.txvScoreCount), "0");
}

// One stored game and what the start makes of it. The name becomes part of the test's name, so it
// must be unique and hold letters, digits or underscores only. For a game that is not restored,
// the tray and level are not compared.
struct RestoreCase {
    const char* name;
    std::string board;
    std::string tray;
    bool restored;
    std::vector<int> trayAfter;  // when restored
    int level;
};

class RestoreTest : public GameplayTest, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(RestoreTest, RestoresOrStartsAfresh) {
    const RestoreCase& c = GetParam();
    StoreGame(c.board, c.tray, 120);
    GamePlay::GameManager& gm = Start();
    // A refused game leaves nothing behind: the grid is empty and the stored score of 120 is back
    // to 0.
    if (!c.restored) {
        EXPECT_EQ(GridText(gm), std::string(25, '0'));
        EXPECT_EQ(spp().GetLocalScore(), 0);
        return;
    }
    EXPECT_EQ(GridText(gm), c.board);
    EXPECT_EQ(gm.TrayNumbers(), c.trayAfter);
    EXPECT_EQ(gm.diceNumberLevel(), c.level);
    EXPECT_EQ(spp().GetLocalScore(), 120);
    // Squares count along the rows: square 7 is row 1, column 2.
    for (int k = 0; k < 25; ++k)
        EXPECT_EQ(gm.CellAt(k / 5, k % 5)->IsFull(), c.board[static_cast<size_t>(k)] != '0') << k;
    // Saved again as dealt.
    EXPECT_EQ(StoredBoard(), c.board);
    std::string tray;
    for (int n : c.trayAfter) tray += static_cast<char>('0' + n);
    // The tray is saved as dealt, not as it was stored: where the pair "42" no longer fits, "4" is
    // written back.
    EXPECT_EQ(StoredTray(), tray);
}

const std::string k24Dice = "1234567123456712345671230";  // one empty square, no room for a pair

// In the restored cases the level is one below the highest die, and at least 1: a 7 gives 6, a 5
// gives 4, ones or an empty board give 1. The last two are refused for having no empty square and
// for being one digit short of 25.
INSTANTIATE_TEST_SUITE_P(
    Boards, RestoreTest,
    ::testing::Values(RestoreCase{"TwentyFourDiceAndAPairThatNoLongerFits", k24Dice, "42", true, {4}, 6},
                      RestoreCase{"RoomForThePair", BoardWith({{0, 5}, {1, 3}}), "42", true, {4, 2}, 4},
                      RestoreCase{"OnlyOnes", BoardWith({{7, 1}, {8, 1}}), "1", true, {1}, 1},
                      RestoreCase{"EmptyBoardKeepsItsTray", std::string(25, '0'), "3", true, {3}, 1},
                      RestoreCase{"FullBoardIsNotResumed", "1234567123456712345671234", "1", false, {}, 1},
                      RestoreCase{"TwentyFourCharactersAreIgnored", "123456712345671234567123", "1", false, {}, 1}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(GameplayTest, ARestoredTrayNumberOutsideOneToSevenCountsAsAbsent) {
    // The highest die is a 2, so the level is 1 and a fresh piece holds only ones and twos. The
    // stored 9 must not reach the tray.
    StoreGame(BoardWith({{0, 2}}), "9");
    GamePlay::GameManager& gm = Start();
    ASSERT_FALSE(gm.TrayNumbers().empty());
    for (int n : gm.TrayNumbers()) EXPECT_TRUE(n >= 1 && n <= 2) << n;  // a fresh level-1 piece
}

TEST_F(GameplayTest, ToolButtonsFollowTheCoins) {
    struct Case {
        int coins;
        bool bin, hammer;
    };
    // Each pair of counts straddles a price: the bin opens at 60 coins, the hammer at 110. The
    // coins are set before each start, and the "board" command must report the same button states
    // as the scene.
    for (const Case c :
         {Case{59, false, false}, Case{60, true, false}, Case{109, true, false}, Case{110, true, true}}) {
        spp().SetCoin(c.coins);
        StoreGame(BoardWith({{0, 1}}), "1");
        GamePlay::GameManager& gm = Start();
        EXPECT_EQ(gm.btnRecycleBin->interactable(), c.bin) << c.coins;
        EXPECT_EQ(gm.btnChakosh->interactable(), c.hammer) << c.coins;
        const auto buttons = Run("board")["buttons"];
        EXPECT_EQ(buttons["btnRecycleBin"].get<bool>(), c.bin);
        EXPECT_EQ(buttons["btnChakosh"].get<bool>(), c.hammer);
    }
}

TEST_F(GameplayTest, AHandEditedCoinCountReadsAsZeroOnTheScreen) {
    // The command stores the count in both its plain and its scrambled form. Changing one alone
    // makes them disagree, and the start then resets both to 0.
    Run("spp", {"coin", "500"});
    prefs().SetInt(SPP::Keys::Coin, 9999);  // the plain copy alone
    spp().SetIsFirstGame(false);
    GamePlay::GameManager& gm = Start();
    Seconds(0.5);
    EXPECT_EQ(TextOf(gm.txvCoinCount), "0");
    // The fallback of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(prefs().GetInt(SPP::Keys::Coin, -1), 0);
    EXPECT_EQ(prefs().GetString(SPP::Keys::SCoin).size(), 2u);  // a fresh scrambled 0
    EXPECT_FALSE(gm.btnRecycleBin->interactable());
}

// An empty component, there only to run the coroutine.
struct Host : engine::Component {};

// The count-up shows every value on its way, at most 35 of them.
std::vector<std::string> CountUp(const std::string& from, int to, int frames) {
    engine::GameObject& host = engine::CreateObject("host");
    auto& gm = host.AddComponent<Host>();
    auto& text = host.AddComponent<engine::Text>(from);
    gm.StartCoroutine(GamePlay::GameManager::UpdateTextNumber(&text, to, 0.2));
    // Read after the coroutine has started, so a change made before its first wait is already the
    // first entry. That is how a jump to 0 gives a list with "0" alone.
    std::vector<std::string> shown{text.text};
    for (int f = 0; f < frames; ++f) {
        engine::World::Get().Step(kDt);
        // Only changes are noted, so a value that stays for several frames appears once.
        if (text.text != shown.back()) shown.push_back(text.text);
    }
    return shown;
}

TEST_F(GameplayTest, CountUpClampsToThirtyFiveSteps) {
    const auto shown = CountUp("0", 100, 60);
    // The start value and 35 steps. The steps are the last 35 values up to the target, so the
    // count jumps from 0 to 66 and then goes on by ones to 100.
    ASSERT_EQ(shown.size(), 36u);
    EXPECT_EQ(shown[1], "66");
    EXPECT_EQ(shown.back(), "100");
}

TEST_F(GameplayTest, CountUpEdgeCases) {
    EXPECT_EQ(CountUp("12", 20, 30), (std::vector<std::string>{"12", "13", "14", "15", "16", "17", "18", "19", "20"}));
    EXPECT_EQ(CountUp("875", 0, 1), (std::vector<std::string>{"0"}));  // at once
    // Text that is not a number counts up from 0.
    EXPECT_EQ(CountUp("coins", 3, 30), (std::vector<std::string>{"coins", "1", "2", "3"}));
    EXPECT_EQ(CountUp("20", 17, 30), (std::vector<std::string>{"20", "19", "18", "17"}));
    const auto down = CountUp("500", 100, 60);
    // Downwards the same limit holds: 134 to 100 are 35 values.
    EXPECT_EQ(down[1], "134");
    EXPECT_EQ(down.back(), "100");
}

TEST_F(GameplayTest, StepsOfTheCountUpKeepTheirPace) {
    // 12 -> 20 over 0.2 s: eight steps of 0.025 s, each resuming at the next frame past it.
    engine::GameObject& host = engine::CreateObject("host");
    auto& gm = host.AddComponent<Host>();
    auto& text = host.AddComponent<engine::Text>("12");
    gm.StartCoroutine(GamePlay::GameManager::UpdateTextNumber(&text, 20, 0.2));
    // Halfway through, four steps of 0.025 s would give 16. Waiting for whole frames can hold the
    // count back, hence the range.
    Seconds(0.1);
    const int mid = std::stoi(text.text);
    EXPECT_GE(mid, 14);
    EXPECT_LE(mid, 16);
    // At two frames a step, eight steps take 16 frames; 0.3 s in all is 18, enough to finish.
    Seconds(0.2);
    EXPECT_EQ(text.text, "20");
}

}  // namespace
}  // namespace gameplaytest

// Powers dropped from the tray, the hammer and the recycle bin: areas, timelines, prices,
// buttons, and what they leave alone.
#include "tests/gameplay/GameplayFixture.h"

#include <algorithm>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/gameplay/DragDrop.h"
#include "game/gameplay/DragDropTwo.h"
#include "support/Recorded.h"

namespace gameplaytest {
namespace {

// Every square full (no group of three anywhere) except `empty`.
std::string FullBoardBut(int empty) {
    std::string s(25, '0');
    for (int k = 0; k < 25; ++k) s[static_cast<size_t>(k)] = static_cast<char>('1' + (k / 5 + 2 * (k % 5)) % 6);
    s[static_cast<size_t>(empty)] = '0';
    return s;
}

int DiceOnBoard(const GamePlay::GameManager& gm) {
    const auto g = gm.GetGameIntArr();
    return static_cast<int>(std::count_if(g.begin(), g.end(), [](int n) { return n != 0; }));
}

// Puts the power (1 dynamite, 2 horizontal rocket, 3 vertical rocket) into the tray as a
// bubble would.
void TrayPower(GamePlay::GameManager& gm, int power) {
    gm.ShowPowerForBubble(power);
    ASSERT_EQ(gm.TrayNumbers(), std::vector<int>{power + 7});
}

struct AreaCase {
    const char* name;
    int power, i, j;
    int removed;  // including the power die itself
};

class PowerAreaTest : public GameplayTest, public ::testing::WithParamInterface<AreaCase> {};

TEST_P(PowerAreaTest, RemovesItsAreaAndNothingElse) {
    const AreaCase& c = GetParam();
    spp().SetCoin(30);
    spp().SetRewardBoxCount(3);
    StoreGame(FullBoardBut(Sq(c.i, c.j)), "", 500);
    GamePlay::GameManager& gm = Start();
    const std::string before = GridText(gm);
    TrayPower(gm, c.power);
    ASSERT_TRUE(Drop(c.i, c.j));
    Seconds(4);
    EXPECT_EQ(DiceOnBoard(gm), 24 - (c.removed - 1));
    // Only the area goes.
    const std::string after = GridText(gm);
    for (int k = 0; k < 25; ++k) {
        const int r = k / 5, col = k % 5;
        bool inArea = col == c.j;
        if (c.power == 1) inArea = std::abs(r - c.i) <= 1 && std::abs(col - c.j) <= 1;
        if (c.power == 2) inArea = r == c.i;
        EXPECT_EQ(after[static_cast<size_t>(k)], inArea ? '0' : before[static_cast<size_t>(k)]) << k;
        EXPECT_EQ(gm.CellAt(r, col)->IsFull(), after[static_cast<size_t>(k)] != '0') << k;
    }
    EXPECT_EQ(spp().GetLocalScore(), 500);
    EXPECT_EQ(spp().GetCoin(), 30);
    EXPECT_EQ(spp().GetRewardBoxCount(), 3);
    EXPECT_EQ(StoredBoard(), after);
}

INSTANTIATE_TEST_SUITE_P(
    Areas, PowerAreaTest,
    ::testing::Values(AreaCase{"DynamiteInACorner", 1, 0, 0, 4}, AreaCase{"DynamiteOnAnEdge", 1, 0, 2, 6},
                      AreaCase{"DynamiteInTheMiddle", 1, 2, 2, 9}, AreaCase{"DynamiteInTheOtherCorner", 1, 4, 4, 4},
                      AreaCase{"HorizontalRocket", 2, 3, 1, 5}, AreaCase{"VerticalRocket", 3, 1, 4, 5}),
    [](const auto& param) { return std::string(param.param.name); });

struct TimelineCase {
    const char* name;
    int power;
    const char* sound;
    double soundAt, nextPieceAt;
};

class PowerTimelineTest : public GameplayTest, public ::testing::WithParamInterface<TimelineCase> {};

TEST_P(PowerTimelineTest, RunsItsWholeTimelineOnAnEmptyArea) {
    const TimelineCase& c = GetParam();
    StoreGame(BoardWith({{Sq(0, 0), 3}}));
    GamePlay::GameManager& gm = Start();
    TrayPower(gm, c.power);
    ASSERT_TRUE(Drop(3, 3));  // nothing else on its row, column or square
    const double t0 = Now();
    EXPECT_TRUE(gm.TrayNumbers().empty());
    std::vector<double> sounds;
    double dealt = -1;
    support::Recorded().TakePlayed();
    while (Now() - t0 < 4.5 && dealt < 0) {
        Step();
        for (auto& s : support::Recorded().TakePlayed())
            if (s.clip == c.sound) sounds.push_back(Now() - t0);
        if (!gm.TrayNumbers().empty()) dealt = Now() - t0;
        if (Now() - t0 < 2.05) {
            EXPECT_EQ(gm.GetGameIntArr()[Sq(3, 3)], c.power + 7);
        }
    }
    EXPECT_NEAR(dealt, c.nextPieceAt, 1.5 * kDt);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_NEAR(sounds[0], c.soundAt, 1.5 * kDt);
    EXPECT_EQ(GridText(gm), BoardWith({{Sq(0, 0), 3}}));
    EXPECT_FALSE(gm.CellAt(3, 3)->IsFull());
}

INSTANTIATE_TEST_SUITE_P(Timelines, PowerTimelineTest,
                         ::testing::Values(TimelineCase{"Dynamite", 1, "Sounds/bomb", 2.0, 3.8},
                                           TimelineCase{"HorizontalRocket", 2, "Sounds/jet", 1.8, 3.0},
                                           TimelineCase{"VerticalRocket", 3, "Sounds/jet", 1.8, 3.0}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(GameplayTest, TheHammerArmsEveryDieButTheSevensAndChargesWhenPressed) {
    spp().SetCoin(150);
    StoreGame(BoardWith({{Sq(0, 0), 7}, {Sq(1, 1), 2}, {Sq(2, 2), 7}, {Sq(4, 3), 5}}), "1");
    GamePlay::GameManager& gm = Start();
    ASSERT_TRUE(gm.btnChakosh->interactable());
    gm.btnChakosh->Click();
    EXPECT_EQ(spp().GetCoin(), 40);
    EXPECT_FALSE(gm.btnChakosh->interactable());
    EXPECT_FALSE(gm.btnRecycleBin->interactable());
    const auto armed = Run("board")["hammer"];
    EXPECT_EQ(armed, nlohmann::json::parse("[[1, 1], [4, 3]]"));
    EXPECT_FALSE(gm.DiceAt(0, 0)->gobChakosh->activeSelf());
    EXPECT_TRUE(gm.DiceAt(1, 1)->gobChakosh->activeSelf());
    EXPECT_EQ(gm.btnChakosh->interactable(), false);
    Seconds(0.7);  // the count-up takes its 35 steps
    EXPECT_EQ(TextOf(gm.txvCoinCount), "40");

    // A board of only 7s gives the hammer nothing to strike; it is charged all the same.
    spp().SetCoin(110);
    StoreGame(BoardWith({{Sq(0, 0), 7}, {Sq(3, 3), 7}}), "2");
    GamePlay::GameManager& sevens = Start();
    sevens.btnChakosh->Click();
    EXPECT_EQ(spp().GetCoin(), 0);
    EXPECT_TRUE(Run("board")["hammer"].empty());
}

TEST_F(GameplayTest, AStruckDieGoesAfterOneSecondAndTheTrayStays) {
    spp().SetCoin(300);
    StoreGame(BoardWith({{Sq(1, 1), 2}, {Sq(1, 2), 2}, {Sq(3, 3), 4}}), "2");
    GamePlay::GameManager& gm = Start();
    engine::GameObject* tray = gm.trayPiece();
    gm.btnChakosh->Click();
    const auto tap = Run("tapdie", {"1", "1"});
    EXPECT_TRUE(tap["armed"].get<bool>());
    const double t0 = Now();
    // The others leave hammer mode at once; the struck die keeps its opaque overlay.
    EXPECT_FALSE(gm.DiceAt(1, 2)->IsChakoshActive());
    EXPECT_FALSE(gm.DiceAt(3, 3)->gobChakosh->activeSelf());
    EXPECT_TRUE(gm.DiceAt(1, 1)->gobChakosh->activeSelf());
    EXPECT_TRUE(gm.btnChakosh->interactable());  // 190 left
    std::vector<double> jets;
    support::Recorded().TakePlayed();
    while (gm.DiceAt(1, 1) && Now() - t0 < 2) {
        Step();
        for (auto& s : support::Recorded().TakePlayed())
            if (s.clip == "Sounds/jet") jets.push_back(Now() - t0);
    }
    EXPECT_NEAR(Now() - t0, 1.0, 2.5 * kDt);
    ASSERT_EQ(jets.size(), 1u);
    EXPECT_NEAR(jets[0], 0.65, 2.5 * kDt);
    EXPECT_NE(engine::World::Get().FindActive("hammerHit"), nullptr);
    Seconds(0.2);
    EXPECT_EQ(GridText(gm), BoardWith({{Sq(1, 2), 2}, {Sq(3, 3), 4}}));
    EXPECT_FALSE(gm.CellAt(1, 1)->IsFull());
    EXPECT_EQ(gm.trayPiece(), tray);  // no new piece, no merge
    EXPECT_EQ(gm.TrayNumbers(), std::vector<int>{2});
    EXPECT_EQ(spp().GetLocalScore(), 0);
    EXPECT_EQ(StoredBoard(), GridText(gm));
    EXPECT_EQ(StoredTray(), "2");
    // A die placed now is not in hammer mode, and a second tap strikes nothing.
    EXPECT_FALSE(Run("tapdie", {"1", "2"})["armed"].get<bool>());
    Seconds(1.2);
    EXPECT_NE(gm.DiceAt(1, 2), nullptr);
}

// Hammer mode shows while it lasts: marks on the dice it can strike (not on a 7, not on
// a die placed after the purchase), the button lit although it takes no press, the hint
// line; the strike takes all of it away and gives the button back its disabled look.
TEST_F(GameplayTest, HammerModeShowsOnTheDiceTheButtonAndTheHintUntilTheStrike) {
    spp().SetCoin(150);
    StoreGame(BoardWith({{Sq(0, 0), 7}, {Sq(1, 1), 2}, {Sq(3, 3), 4}}), "5");
    GamePlay::GameManager& gm = Start();
    auto markAlpha = [&](int i, int j) {
        engine::GameObject* mark = gm.DiceAt(i, j)->gameObject().Find("gobHammerTarget");
        return mark ? mark->GetComponent<engine::Image>()->color.a : -1.f;
    };
    auto face = [&] { return gm.btnChakosh->targetGraphic->tint; };
    EXPECT_FALSE(Run("board")["hammerMode"].get<bool>());
    EXPECT_FALSE(IsActive("pnlHammerHint"));
    EXPECT_EQ(markAlpha(1, 1), 0.f);

    gm.btnChakosh->Click();
    Step(3);
    EXPECT_TRUE(Run("board")["hammerMode"].get<bool>());
    EXPECT_TRUE(IsActive("pnlHammerHint"));
    EXPECT_FALSE(gm.btnChakosh->interactable());
    EXPECT_EQ(face(), engine::Color::White()) << "in use, not greyed out";
    EXPECT_GT(markAlpha(1, 1), 0.5f);
    EXPECT_GT(markAlpha(3, 3), 0.5f);
    EXPECT_EQ(markAlpha(0, 0), 0.f);
    ASSERT_TRUE(Drop(4, 4));
    Seconds(1);
    EXPECT_EQ(markAlpha(4, 4), 0.f);
    EXPECT_GT(markAlpha(1, 1), 0.5f);

    Run("tapdie", {"3", "3"});
    Step();
    EXPECT_FALSE(Run("board")["hammerMode"].get<bool>());
    EXPECT_FALSE(IsActive("pnlHammerHint"));
    EXPECT_EQ(markAlpha(1, 1), 0.f);
    EXPECT_NE(face(), engine::Color::White()) << "40 coins: the button is out of reach again";
}

TEST_F(GameplayTest, TheRecycleBinThrowsTheWholePieceAwayOnce) {
    spp().SetCoin(100);
    StoreGame(BoardWith({{Sq(0, 0), 3}}), "12");
    GamePlay::GameManager& gm = Start();
    engine::GameObject* pair = gm.trayPiece();
    const engine::ObjectRef pairRef(pair);
    gm.btnRecycleBin->Click();
    EXPECT_EQ(spp().GetCoin(), 40);
    EXPECT_FALSE(gm.btnRecycleBin->interactable());
    gm.RecycleBin();  // what a second press would do: nothing while the piece is thrown
    EXPECT_EQ(spp().GetCoin(), 40);
    // The piece on its way to the bin is no tray piece any more and cannot be dragged.
    EXPECT_EQ(gm.trayPiece(), nullptr);
    EXPECT_FALSE(pair->GetComponent<GamePlay::DragDropTwo>()->enabled());
    Seconds(0.32);  // to the bin, shrunk, gone at 0.3 s
    EXPECT_FALSE(pairRef);
    EXPECT_FALSE(gm.TrayNumbers().empty());
    EXPECT_EQ(GridText(gm), BoardWith({{Sq(0, 0), 3}}));
    std::string stored;
    for (int n : gm.TrayNumbers()) stored += static_cast<char>('0' + n);
    EXPECT_EQ(StoredTray(), stored);
    EXPECT_FALSE(gm.btnRecycleBin->interactable());  // 40 coins
}

TEST_F(GameplayTest, ToolsStayOffWhileNoPieceWaitsAndGrantsWaitForTheNextPiece) {
    spp().SetCoin(500);
    spp().SetScore(1000);  // no record announcement in the way
    spp().SetRewardBoxCount(8);
    // The 1 dropped on (2, 2) merges with (2, 1) and (2, 3) into a 2; two 4s stand by.
    const std::string board = BoardWith({{Sq(2, 1), 1}, {Sq(2, 3), 1}, {Sq(0, 0), 4}, {Sq(0, 1), 4}, {Sq(4, 4), 6}});
    StoreGame(board, "1");
    GamePlay::GameManager& gm = Start();
    ASSERT_TRUE(Drop(2, 2));
    ASSERT_TRUE(gm.IsResolving());
    EXPECT_FALSE(gm.btnChakosh->interactable());
    EXPECT_FALSE(gm.btnRecycleBin->interactable());
    gm.btnChakosh->Click();
    gm.btnRecycleBin->Click();
    gm.BtnChakosh();
    gm.RecycleBin();
    EXPECT_EQ(spp().GetCoin(), 500);  // nothing charged (the merge pays at its end)
    // Earned while the merge resolves: a rocket from the reward box, a dynamite and a free
    // hammer from bubbles.
    gm.ShowPower(2);
    gm.ShowPowerForBubble(1);
    gm.ShowPowerForBubble(4);
    EXPECT_EQ(spp().GetRewardBoxCount(), 0);
    EXPECT_EQ(gm.pendingGrants(), (std::deque<int>{2, 1, 4}));
    EXPECT_TRUE(Run("board")["hammer"].empty());
    while (gm.TrayNumbers().empty()) {
        // Every die of the board stays where the merge puts it.
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 5; ++j)
                if (auto* d = gm.DiceAt(i, j); d && !d->IsLeaving()) {
                    const engine::Vec2 at = d->gameObject().position() - gm.CellAt(i, j)->gameObject().position();
                    EXPECT_LT(std::abs(at.x) + std::abs(at.y), 1e-4f) << i << j;
                }
        Step();
    }
    EXPECT_EQ(GridText(gm), BoardWith({{Sq(2, 2), 2}, {Sq(0, 0), 4}, {Sq(0, 1), 4}, {Sq(4, 4), 6}}));
    // The first grant replaced the dealt piece; the next waits for the piece after it.
    EXPECT_EQ(gm.TrayNumbers(), std::vector<int>{9});
    EXPECT_EQ(gm.pendingGrants(), (std::deque<int>{1, 4}));
    int dice = 0;
    engine::World::Get().ForEach([&](engine::GameObject& o) {
        if (o.GetComponent<GamePlay::Dice>() && o.parent() == gm.createPositionTransform.Get()) ++dice;
    });
    EXPECT_EQ(dice, 4 + 1);  // the board's dice and the rocket, no copy of the dealt piece
    EXPECT_TRUE(gm.btnChakosh->interactable());
    ASSERT_TRUE(Drop(4, 0));  // the rocket clears row 4
    Seconds(3.1);
    // The dynamite arrives with the next piece, and the free hammer with it.
    EXPECT_EQ(gm.TrayNumbers(), std::vector<int>{8});
    EXPECT_TRUE(gm.pendingGrants().empty());
    EXPECT_EQ(Run("board")["hammer"], nlohmann::json::parse("[[0, 0], [0, 1], [2, 2]]"));
    EXPECT_FALSE(gm.btnChakosh->interactable());
    EXPECT_EQ(spp().GetCoin(), 503);
}

TEST_F(GameplayTest, AHammerStrikeNeverCorruptsWhatAMergeIsRemoving) {
    spp().SetCoin(300);
    StoreGame(BoardWith({{Sq(2, 1), 1}, {Sq(2, 3), 1}, {Sq(0, 3), 5}, {Sq(0, 4), 5}, {Sq(4, 4), 6}}), "1");
    GamePlay::GameManager& gm = Start();
    gm.btnChakosh->Click();
    ASSERT_TRUE(Drop(2, 2));  // absorbs (2, 1) and (2, 3)
    // The absorbed dice leave hammer mode as they start to move: a tap does nothing.
    EXPECT_FALSE(gm.DiceAt(2, 1)->IsChakoshActive());
    EXPECT_FALSE(Run("tapdie", {"2", "3"})["armed"].get<bool>());
    // A die struck while the merge runs goes alone.
    EXPECT_TRUE(Run("tapdie", {"0", "4"})["struck"].get<bool>());
    while (gm.TrayNumbers().empty()) Step();
    Seconds(1);
    EXPECT_EQ(GridText(gm), BoardWith({{Sq(2, 2), 2}, {Sq(0, 3), 5}, {Sq(4, 4), 6}}));
    for (int k = 0; k < 25; ++k) EXPECT_EQ(gm.CellAt(k / 5, k % 5)->IsFull(), GridText(gm)[k] != '0') << k;

    // A struck die takes part in no merge during its last second.
    StoreGame(BoardWith({{Sq(0, 0), 5}, {Sq(0, 1), 5}, {Sq(4, 4), 6}}), "5");
    GamePlay::GameManager& again = Start();
    again.btnChakosh->Click();
    ASSERT_TRUE(Run("tapdie", {"0", "1"})["struck"].get<bool>());
    ASSERT_TRUE(Drop(1, 1));  // beside the struck 5 and, through it, the other
    Seconds(1.5);
    EXPECT_EQ(GridText(again), BoardWith({{Sq(0, 0), 5}, {Sq(1, 1), 5}, {Sq(4, 4), 6}}));
    EXPECT_EQ(spp().GetLocalScore(), 0);
}

}  // namespace
}  // namespace gameplaytest

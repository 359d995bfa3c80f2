// The guided first game: only the target squares take a piece, the four scripted moves,
// and the end of the guidance with every square open by its contents.
#include "tests/gameplay/GameplayFixture.h"

#include "game/gameplay/HelpPanel.h"
#include "game/localisation/Word.h"

namespace gameplaytest {
namespace {

// The key of the line that says what to do ("" without one).
std::string HelpLine(const GamePlay::GameManager& gm) {
    const auto* panel = gm.dialogHelp ? gm.dialogHelp->GetComponent<GamePlay::HelpPanel>() : nullptr;
    const Localisation::Word* line = panel ? panel->txvHelpLine.Get() : nullptr;
    return line ? line->key() : std::string();
}

// The target's light is drawn under the dice: the piece dragged onto it passes above the
// light instead of taking its colour. The lights go with the guide when it ends.
TEST_F(GameplayTest, TheGuideLightsTheTargetUnderTheDice) {
    GamePlay::GameManager& gm = Start();
    Step();
    int order = 0, light = -1, piece = -1;
    const engine::GameObject* tray = gm.createPositionTransform.Get();
    ASSERT_NE(tray, nullptr);
    engine::World::Get().ForEach([&](engine::GameObject& o) {
        ++order;
        if (o.name() == "Glow" && o.parent() && o.parent()->name() == "gobPos0") light = order;
        if (o.parent() == tray && piece < 0) piece = order;
    });
    ASSERT_GT(light, 0);
    ASSERT_GT(piece, 0);
    EXPECT_LT(light, piece);
    gm.dialogHelp->SetActive(false);
    EXPECT_EQ(engine::World::Get().FindActive("gobPos0"), nullptr);
}

TEST_F(GameplayTest, TheGuidedGameOpensOnlyItsTargetsAndEndsAfterTheFourthPiece) {
    GamePlay::GameManager& gm = Start();
    ASSERT_TRUE(IsActive("dialogHelp"));
    Step();
    EXPECT_EQ(gm.TrayNumbers(), std::vector<int>{1});
    EXPECT_EQ(HelpLine(gm), "hlp1");
    EXPECT_FALSE(Drop(0, 0));  // closed
    EXPECT_FALSE(Drop(3, 2));  // the next move's square, not yet open
    EXPECT_TRUE(Drop(2, 2));
    Seconds(0.2);
    EXPECT_EQ(gm.GetStepHelp(), 1);
    EXPECT_EQ(HelpLine(gm), "hlp2");
    EXPECT_EQ(gm.TrayNumbers(), std::vector<int>{1});
    EXPECT_TRUE(Drop(3, 2));
    Seconds(0.2);
    EXPECT_EQ(gm.TrayNumbers(), std::vector<int>{1});
    EXPECT_EQ(HelpLine(gm), "hlp3");
    EXPECT_TRUE(Drop(2, 3));  // the third 1 merges into a 2 on (2, 3)
    Seconds(1);
    EXPECT_EQ(GridText(gm), BoardWith({{Sq(2, 3), 2}}));
    // Squares a piece passed over, and those the merge emptied, are white again like the rest.
    for (int k = 0; k < 25; ++k) EXPECT_EQ(gm.CellAt(k / 5, k % 5)->color(), engine::Color::White()) << k;
    EXPECT_EQ(gm.GetStepHelp(), 3);
    EXPECT_EQ(gm.TrayNumbers(), (std::vector<int>{1, 2}));
    EXPECT_EQ(HelpLine(gm), "hlp4");  // turn the pair
    EXPECT_FALSE(Drop(1, 2));         // the pair lies flat: its second die is off the open squares
    Run("turn");
    EXPECT_TRUE(gm.GetDiceRotate0());
    Step();
    EXPECT_EQ(HelpLine(gm), "hlp5");  // then drop it
    EXPECT_TRUE(Drop(1, 2));          // upright: 1 on (1, 2), 2 on (2, 2)
    Seconds(0.5);
    EXPECT_EQ(gm.GetStepHelp(), 4);
    EXPECT_FALSE(spp().GetIsFirstGame());
    EXPECT_FALSE(IsActive("dialogHelp"));
    const auto grid = gm.GetGameIntArr();
    for (int k = 0; k < 25; ++k) {
        EXPECT_EQ(gm.CellAt(k / 5, k % 5)->IsFull(), grid[static_cast<size_t>(k)] != 0) << k;
        EXPECT_EQ(gm.CellAt(k / 5, k % 5)->color(), GamePlay::Cell::kNormal) << k;
    }
    EXPECT_EQ(StoredBoard(), GridText(gm));  // the fifth piece, random and saved
}

TEST_F(GameplayTest, ANewGameDuringTheGuidanceStartsItAgainFromItsFirstMove) {
    GamePlay::GameManager& gm = Start();
    Step();
    ASSERT_TRUE(Drop(2, 2));
    Seconds(0.2);
    ASSERT_TRUE(Drop(3, 2));
    Seconds(0.2);
    ASSERT_EQ(gm.GetStepHelp(), 2);
    gm.NewGame();
    Step();
    EXPECT_EQ(gm.GetStepHelp(), 0);
    EXPECT_EQ(GridText(gm), BoardWith({}));
    EXPECT_EQ(gm.TrayNumbers(), std::vector<int>{1});
    EXPECT_EQ(HelpLine(gm), "hlp1");
    ASSERT_TRUE(IsActive("dialogHelp"));
    auto* panel = gm.dialogHelp->GetComponent<GamePlay::HelpPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->shownStep(), 0);
    EXPECT_TRUE(panel->gobPos0->activeSelf());
    EXPECT_FALSE(panel->gobPos2->activeSelf());
    EXPECT_EQ(gm.CellAt(1, 1)->color(), engine::Color::White());
    // Only the first move's square is open again, and the guidance goes on to its end.
    EXPECT_FALSE(Drop(2, 3));
    EXPECT_TRUE(Drop(2, 2));
    Seconds(0.2);
    EXPECT_TRUE(Drop(3, 2));
    Seconds(0.2);
    EXPECT_TRUE(Drop(2, 3));
    Seconds(1);
    Run("turn");
    EXPECT_TRUE(Drop(1, 2));
    Seconds(0.5);
    EXPECT_EQ(gm.GetStepHelp(), 4);
    EXPECT_FALSE(IsActive("dialogHelp"));
}

}  // namespace
}  // namespace gameplaytest

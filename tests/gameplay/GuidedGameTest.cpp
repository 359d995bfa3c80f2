// The guided first game: only the target squares take a piece, the four scripted moves,
// and the end of the guidance with every square open by its contents.
#include "tests/gameplay/GameplayFixture.h"

namespace gameplaytest {
namespace {

TEST_F(GameplayTest, TheGuidedGameOpensOnlyItsTargetsAndEndsAfterTheFourthPiece) {
    GamePlay::GameManager& gm = Start();
    ASSERT_TRUE(IsActive("dialogHelp"));
    Step();
    EXPECT_FALSE(Drop(0, 0));  // closed
    EXPECT_FALSE(Drop(3, 2));  // the next move's square, not yet open
    EXPECT_TRUE(Drop(2, 2));
    Seconds(0.2);
    EXPECT_EQ(gm.GetStepHelp(), 1);
    EXPECT_TRUE(Drop(3, 2));
    Seconds(0.2);
    EXPECT_TRUE(Drop(2, 3));  // the third 1 merges into a 2 on (2, 3)
    Seconds(1);
    EXPECT_EQ(GridText(gm), BoardWith({{Sq(2, 3), 2}}));
    EXPECT_EQ(gm.GetStepHelp(), 3);
    EXPECT_FALSE(Drop(1, 2));  // the pair lies flat: its second die is off the open squares
    Run("turn");
    EXPECT_TRUE(gm.GetDiceRotate0());
    EXPECT_TRUE(Drop(1, 2));   // upright: 1 on (1, 2), 2 on (2, 2)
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

}  // namespace
}  // namespace gameplaytest

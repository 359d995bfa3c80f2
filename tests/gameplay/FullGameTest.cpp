// A whole game played through the runner's gestures: every piece onto the first squares
// that take it, the continue offers declined, until the game-over dialog.
#include "tests/gameplay/GameplayFixture.h"

namespace gameplaytest {
namespace {

TEST_F(GameplayTest, AWholeGameCanBePlayedToItsEnd) {
    spp().SetIsFirstGame(false);
    GamePlay::GameManager& gm = Start();
    int moves = 0, offers = 0, records = 0;
    while (!Shown(gm.dialogLose) && moves < 600) {
        if (Shown(gm.dialogNewScore)) {
            ++records;
            engine::World::Get().input().BackKey();
            Seconds(0.5);
            continue;
        }
        if (Shown(gm.dialogContinue)) {
            ++offers;
            engine::World::Get().input().BackKey();  // decline
            Seconds(2.5);
            continue;
        }
        if (gm.TrayNumbers().empty()) {
            Seconds(0.1);
            continue;
        }
        ASSERT_TRUE(PlaceSomewhere(gm)) << "move " << moves << " board " << GridText(gm);
        ++moves;
        while (gm.IsResolving()) Step();
    }
    ASSERT_TRUE(Shown(gm.dialogLose)) << moves << " moves";
    EXPECT_EQ(offers, 1);
    EXPECT_EQ(records, 1);  // once per game
    EXPECT_GT(moves, 10);
    EXPECT_GT(spp().GetScore(), 0);
    EXPECT_EQ(spp().GetGameScore(), spp().GetLocalScore());
    // The back key on the game-over dialog starts the next game (once the game-over
    // advert in front of it has closed: the back key is the advert's while it shows).
    while (fixture::TheServices().ads.IsShowing()) Step();
    engine::World::Get().input().BackKey();
    Seconds(1);
    EXPECT_EQ(GridText(gm), std::string(25, '0'));
    EXPECT_FALSE(gm.TrayNumbers().empty());
}

}  // namespace
}  // namespace gameplaytest

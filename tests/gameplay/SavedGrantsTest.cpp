// What the player paid for or earned and has not used yet comes back with the game: the
// hammer mode, a power waiting in the tray, grants waiting for the next piece.
#include "tests/gameplay/GameplayFixture.h"

#include "engine/ui/Button.h"

namespace gameplaytest {
namespace {

using GamePlay::GameManager;

TEST(SavedGrantsCodeTest, RoundTripsAndReadsDamagedCodesAsLittleAsPossible) {
    const std::vector<GameManager::SavedGrants> cases = {
        {}, {true, 0, {}}, {false, 3, {}}, {true, 2, {4, 0, 1}}, {false, 1, {3, 3, 3, 3, 3, 3, 3, 3, 3, 3}},
    };
    for (const auto& g : cases) {
        const auto back = GameManager::DecodeGrants(GameManager::EncodeGrants(g));
        EXPECT_EQ(back.hammer, g.hammer);
        EXPECT_EQ(back.trayPower, g.trayPower);
        EXPECT_EQ(back.waiting, g.waiting);
    }
    // More waiting grants than are kept: the oldest ten stay.
    GameManager::SavedGrants many{false, 0, std::vector<int>(14, 2)};
    EXPECT_EQ(GameManager::DecodeGrants(GameManager::EncodeGrants(many)).waiting, std::vector<int>(10, 2));
    // Codes this game never writes: negative reads as nothing, a gap ends the list.
    EXPECT_FALSE(GameManager::DecodeGrants(-5).hammer);
    EXPECT_TRUE(GameManager::DecodeGrants(-5).waiting.empty());
    EXPECT_EQ(GameManager::DecodeGrants(8 * (3 + 6 * 0 + 36 * 2)).waiting, std::vector<int>{2});
}

TEST_F(GameplayTest, ABoughtHammerComesBackWithTheGameUntilItStrikes) {
    spp().SetCoin(150);
    StoreGame(BoardWith({{Sq(0, 0), 7}, {Sq(1, 1), 2}, {Sq(4, 3), 5}}), "1");
    GameManager& gm = Start();
    gm.btnChakosh->Click();
    ASSERT_EQ(spp().GetCoin(), 40);

    GameManager& back = Start();  // the player left and came back
    EXPECT_EQ(Run("board")["hammer"], nlohmann::json::parse("[[1, 1], [4, 3]]"));
    EXPECT_EQ(spp().GetCoin(), 40);
    EXPECT_FALSE(back.btnChakosh->interactable());
    EXPECT_TRUE(Run("tapdie", {"1", "1"})["struck"].get<bool>());
    Seconds(1.2);
    EXPECT_EQ(GridText(back), BoardWith({{Sq(0, 0), 7}, {Sq(4, 3), 5}}));

    Start();
    EXPECT_TRUE(Run("board")["hammer"].empty());
    EXPECT_EQ(spp().GetCoin(), 40);
}

TEST_F(GameplayTest, APowerWaitingInTheTrayComesBackAndIsGoneOnceUsed) {
    spp().SetRewardBoxCount(8);
    StoreGame(BoardWith({{Sq(0, 0), 2}, {Sq(3, 3), 4}}), "3");
    GameManager& gm = Start();
    gm.ShowPower(1);  // the reward box's dynamite
    ASSERT_EQ(gm.TrayNumbers(), std::vector<int>{8});
    ASSERT_EQ(spp().GetRewardBoxCount(), 0);

    GameManager& back = Start();
    EXPECT_EQ(back.TrayNumbers(), std::vector<int>{8});
    EXPECT_EQ(spp().GetRewardBoxCount(), 0);
    ASSERT_TRUE(Drop(3, 2));
    Seconds(4);  // the blast and the next piece
    EXPECT_EQ(GridText(back), BoardWith({{Sq(0, 0), 2}}));
    const auto dealt = back.TrayNumbers();
    ASSERT_FALSE(dealt.empty());

    GameManager& again = Start();
    EXPECT_EQ(again.TrayNumbers(), dealt);  // the dealt piece, no dynamite
}

TEST_F(GameplayTest, AGrantEarnedDuringAMergeComesBackWhenThePlayerLeftBeforeTheDeal) {
    spp().SetScore(1000);
    const std::string board = BoardWith({{Sq(2, 1), 1}, {Sq(2, 3), 1}, {Sq(4, 4), 6}});
    StoreGame(board, "1");
    GameManager& gm = Start();
    ASSERT_TRUE(Drop(2, 2));
    ASSERT_TRUE(gm.IsResolving());
    gm.ShowPowerForBubble(3);  // a vertical rocket while the merge runs
    ASSERT_EQ(gm.pendingGrants(), std::deque<int>{3});

    // Left in the middle of the merge: the game comes back as it was stored before the
    // move, and the rocket with it, in the tray.
    GameManager& back = Start();
    EXPECT_EQ(back.TrayNumbers(), std::vector<int>{10});
    EXPECT_TRUE(back.pendingGrants().empty());
}

TEST_F(GameplayTest, TwoPowersEarnedDuringAMergeComeBackOneAfterTheOther) {
    spp().SetScore(1000);
    StoreGame(BoardWith({{Sq(2, 1), 1}, {Sq(2, 3), 1}, {Sq(4, 4), 6}}), "1");
    GameManager& gm = Start();
    ASSERT_TRUE(Drop(2, 2));
    gm.ShowPowerForBubble(1);  // dynamite and a row rocket while the merge runs
    gm.ShowPowerForBubble(2);
    Seconds(1);  // the deal: the dynamite takes its piece, the rocket waits for the next
    ASSERT_EQ(gm.TrayNumbers(), std::vector<int>{8});
    ASSERT_EQ(gm.pendingGrants(), std::deque<int>{2});

    // Coming back must not let the waiting rocket replace the dynamite.
    GameManager& back = Start();
    EXPECT_EQ(back.TrayNumbers(), std::vector<int>{8});
    EXPECT_EQ(back.pendingGrants(), std::deque<int>{2});
    ASSERT_TRUE(Drop(0, 0));
    Seconds(4);  // the blast, then the next piece: the rocket
    EXPECT_EQ(back.TrayNumbers(), std::vector<int>{9});
}

TEST_F(GameplayTest, AGrantWaitingWhenTheStoredGameIsOverArrivesInTheNewGame) {
    spp().SetSavedGrants(GameManager::EncodeGrants({true, 2, {1}}));
    StoreGame("1234567123456712345671234", "1");  // full: never resumed
    GameManager& gm = Start();
    // A new game: the old board's hammer and tray power are gone, the waiting dynamite comes.
    EXPECT_EQ(gm.TrayNumbers(), std::vector<int>{8});
    EXPECT_TRUE(Run("board")["hammer"].empty());
    EXPECT_EQ(spp().GetSavedGrants(), GameManager::EncodeGrants({false, 1, {}}));
}

}  // namespace
}  // namespace gameplaytest

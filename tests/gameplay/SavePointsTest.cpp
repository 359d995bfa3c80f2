// Leaving at any moment and coming back finds a state the game really was in: a move
// either not made and not paid, or made and paid once; a purchase either done or refunded;
// a power either waiting in the tray or spent with its effect. "Leaving" here is a crash:
// the process is gone, only what the store committed is left, and a new process starts.
#include "tests/gameplay/GameplayFixture.h"

#include "engine/ui/Button.h"

namespace gameplaytest {
namespace {

using GamePlay::GameManager;

class SavePointTest : public GameplayTest {
protected:
    // Everything in memory is lost; the store keeps what was committed.
    GameManager& CrashAndRestart() {
        EXPECT_EQ(prefs().BatchDepth(), 0) << "no step is open between frames";
        auto committed = prefs().All();
        Relaunch(std::make_unique<engine::MemoryPrefStore>(std::move(committed)));
        return Start();
    }
    static bool ValidBoardText(const std::string& s) {
        return s.size() == 25 && s.find_first_not_of("01234567") == std::string::npos;
    }
};

// The 1 dropped on (2, 2) makes a 2 with its neighbours, which then merges with the two 2s
// above and below into a 3: two merge steps on the centre, 3 + 3 coins and two marks.
const std::string kTwoStepBoard =
    BoardWith({{Sq(2, 1), 1}, {Sq(2, 3), 1}, {Sq(1, 2), 2}, {Sq(3, 2), 2}, {Sq(4, 4), 6}});
const std::string kAfterTwoSteps = BoardWith({{Sq(2, 2), 3}, {Sq(4, 4), 6}});

TEST_F(SavePointTest, AMergeLeftAtAnyMomentPaysOnceWhenReplayed) {
    for (const double leaveAfter : {0.0, 0.2, 0.45, 0.7, 1.0, 1.5, 2.5}) {
        SCOPED_TRACE("left " + std::to_string(leaveAfter) + " s after the drop");
        Relaunch();
        spp().SetCoin(100);
        spp().SetScore(1000);
        spp().SetRewardBoxCount(2);
        StoreGame(kTwoStepBoard, "1", 40);
        Start();
        ASSERT_TRUE(Drop(2, 2));
        Seconds(leaveAfter);

        GameManager& back = CrashAndRestart();
        if (GridText(back) == kTwoStepBoard) {
            // Not made: nothing paid, the piece back in the tray; playing it again pays once.
            EXPECT_EQ(spp().GetCoin(), 100);
            EXPECT_EQ(spp().GetRewardBoxCount(), 2);
            EXPECT_EQ(spp().GetLocalScore(), 40);
            EXPECT_EQ(back.TrayNumbers(), std::vector<int>{1});
            ASSERT_TRUE(Drop(2, 2));
            Seconds(2.5);
        }
        EXPECT_EQ(GridText(back), kAfterTwoSteps);
        EXPECT_EQ(spp().GetCoin(), 106);
        EXPECT_EQ(spp().GetRewardBoxCount(), 4);
        EXPECT_EQ(spp().GetLocalScore(), 40 + 1 * 3 + 2 * 3);
        EXPECT_FALSE(back.TrayNumbers().empty());
        // And once made, it stays made and paid once.
        CrashAndRestart();
        EXPECT_EQ(spp().GetCoin(), 106);
        EXPECT_EQ(StoredBoard(), kAfterTwoSteps);
    }
}

TEST_F(SavePointTest, AHammerBoughtOrStruckIsNeverLostByLeaving) {
    const std::string board = BoardWith({{Sq(0, 0), 7}, {Sq(1, 1), 2}, {Sq(4, 3), 5}});
    for (const double leaveAfter : {0.0, 0.3, 0.7, 0.9, 1.5}) {
        SCOPED_TRACE("left " + std::to_string(leaveAfter) + " s after the strike");
        Relaunch();
        spp().SetCoin(150);
        StoreGame(board, "3");
        GameManager& gm = Start();
        gm.btnChakosh->Click();
        ASSERT_EQ(spp().GetCoin(), 40);
        ASSERT_TRUE(Run("tapdie", {"1", "1"})["struck"].get<bool>());
        Seconds(leaveAfter);

        GameManager& back = CrashAndRestart();
        EXPECT_EQ(spp().GetCoin(), 40);
        EXPECT_EQ(GridText(back), BoardWith({{Sq(0, 0), 7}, {Sq(4, 3), 5}})) << "the strike is kept";
        EXPECT_TRUE(Run("board")["hammer"].empty()) << "and the hammer spent";
        EXPECT_EQ(back.TrayNumbers(), std::vector<int>{3});
    }
}

TEST_F(SavePointTest, ARecycleLeftMidwayIsDoneAndNotPaidAgain) {
    for (const double leaveAfter : {0.0, 0.1, 0.25, 0.5}) {
        SCOPED_TRACE("left " + std::to_string(leaveAfter) + " s after the recycle");
        Relaunch();
        spp().SetCoin(100);
        spp().SetSavedGrants(GameManager::EncodeGrants({false, 2, {}}));  // a rocket waits in the tray
        const std::string board = BoardWith({{Sq(0, 0), 3}, {Sq(4, 4), 5}});
        StoreGame(board, "4");
        GameManager& gm = Start();
        ASSERT_EQ(gm.TrayNumbers(), std::vector<int>{9});
        gm.btnRecycleBin->Click();
        ASSERT_EQ(spp().GetCoin(), 40);
        Seconds(leaveAfter);

        GameManager& back = CrashAndRestart();
        EXPECT_EQ(spp().GetCoin(), 40);
        EXPECT_EQ(GridText(back), board);
        const auto tray = back.TrayNumbers();
        ASSERT_FALSE(tray.empty());
        EXPECT_NE(tray, std::vector<int>{9}) << "the rocket was thrown away";
        EXPECT_EQ(GameManager::DecodeGrants(spp().GetSavedGrants()).trayPower, 0);
    }
}

// A rocket dropped while a struck die still fades: the strike's removal saves the board
// during the rocket's flight. The stored board never holds the power's number (a 10 made
// it 26 characters long, and the whole game was gone at the next start), and leaving
// during the flight finds the rocket spent with its column cleared: never back in the
// tray with the column cleared too, never lost with the column still full.
TEST_F(SavePointTest, APowerInFlightIsStoredAsSpentAndTheBoardStaysReadable) {
    const std::string board = BoardWith({{Sq(0, 2), 3}, {Sq(3, 2), 4}, {Sq(1, 1), 2}, {Sq(4, 0), 6}, {Sq(2, 4), 1}});
    const std::string after = BoardWith({{Sq(4, 0), 6}, {Sq(2, 4), 1}});
    for (const double leaveAfter : {0.0, 0.5, 0.9, 1.5, 2.2, 3.2, 4.0}) {
        SCOPED_TRACE("left " + std::to_string(leaveAfter) + " s after the drop");
        Relaunch();
        spp().SetSavedGrants(GameManager::EncodeGrants({true, 3, {}}));  // hammer mode, a vertical rocket
        StoreGame(board, "1");
        GameManager& gm = Start();
        ASSERT_EQ(gm.TrayNumbers(), std::vector<int>{10});
        ASSERT_TRUE(Run("tapdie", {"1", "1"})["struck"].get<bool>());
        ASSERT_TRUE(Drop(1, 2));  // the rocket, while the struck die fades
        for (double t = 0; t < leaveAfter; t += kDt) {
            Step();
            ASSERT_TRUE(ValidBoardText(StoredBoard())) << StoredBoard();
        }

        GameManager& back = CrashAndRestart();
        ASSERT_TRUE(ValidBoardText(StoredBoard()));
        EXPECT_EQ(GridText(back), after) << "a restored game, the column cleared";
        EXPECT_NE(back.TrayNumbers(), std::vector<int>{10});
        EXPECT_EQ(GameManager::DecodeGrants(spp().GetSavedGrants()).trayPower, 0);
        EXPECT_TRUE(back.pendingGrants().empty());
    }
}

// A continue and the board it gives back are one step, and so is a new game with its
// first board: leaving right after either finds it whole.
TEST_F(SavePointTest, AContinueOrANewGameIsStoredWhole) {
    const std::string full = "1234567123456712345671234";
    StoreGame(BoardWith({{Sq(0, 0), 2}}), "1", 55);
    spp().SetGameHeart(2);
    GameManager& gm = Start();
    prefs().SetString(SPP::Keys::GameSaved, full);  // the game just ended with this board
    gm.LoadContinueGame();
    GameManager& back = CrashAndRestart();
    EXPECT_EQ(spp().GetGameHeart(), 1);
    EXPECT_EQ(spp().GetLocalScore(), 55);
    const auto grid = GridText(back);
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) EXPECT_EQ(grid[static_cast<size_t>(Sq(i, j))], '0') << i << j;

    back.NewGame();
    GameManager& fresh = CrashAndRestart();
    EXPECT_EQ(spp().GetGameHeart(), 3);
    EXPECT_EQ(spp().GetLocalScore(), 0);
    EXPECT_EQ(GridText(fresh), std::string(25, '0'));
}

}  // namespace
}  // namespace gameplaytest

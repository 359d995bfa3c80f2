// Dealing the next piece: the tables of the six levels, pairs of two different numbers,
// singles when no pair fits, the guided game's fixed pieces and the game over.
#include "tests/gameplay/GameplayFixture.h"

#include <algorithm>
#include <set>

#include "game/core/NextPieceTables.h"

namespace gameplaytest {
namespace {

// Empties the tray so that the next CreateNewDice is the only source of what TrayNumbers reports.
// An empty tray is fine: trayPiece is then null and nothing is destroyed.
void ThrowAwayTrayPiece(GamePlay::GameManager& gm) {
    if (engine::GameObject* piece = gm.trayPiece()) engine::Destroy(*piece);
}

// Checks both routes to a number, the bare draw from GetRandomDice and the piece CreateNewDice
// puts in the tray, against the same table.
TEST_F(GameplayTest, EachLevelDrawsOnlyFromItsTableAndPairsDiffer) {
    StoreGame(BoardWith({{0, 1}}), "1");
    GamePlay::GameManager& gm = Start();
    for (int level = 0; level <= 7; ++level) {  // 0 and 7 fall back to the first table
        const auto table = Core::NextPieceTable(level);
        const std::set<int> allowed(table.begin(), table.end());
        std::set<int> seen;
        for (std::uint64_t seed = 1; seed <= 60; ++seed) {
            // A fixed seed makes a failure repeatable. Levels stay below 7919, so no two rounds
            // share a seed: seed 1 gives 7919 at level 0 and 7926 at level 7, seed 2 starts at
            // 15838.
            engine::Random::Seed(seed * 7919 + static_cast<std::uint64_t>(level));
            gm.SetDiceNumberLevelForTests(level);
            for (int k = 0; k < 10; ++k) {
                const int n = gm.GetRandomDice();
                EXPECT_TRUE(allowed.count(n)) << "level " << level << " drew " << n;
                seen.insert(n);
            }
            ThrowAwayTrayPiece(gm);
            gm.CreateNewDice();
            const auto tray = gm.TrayNumbers();
            ASSERT_FALSE(tray.empty());
            for (int n : tray) EXPECT_TRUE(allowed.count(n)) << "level " << level << " dealt " << n;
            if (tray.size() == 2) {
                EXPECT_NE(tray[0], tray[1]) << "seed " << seed;
            }
        }
        // Equality also fails for a number that never came up in the level's 60 x 10 = 600 direct
        // draws; the checks above only catch strangers.
        EXPECT_EQ(seen, allowed) << "level " << level;  // every entry turns up
    }
}

// Sizes count repeated entries, which the sets of the level test fold together: the two 7s of
// level 6 are one member there.
TEST_F(GameplayTest, TablesHaveTheirSizes) {
    const std::pair<int, size_t> sizes[] = {{1, 2}, {2, 5}, {3, 10}, {4, 17}, {5, 24}, {6, 32}, {9, 2}};
    for (auto [level, size] : sizes) EXPECT_EQ(Core::NextPieceTable(level).size(), size) << level;
    const auto six = Core::NextPieceTable(6);
    EXPECT_EQ(std::count(six.begin(), six.end(), 7), 2);
}

TEST_F(GameplayTest, NoRoomForAPairDealsASingle) {
    // Empty squares 2 and 12 touch no other empty square.
    std::string board = "1231231231231231231231231";
    board[2] = '0';
    board[12] = '0';
    StoreGame(board, "");
    GamePlay::GameManager& gm = Start();
    int canOne = -1;
    EXPECT_FALSE(gm.CheckCanTwo(canOne));
    // The first empty square in row order, 2 rather than 12; the -1 it started from shows that the
    // call wrote it.
    EXPECT_EQ(canOne, 2);
    // Dealing is random, so one single could be luck; thirty in a row show that pairs are ruled
    // out.
    for (int k = 0; k < 30; ++k) {
        ThrowAwayTrayPiece(gm);
        gm.CreateNewDice();
        EXPECT_EQ(gm.TrayNumbers().size(), 1u);
    }
}

TEST_F(GameplayTest, HaveNearLooksAtTheFourNeighbours) {
    std::string board(25, '1');
    board[Sq(0, 0)] = '0';
    board[Sq(0, 1)] = '0';
    board[Sq(3, 3)] = '0';
    StoreGame(board, "1");
    GamePlay::GameManager& gm = Start();
    EXPECT_TRUE(gm.HaveNear(0, 0));
    EXPECT_TRUE(gm.HaveNear(0, 1));
    EXPECT_FALSE(gm.HaveNear(3, 3));
    EXPECT_FALSE(gm.HaveNear(2, 2));  // holds a die
}

// No game is stored before Start, which is what begins the guided one. Start deals the first piece
// itself, so three more deals complete the four.
TEST_F(GameplayTest, TheGuidedGameDealsOneOneOneThenTheOneTwoPair) {
    GamePlay::GameManager& gm = Start();
    std::vector<std::vector<int>> dealt{gm.TrayNumbers()};
    for (int k = 0; k < 3; ++k) {
        ThrowAwayTrayPiece(gm);
        gm.CreateNewDice();
        dealt.push_back(gm.TrayNumbers());
    }
    EXPECT_EQ(dealt, (std::vector<std::vector<int>>{{1}, {1}, {1}, {1, 2}}));
    EXPECT_FALSE(prefs().HasKey(SPP::Keys::GameSaved));
    ThrowAwayTrayPiece(gm);
    gm.CreateNewDice();
    EXPECT_EQ(gm.GetStepHelp(), 4);
    EXPECT_TRUE(prefs().HasKey(SPP::Keys::GameSaved));  // the fifth piece is random and saved
}

}  // namespace
}  // namespace gameplaytest

// The next piece on the core alone: a pair 2 times in 3 with two different numbers, a
// single die where only that fits, the game over without room, the guided pieces, a
// given piece, and the game over and continue that follow.
#include <gtest/gtest.h>

#include <set>

#include "game/core/NextPieceTables.h"
#include "tests/core/CoreTestSupport.h"

namespace coretest {
namespace {

using Core::EventKind;

const std::vector<std::string> kEmpty{"00000", "00000", "00000", "00000", "00000"};
const std::vector<std::string> kFull{"12121", "21212", "12121", "21212", "12121"};
// Two empty squares, apart: a single die fits, a pair does not.
const std::vector<std::string> kApart{"12012", "21212", "12121", "21212", "12120"};

// Each case queues exact draws and checks both the piece and what was asked for. In the fourth
// case 1 picks a pair, 0 gives the number 1, the next two 0s would repeat it and are dropped, and
// 1 gives the 2, so five draws make {1, 2}.
TEST(DealRules, TheDrawsDecideThePiece) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        std::deque<int> draws;
        std::vector<int> tray;
        std::vector<std::pair<int, int>> ranges;  // what each draw was asked for
    };
    const Case cases[] = {
        {"a first draw of 1 deals a pair", kEmpty, {1, 0, 1}, {1, 2}, {{0, 3}, {0, 2}, {0, 2}}},
        {"so does a first draw of 2", kEmpty, {2, 1, 0}, {2, 1}, {{0, 3}, {0, 2}, {0, 2}}},
        {"a first draw of 0 deals one die", kEmpty, {0, 1}, {2}, {{0, 3}, {0, 2}}},
        {"a pair's second number is drawn again until it differs",
         kEmpty,
         {1, 0, 0, 0, 1},
         {1, 2},
         {{0, 3}, {0, 2}, {0, 2}, {0, 2}, {0, 2}}},
        {"where no pair fits, one die and no pair draw", kApart, {1}, {2}, {{0, 2}}},
    };
    for (const Case& c : cases) {
        Core::GameState s = State(c.rows);
        ScriptedRandom random(c.draws);
        const Core::Events events = Core::Deal(s, random);
        EXPECT_EQ(s.tray, c.tray) << c.what;
        ASSERT_EQ(Kinds(events), std::vector<EventKind>{EventKind::Dealt}) << c.what;
        EXPECT_EQ(events[0].dice, c.tray) << c.what;
        EXPECT_FALSE(events[0].guided) << c.what;
        // The asked ranges show the path taken: on an empty board the choice from [0, 3) comes
        // first, while kApart goes straight to the number with [0, 2).
        EXPECT_EQ(random.ranges, c.ranges) << c.what;
        // A draw too many already fails inside ScriptedRandom; this catches one too few.
        EXPECT_TRUE(random.Spent()) << c.what;
    }
}

// Two games with generators of the same seed are dealt side by side and must agree on each tray.
// Nothing is placed between deals, so the board stays empty and a pair fits each time, which the
// count of pairs relies on.
TEST(DealRules, ASeededDealIsRepeatableAndKeepsToItsLevel) {
    for (int level = 1; level <= 6; ++level) {
        Core::GameState a = State(kEmpty), b = State(kEmpty);
        a.level = b.level = level;
        Core::SeededRandom ra(7), rb(7);
        const auto table = Core::NextPieceTable(level);
        int pairs = 0;
        for (int k = 0; k < 300; ++k) {
            Core::Deal(a, ra);
            Core::Deal(b, rb);
            ASSERT_EQ(a.tray, b.tray);
            for (int n : a.tray) EXPECT_NE(std::find(table.begin(), table.end(), n), table.end()) << level;
            if (a.tray.size() == 2) {
                ++pairs;
                EXPECT_NE(a.tray[0], a.tray[1]);
            }
        }
        // Two in three, loosely: 300 deals give about 200 pairs.
        EXPECT_GT(pairs, 160) << level;
        EXPECT_LT(pairs, 240) << level;
    }
}

TEST(DealRules, NoRoomOffersAContinueWhileOneIsLeftElseTheGameIsLost) {
    Core::GameState s = State(kFull);
    // No draws are queued, so a deal that asked for a number on the full board would fail the
    // test.
    ScriptedRandom random;
    s.continues = 1;
    Core::Events events = Core::Deal(s, random);
    ASSERT_EQ(Kinds(events), std::vector<EventKind>{EventKind::Offered});
    EXPECT_EQ(events[0].amount, 1);
    EXPECT_EQ(Rows(s.board), kFull) << "the board waits for the continue";
    EXPECT_FALSE(s.PieceWaits());

    s.continues = 0;
    events = Core::Deal(s, random);
    ASSERT_EQ(Kinds(events), std::vector<EventKind>{EventKind::Lost});
    EXPECT_EQ(events[0].squares.size(), 25u) << "every die falls";
    EXPECT_EQ(Rows(s.board), kEmpty);
}

TEST(DealRules, TheGuidanceDealsItsFourPiecesThenDraws) {
    Core::GameState s;
    // Two draws serve five deals: the guided pieces take none, and the fifth deal uses 0 for a
    // single die and 0 for the number 1.
    ScriptedRandom random({0, 0});
    const Core::Events first = Core::NewGame(s, true, random);
    ASSERT_EQ(Kinds(first), std::vector<EventKind>{EventKind::Dealt});
    EXPECT_TRUE(first[0].guided);
    std::vector<std::vector<int>> trays{s.tray};
    // NewGame dealt the first piece, so this loop deals pieces two to five: k of 0 to 2 is still
    // guided, k of 3 is the first drawn one.
    for (int k = 0; k < 4; ++k) {
        EXPECT_FALSE(s.CanUseTools()) << "no tools during the guidance, piece " << k + 1;
        const Core::Events next = Core::Deal(s, random);
        EXPECT_EQ(next[0].guided, k < 3) << k;
        trays.push_back(s.tray);
    }
    EXPECT_EQ(trays, (std::vector<std::vector<int>>{{1}, {1}, {1}, {1, 2}, {1}}));
    EXPECT_TRUE(s.CanUseTools());
    EXPECT_TRUE(random.Spent());
}

TEST(DealRules, AGivenPieceComesBackAsItCan) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        std::vector<int> given;
        std::vector<int> tray;
        EventKind kind;
    };
    const Case cases[] = {
        {"a pair where one fits", kEmpty, {3, 1}, {3, 1}, EventKind::Dealt},
        {"a single die", kEmpty, {7}, {7}, EventKind::Dealt},
        {"a pair that no longer fits: its first number", kApart, {3, 1}, {3}, EventKind::Dealt},
        {"no room at all", kFull, {3}, {}, EventKind::Offered},
    };
    for (const Case& c : cases) {
        Core::GameState s = State(c.rows);
        // With an empty queue the test also shows that a given piece, whole or cut down to its
        // first number, is dealt without a draw.
        ScriptedRandom random;
        const Core::Events events = Core::DealGiven(s, c.given, random);
        EXPECT_EQ(s.tray, c.tray) << c.what;
        ASSERT_EQ(events.size(), 1u) << c.what;
        EXPECT_EQ(events[0].kind, c.kind) << c.what;
    }
}

TEST(DealRules, AContinueSpendsOneAndClearsTheMiddleBlock) {
    // The 6 lies inside the middle block, so it is gone from the result but must still count for
    // the level: a highest die of 6 gives level 5.
    const Core::Grid stored = GridOf({"12121", "26212", "12121", "21212", "12121"});
    Core::GameState s = State(kEmpty);
    s.continues = 3;
    s.hammer = true;
    // The board comes from the stored grid, not from the state, whose own board is empty here.
    const Core::Events events = Core::Continue(s, stored);
    EXPECT_EQ(s.continues, 2);
    EXPECT_EQ(Rows(s.board), (std::vector<std::string>{"12121", "20002", "10001", "20002", "12121"}));
    EXPECT_EQ(s.level, 5) << "the 6 counted before it fell";
    EXPECT_TRUE(s.hammer) << "a hammer not yet used still works";
    ASSERT_EQ(Kinds(events), std::vector<EventKind>{EventKind::Continued});
    EXPECT_EQ(events[0].squares.size(), 9u);
    // 1 asks for a pair, 0 takes the table's first number and 7 its eighth. The table at level 5
    // must hold at least eight entries and the two numbers must differ, or ScriptedRandom fails
    // the test.
    ScriptedRandom random({1, 0, 7});
    Core::DealNext(s, random);
    EXPECT_EQ(s.tray.size(), 2u) << "the middle block has room for a pair";

    s.continues = 0;
    Core::Continue(s, stored);
    EXPECT_EQ(s.continues, 0) << "never below none";
}

TEST(DealRules, ANewGameResetsTheGameButNotTheCoinsOrBest) {
    Core::GameState s = State(kApart, {3});
    s.score = 40;
    s.best = 90;
    s.coins = 70;
    s.rewardBox = 5;
    s.continues = 0;
    s.hammer = true;
    s.level = 4;
    ScriptedRandom random({0, 0});
    // Without the guidance the first piece is drawn: 0 gives a single die and 0 the first number,
    // 1.
    Core::NewGame(s, false, random);
    EXPECT_EQ(Rows(s.board), kEmpty);
    EXPECT_EQ(s.score, 0);
    EXPECT_EQ(s.best, 90);
    EXPECT_EQ(s.coins, 70);
    EXPECT_EQ(s.rewardBox, 0);
    EXPECT_EQ(s.continues, Core::kContinues);
    EXPECT_FALSE(s.hammer);
    EXPECT_EQ(s.level, 1);
    EXPECT_EQ(s.tray, std::vector<int>{1});
}

}  // namespace
}  // namespace coretest

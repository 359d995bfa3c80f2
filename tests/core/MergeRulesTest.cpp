// Placing a piece and resolving its merges on the core alone: groups, chains, the order a
// pair resolves in, the centre's reward-box mark, the blast of 7s and what a move pays.
#include <gtest/gtest.h>

#include "tests/core/CoreTestSupport.h"

namespace coretest {
namespace {

using Core::EventKind;
using Core::Pos;

// One move and its full outcome. A group scores its number times its size and pays one coin per
// die, the anchor included: three 1s score 3 and pay 3, four 2s score 8 and pay 4.
struct MoveCase {
    const char* what;
    std::vector<std::string> before;
    std::vector<int> tray;
    // In tray order: squares[0] takes tray[0] and squares[1] takes tray[1].
    std::vector<Pos> squares;
    std::vector<std::string> after;  // leaving dice as letters
    int score;
    int coins;
    int marks;
    std::vector<int> raisedTo;  // the raises in order; a 7's blast as 8
};

// Each case plays a whole move, from placing to the next deal. In the lower-die-first case the 1
// at {0, 1} joins two 1s for 3 points; the 2 it becomes joins the 2s at {0, 0} and {1, 0} for 6
// more. In the blast case the 3 and the 5 beside the group go off but add neither points nor
// coins, so the 21 comes from the three 7s.
TEST(MergeRules, MovesScorePayAndRaiseStepByStep) {
    const MoveCase cases[] = {
        {"three 1s make a 2, marked on the centre",
         {"00000", "00000", "01000", "00100", "00000"},
         {1},
         {{2, 2}},
         {"00000", "00000", "0a200", "00a00", "00000"},
         3,
         3,
         1,
         {2}},
        {"two 1s do not merge",
         {"00000", "00000", "01000", "00000", "00000"},
         {1},
         {{2, 2}},
         {"00000", "00000", "01100", "00000", "00000"},
         0,
         0,
         0,
         {}},
        {"an L of four 2s, away from the centre",
         {"02000", "02000", "02000", "00000", "00000"},
         {2},
         {{3, 1}},
         {"0b000", "0b000", "0b000", "03000", "00000"},
         8,
         4,
         0,
         {3}},
        {"a chain: 2s make a 3 that joins two 3s",
         {"00000", "00000", "00000", "00330", "22000"},
         {2},
         {{4, 2}},
         {"00000", "00000", "00000", "00cc0", "bb400"},
         6 + 9,
         6,
         0,
         {3, 4}},
        {"an absorbed die on the centre marks the box",
         {"00000", "00000", "00404", "00000", "00000"},
         {4},
         {{2, 3}},
         {"00000", "00000", "00d5d", "00000", "00000"},
         12,
         3,
         1,
         {5}},
        {"three 7s blast their 3 by 3 square; dice already absorbed are not blasted twice",
         {"10000", "03000", "07070", "00050", "00000"},
         {7},
         {{2, 2}},
         {"10000", "0c000", "0ggg0", "000e0", "00000"},
         21,
         3,
         1,
         {8}},
        {"a pair resolves its lower die first, whose chain takes the other die",
         {"00000", "21100", "00000", "00000", "00000"},
         {2, 1},
         {{0, 0}, {0, 1}},
         {"b3000", "baa00", "00000", "00000", "00000"},
         3 + 6,
         6,
         0,
         {2, 3}},
        {"a pair of equal numbers resolves dice2 first",
         {"00000", "03000", "00000", "00000", "00000"},
         {3, 3},
         {{0, 0}, {0, 1}},
         {"c4000", "0c000", "00000", "00000", "00000"},
         9,
         3,
         0,
         {4}},
    };
    for (const MoveCase& c : cases) {
        Core::GameState s = State(c.before, c.tray);
        // Starting above zero shows that marks are added to the box and not written over it.
        s.rewardBox = 2;
        ScriptedRandom random({0, 0});  // the next piece: a single die, the table's first
        const Core::Events events = Core::PlayMove(s, c.squares, random);
        EXPECT_EQ(Rows(s.board), c.after) << c.what;
        EXPECT_EQ(s.score, c.score) << c.what;
        EXPECT_EQ(s.best, c.score) << c.what;
        EXPECT_EQ(s.coins, c.coins) << c.what;
        EXPECT_EQ(s.rewardBox, 2 + c.marks) << c.what;
        EXPECT_EQ(Count(events, EventKind::Marked), c.marks) << c.what;
        // Raises and blasts go into one list in event order, so a chain must climb step by step:
        // the chained 2s and 3s give {3, 4}.
        std::vector<int> raised;
        for (const Core::Event& e : events) {
            if (e.kind == EventKind::Raised) raised.push_back(e.number);
            if (e.kind == EventKind::Blasted) raised.push_back(8);
        }
        EXPECT_EQ(raised, c.raisedTo) << c.what;
        // The payment is reported even when nothing merged, with an amount of 0, so the pointer is
        // expected in each case.
        const Core::Event* paid = First(events, EventKind::Paid);
        ASSERT_NE(paid, nullptr) << c.what;
        EXPECT_EQ(paid->amount, c.coins) << c.what;
        EXPECT_EQ(paid->number, c.marks) << c.what;
        // PlayMove deals the next piece itself, and the first table number is 1 at the levels
        // these boards reach.
        EXPECT_EQ(s.tray, std::vector<int>{1}) << c.what;
        EXPECT_TRUE(random.Spent()) << c.what;
        // Every absorbed square is on its way off, never the anchor.
        for (const Core::Event& e : events) {
            if (e.kind != EventKind::Absorbed) continue;
            for (const Pos p : e.squares) EXPECT_FALSE(p == e.at) << c.what;
        }
    }
}

// Runs one merge step by its two halves instead of through PlayMove, to pin down what the game
// state holds between them.
TEST(MergeRules, AStepScoresAtTheAbsorbAndRaisesInItsSecondHalf) {
    Core::GameState s = State({"00000", "00000", "01000", "00100", "00000"}, {1});
    ASSERT_FALSE(Core::Place(s, {{2, 2}}).empty());
    const Core::Events absorbed = Core::Absorb(s, {2, 2});
    EXPECT_EQ(Kinds(absorbed), (std::vector<EventKind>{EventKind::Absorbed, EventKind::Scored, EventKind::Marked}));
    EXPECT_EQ(absorbed[0].amount, 3);
    EXPECT_EQ(absorbed[1].amount, Core::MergePoints(1, 3));
    EXPECT_EQ(absorbed[2].amount, 1);  // the box's count with this mark
    EXPECT_EQ(s.board.NumberAt({2, 2}), 1) << "the anchor rises only with the step's second half";
    EXPECT_EQ(s.coins, 0) << "coins are paid with the move's end";
    EXPECT_EQ(s.moveCoins, 3);
    // The group size found by Absorb, 3, is handed on to Raise, whose event reports 2 times 3,
    // which is 6.
    const Core::Events raised = Core::Raise(s, {2, 2}, absorbed[0].amount);
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].kind, EventKind::Raised);
    EXPECT_EQ(raised[0].amount, 6) << "the feedback shows the raised number times the group";
    EXPECT_EQ(s.board.NumberAt({2, 2}), 2);
    EXPECT_TRUE(Core::Absorb(s, {2, 2}).empty()) << "a lone 2 ends the chain";
}

TEST(MergeRules, TheLevelFollowsTheHighestDieMade) {
    // The two 5s on the board give level 4; the 5 in the tray makes the third, the group becomes a
    // 6 and the level goes to 5.
    Core::GameState s = State({"00000", "00000", "00000", "00000", "55000"}, {5});
    EXPECT_EQ(s.level, 4);
    ASSERT_FALSE(Core::Place(s, {{4, 2}}).empty());
    Core::MergeStep(s, {4, 2});
    EXPECT_EQ(s.level, 5);
    Core::RaiseLevelFor(s, 2);
    EXPECT_EQ(s.level, 5) << "never down";
}

// A refusal shows as an empty event list. In the last case the first square is free and the second
// is taken, so both must be checked before either die is put down.
TEST(MergeRules, APlacementThatDoesNotFitIsRefusedAndChangesNothing) {
    struct Case {
        const char* what;
        std::vector<int> tray;
        std::vector<Pos> squares;
    };
    const Case cases[] = {
        {"on a die", {1}, {{0, 0}}},
        {"off the board", {1}, {{5, 0}}},
        {"no piece waits", {}, {{1, 1}}},
        {"a pair on one square", {1, 2}, {{1, 1}, {1, 1}}},
        {"a pair given one square", {1, 2}, {{1, 1}}},
        {"a pair half on a die", {1, 2}, {{1, 0}, {0, 0}}},
    };
    for (const Case& c : cases) {
        Core::GameState s = State({"30000", "00000", "00000", "00000", "00000"}, c.tray);
        const auto before = Rows(s.board);
        EXPECT_TRUE(Core::Place(s, c.squares).empty()) << c.what;
        EXPECT_EQ(Rows(s.board), before) << c.what;
        // The piece must still wait, so that it can be placed elsewhere.
        EXPECT_EQ(s.tray, c.tray) << c.what;
    }
}

}  // namespace
}  // namespace coretest

// The board's rules on plain numbers: groups, blast and power areas, room for the next
// piece, and the stored grant code.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/core/Board.h"
#include "game/core/Grants.h"
#include "game/core/Powers.h"

namespace {

using BoardModel = Core::Board;
using BoardPos = Core::Pos;

// Five rows of five characters: '0' empty, '1'..'7' a die, 'a'..'g' a leaving 1..7.
BoardModel MakeBoard(const std::vector<std::string>& rows) {
    // Any other character leaves its square empty. The rows are indexed without a check, so a
    // table needs at least five strings of five characters.
    BoardModel b;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            const char c = rows[static_cast<size_t>(i)][static_cast<size_t>(j)];
            if (c >= '1' && c <= '7') b.Put({i, j}, c - '0');
            // The third argument marks the die as leaving: 'c' becomes a leaving 3.
            if (c >= 'a' && c <= 'g') b.Put({i, j}, c - 'a' + 1, true);
        }
    return b;
}

// Puts squares in row-by-row order, so that tests of Group compare which squares it finds and not
// the order its search visits them in.
std::vector<BoardPos> Sorted(std::vector<BoardPos> v) {
    std::sort(v.begin(), v.end(), [](BoardPos a, BoardPos b) { return a.index() < b.index(); });
    return v;
}

TEST(Board, GroupsJoinEqualDiceThroughEdgesOnly) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        BoardPos from;
        std::vector<BoardPos> group;  // sorted
    };
    // A group that would hold only its starting die is expected to be empty. In "33433" the 4 cuts
    // off the right-hand pair, and in "33c33" the leaving 3 does the same despite its equal
    // number. The snake turns at both edges and has 5 + 1 + 5 + 1 + 5 = 17 squares.
    const Case cases[] = {
        {"a lone die has no group", {"00000", "00000", "00300", "00000", "00000"}, {2, 2}, {}},
        {"a pair", {"00000", "00000", "00330", "00000", "00000"}, {2, 2}, {{2, 2}, {2, 3}}},
        {"an L of three round a corner",
         {"00000", "00300", "00330", "00000", "00000"},
         {2, 2},
         {{1, 2}, {2, 2}, {2, 3}}},
        {"diagonals do not join", {"00000", "03000", "00300", "00030", "00000"}, {2, 2}, {}},
        {"another number stops the line", {"00000", "00000", "33433", "00000", "00000"}, {2, 0}, {{2, 0}, {2, 1}}},
        {"a leaving die neither joins nor passes on",
         {"00000", "00000", "33c33", "00000", "00000"},
         {2, 0},
         {{2, 0}, {2, 1}}},
        {"the whole snake along the edges",
         {"55555", "00005", "55555", "50000", "55555"},
         {0, 0},
         {{0, 0},
          {0, 1},
          {0, 2},
          {0, 3},
          {0, 4},
          {1, 4},
          {2, 0},
          {2, 1},
          {2, 2},
          {2, 3},
          {2, 4},
          {3, 0},
          {4, 0},
          {4, 1},
          {4, 2},
          {4, 3},
          {4, 4}}},
    };
    for (const Case& c : cases) {
        const BoardModel b = MakeBoard(c.rows);
        const std::vector<BoardPos> group = b.Group(c.from, b.NumberAt(c.from));
        std::vector<BoardPos> sorted = Sorted(group);
        EXPECT_EQ(sorted, c.group) << c.what;
        // Each square once.
        EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end()) << c.what;
    }
}

TEST(Board, GroupSearchesFromTheGivenNumberNotTheSquare) {
    // The anchor has just been raised to 4 on screen but merges as the 3 it was placed as.
    const BoardModel b = MakeBoard({"00000", "00000", "03430", "00300", "00000"});
    // The three neighbouring 3s are found although the start holds a 4. The start itself is not in
    // the result, unlike in the cases above, where it holds the number searched for.
    EXPECT_EQ(Sorted(b.Group({2, 2}, 3)), (std::vector<BoardPos>{{2, 1}, {2, 3}, {3, 2}}));
}

TEST(Board, BlastAndPowerAreasAreCutToTheBoard) {
    // The full area is 3 by 3. A corner keeps 2 by 2 of it, and {4, 2} on the bottom edge keeps
    // two rows of three, so 6.
    EXPECT_EQ(BoardModel::BlastArea({2, 2}).size(), 9u);
    // Compared without Sorted, so the row-by-row order of the area is fixed here too.
    EXPECT_EQ(BoardModel::BlastArea({0, 0}), (std::vector<BoardPos>{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
    EXPECT_EQ(BoardModel::BlastArea({4, 2}).size(), 6u);
    EXPECT_EQ(BoardModel::PowerArea(Core::Power::kDynamite, {0, 4}), BoardModel::BlastArea({0, 4}));
    // A rocket clears its whole line wherever on it the rocket is used: the row test ignores
    // column 1, the column test ignores row 3.
    EXPECT_EQ(BoardModel::PowerArea(Core::Power::kRocketRow, {3, 1}),
              (std::vector<BoardPos>{{3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 4}}));
    EXPECT_EQ(BoardModel::PowerArea(Core::Power::kRocketColumn, {3, 1}),
              (std::vector<BoardPos>{{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}));
}

TEST(Board, RoomForTheNextPiece) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        int empty;
        bool pair;
    };
    // The count and the pair flag are checked separately because two empty squares make room for a
    // pair only when they share an edge. In the last case, treating the leaving die at {4, 3} as
    // empty would give 2 and true.
    const Case cases[] = {
        {"an empty board", {"00000", "00000", "00000", "00000", "00000"}, 25, true},
        {"a full board", {"12312", "31231", "23123", "12312", "31231"}, 0, false},
        {"two apart: a single only", {"12012", "31231", "23123", "12312", "31230"}, 2, false},
        {"two side by side", {"12312", "31231", "23123", "12312", "31200"}, 2, true},
        {"a leaving die still holds its square", {"12312", "31231", "23123", "12312", "312a0"}, 1, false},
    };
    for (const Case& c : cases) {
        const BoardModel::Room room = MakeBoard(c.rows).RoomForPiece();
        EXPECT_EQ(room.emptySquares, c.empty) << c.what;
        EXPECT_EQ(room.pair, c.pair) << c.what;
        // One empty square is enough for any(), even when no pair fits.
        EXPECT_EQ(room.any(), c.empty > 0) << c.what;
    }
    // Empty squares are {0, 0}, {0, 1} and {4, 4}: one adjoining pair and one single.
    const BoardModel corner = MakeBoard({"00111", "11111", "11111", "11111", "11110"});
    EXPECT_TRUE(corner.PairFitsAt({0, 0}));
    EXPECT_FALSE(corner.PairFitsAt({4, 4}));  // empty, but alone
    EXPECT_FALSE(corner.PairFitsAt({1, 1}));  // holds a die
}

TEST(Board, GrantCodeRoundTripsAndGuardsWhatItReads) {
    using Core::DecodeGrants;
    using Core::EncodeGrants;
    using Core::SavedGrants;
    namespace Power = Core::Power;
    const SavedGrants all{true, Power::kRocketColumn, {Power::kSeven, Power::kFreeHammer, Power::kDynamite}};
    const SavedGrants back = DecodeGrants(EncodeGrants(all));
    EXPECT_TRUE(back.hammer);
    EXPECT_EQ(back.trayPower, Power::kRocketColumn);
    // Compared in order: the waiting grants must come back in the sequence they were stored.
    EXPECT_EQ(back.waiting, all.waiting);

    // These three pin the layout of stored codes: the hammer adds 1, the tray power is doubled,
    // and waiting grants count from 8 upwards. Changing it would make codes already saved decode
    // differently.
    EXPECT_EQ(EncodeGrants({}), 0);
    EXPECT_EQ(EncodeGrants({true, 0, {}}), 1);
    EXPECT_EQ(EncodeGrants({false, Power::kRocketRow, {}}), 4);
    // Out-of-range grants are not stored; a tray power beyond the box's choices is clamped.
    EXPECT_EQ(EncodeGrants({false, 0, {-1, 5, Power::kSeven}}), 8);
    // Unclamped, a tray power of 9 would add 18 and spill into the part from 8 up, where it would
    // read as a waiting grant.
    EXPECT_EQ(EncodeGrants({false, 9, {}}), 2 * Power::kLastBoxChoice);
    // At most kMaxSavedGrants waiting grants, and the code stays an int.
    const SavedGrants many{true, Power::kRocketColumn, std::vector<int>(20, Power::kFreeHammer)};
    // Twenty base-6 digits cannot fit: 8 * 6^11 is already beyond a 32-bit int. A positive code
    // and the exact count after decoding show that the list was cut before it overflowed.
    const int code = EncodeGrants(many);
    EXPECT_GT(code, 0);
    EXPECT_EQ(DecodeGrants(code).waiting.size(), static_cast<size_t>(Core::kMaxSavedGrants));
    // Codes this game never wrote: nothing from a negative one, the digits before a 0.
    EXPECT_TRUE(DecodeGrants(-5).waiting.empty());
    // -5 is odd, so testing its lowest bit without a check for negative codes would report a
    // hammer.
    EXPECT_FALSE(DecodeGrants(-5).hammer);
    // The code is 8 * 109 = 872, with waiting digits 1, 0, 3 from the lowest up. Digit 1 is
    // kSeven, the 0 ends the list, and the 3 behind it is dropped.
    EXPECT_EQ(DecodeGrants(8 * (1 + 6 * 0 + 36 * 3)).waiting, (std::vector<int>{Power::kSeven}));
}

}  // namespace

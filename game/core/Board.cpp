/*
 * Answers the rules' questions about the squares and keeps the marks those answers rest on. A die
 * normally goes from Put through SetLeaving to Clear; between the last two it still fills its
 * square for the room count but stops a group search. At indexes without a bounds check, so
 * positions are tested with OnBoard or Occupied before they reach it.
 */
#include "game/core/Board.h"

#include <algorithm>

#include "game/core/Powers.h"

namespace Core {

void Board::Put(Pos p, int number, bool leaving) {
    // A die already on the square is overwritten without notice; the rules that must not do so
    // test Occupied first.
    if (!p.OnBoard()) return;
    At(p) = {true, number, leaving};
}

void Board::Clear(Pos p) {
    if (p.OnBoard()) At(p) = {};
}

void Board::SetLeaving(Pos p) {
    if (Occupied(p)) At(p).leaving = true;
}

void Board::SetNumber(Pos p, int number) {
    if (Occupied(p)) At(p).number = number;
}

int Board::NumberAt(Pos p) const { return Occupied(p) ? At(p).number : 0; }

bool Board::Occupied(Pos p) const { return p.OnBoard() && At(p).occupied; }

bool Board::Leaving(Pos p) const { return Occupied(p) && At(p).leaving; }

bool Board::PairFitsAt(Pos p) const {
    if (!p.OnBoard() || Occupied(p)) return false;
    const Pos around[] = {{p.i + 1, p.j}, {p.i - 1, p.j}, {p.i, p.j + 1}, {p.i, p.j - 1}};
    return std::any_of(std::begin(around), std::end(around), [this](Pos q) { return q.OnBoard() && !Occupied(q); });
}

// The start is not added first, so it joins only when a neighbour walks back to it. With equal
// dice on (0, 0) and (0, 1), a search from (0, 0) adds (0, 1), then (0, 0) from there, and gives
// two.
std::vector<Pos> Board::Group(Pos from, int number) const {
    std::vector<Pos> group;
    auto reached = [&group](Pos p) { return std::find(group.begin(), group.end(), p) != group.end(); };
    // Walks each direction while the dice match, and searches on from every die it joins.
    auto search = [&](auto& self, Pos at) -> void {
        static constexpr Pos kDirections[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const Pos d : kDirections) {
            for (Pos p{at.i + d.i, at.j + d.j}; p.OnBoard(); p = {p.i + d.i, p.j + d.j}) {
                const Square& s = At(p);
                if (!s.occupied || s.leaving || s.number != number || reached(p)) break;
                group.push_back(p);
                // The die is pushed before the search goes on from it, so reached stops the
                // recursion from circling.
                self(self, p);
            }
        }
    };
    search(search, from);
    return group;
}

std::vector<Pos> Board::BlastArea(Pos centre) {
    std::vector<Pos> area;
    for (int r = centre.i - 1; r <= centre.i + 1; ++r)
        for (int c = centre.j - 1; c <= centre.j + 1; ++c)
            if (Pos{r, c}.OnBoard()) area.push_back({r, c});
    return area;
}

std::vector<Pos> Board::PowerArea(int power, Pos at) {
    if (power == Power::kDynamite) return BlastArea(at);
    std::vector<Pos> line;
    for (int k = 0; k < kBoardSide; ++k) line.push_back(power == Power::kRocketRow ? Pos{at.i, k} : Pos{k, at.j});
    return line;
}

Board::Room Board::RoomForPiece() const {
    Room room;
    for (int k = 0; k < kSquareCount; ++k) {
        const Pos p = Pos::FromIndex(k);
        if (Occupied(p)) continue;
        ++room.emptySquares;
        // Once one pair fits, the test is skipped, but the loop runs on to count the empty
        // squares.
        room.pair = room.pair || PairFitsAt(p);
    }
    return room;
}

Grid Board::Stored() const {
    Grid grid{};
    for (int k = 0; k < kSquareCount; ++k) {
        const Square& s = _squares[static_cast<std::size_t>(k)];
        if (s.occupied && !s.leaving && s.number >= 1 && s.number <= 7) grid[static_cast<std::size_t>(k)] = s.number;
    }
    return grid;
}

Grid Board::Numbers() const {
    Grid grid{};
    for (int k = 0; k < kSquareCount; ++k) grid[static_cast<std::size_t>(k)] = NumberAt(Pos::FromIndex(k));
    return grid;
}

}  // namespace Core

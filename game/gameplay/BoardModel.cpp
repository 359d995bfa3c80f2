/*
 * Answers questions about the board from a snapshot filled through Put, without touching scene
 * objects. Group, RoomForPiece and the area functions only compute, and the caller applies what
 * they return. Apart from the board, EncodeGrants and DecodeGrants pack the tools and waiting
 * grants into one int and read them back.
 */
#include "game/gameplay/BoardModel.h"

#include <algorithm>

#include "game/gameplay/Powers.h"

namespace GamePlay {

void BoardModel::Put(BoardPos p, int number, bool leaving) {
    if (!p.OnBoard()) return;
    _squares[static_cast<std::size_t>(p.index())] = {true, number, leaving};
}

int BoardModel::NumberAt(BoardPos p) const { return Occupied(p) ? At(p).number : 0; }

// The bounds test has to come first: At indexes the array unchecked.
bool BoardModel::Occupied(BoardPos p) const { return p.OnBoard() && At(p).occupied; }

bool BoardModel::PairFitsAt(BoardPos p) const {
    if (!p.OnBoard() || Occupied(p)) return false;
    const BoardPos around[] = {{p.i + 1, p.j}, {p.i - 1, p.j}, {p.i, p.j + 1}, {p.i, p.j - 1}};
    for (const BoardPos q : around)
        if (q.OnBoard() && !Occupied(q)) return true;
    return false;
}

std::vector<BoardPos> BoardModel::Group(BoardPos from, int number) const {
    std::vector<BoardPos> group;
    auto reached = [&group](BoardPos p) { return std::find(group.begin(), group.end(), p) != group.end(); };
    // Walks each direction while the dice match, and searches on from every die it joins.
    auto search = [&](auto& self, BoardPos at) -> void {
        static constexpr BoardPos kDirections[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const BoardPos d : kDirections) {
            for (BoardPos p{at.i + d.i, at.j + d.j}; p.OnBoard(); p = {p.i + d.i, p.j + d.j}) {
                const Square& s = At(p);
                if (!s.occupied || s.leaving || s.number != number || reached(p)) break;
                // Added before the search goes on from it, so reached() stops the recursion from
                // running in circles.
                group.push_back(p);
                self(self, p);
            }
        }
    };
    // The start is not added up front. For a pair A, B searched from A, B joins first, then the
    // walk from B leads back and joins A, giving two; this needs A to be on the board already with
    // the same number.
    search(search, from);
    return group;
}

std::vector<BoardPos> BoardModel::BlastArea(BoardPos centre) {
    std::vector<BoardPos> area;
    for (int r = centre.i - 1; r <= centre.i + 1; ++r)
        for (int c = centre.j - 1; c <= centre.j + 1; ++c)
            if (BoardPos{r, c}.OnBoard()) area.push_back({r, c});
    return area;
}

// Any power that is neither dynamite nor the row rocket gets the column.
std::vector<BoardPos> BoardModel::PowerArea(int power, BoardPos at) {
    if (power == Power::kDynamite) return BlastArea(at);
    std::vector<BoardPos> line;
    for (int k = 0; k < kBoardSide; ++k)
        line.push_back(power == Power::kRocketRow ? BoardPos{at.i, k} : BoardPos{k, at.j});
    return line;
}

BoardModel::Room BoardModel::RoomForPiece() const {
    Room room;
    for (int i = 0; i < kBoardSide; ++i)
        for (int j = 0; j < kBoardSide; ++j) {
            const BoardPos p{i, j};
            if (Occupied(p)) continue;
            ++room.emptySquares;
            room.pair = room.pair || PairFitsAt(p);
        }
    return room;
}

// Example: hammer armed, tray power 2, waiting {0, 4} gives 1 + 4 + 8 * 1 + 48 * 5 = 253. Decoding
// takes bit 0, then 2 from the next two bits, then 253 / 8 = 31, whose base-6 digits 1 and 5 are
// grants 0 and 4.
int EncodeGrants(const SavedGrants& g) {
    int code = (g.hammer ? 1 : 0) + 2 * std::clamp(g.trayPower, 0, Power::kLastBoxChoice);
    int place = 8;
    int kept = 0;
    for (int grant : g.waiting) {
        // An invalid grant is skipped without using up a digit. Ten digits keep the code below 8 *
        // 6^10 = 483729408, which fits a 32-bit int; an eleventh could overflow it.
        if (grant < 0 || grant > Power::kFreeHammer || kept == kMaxSavedGrants) continue;
        // The + 1 keeps digit 0 free as the end mark; without it a waiting grant 0 would be lost.
        code += place * (grant + 1);
        place *= 6;
        ++kept;
    }
    return code;
}

SavedGrants DecodeGrants(int code) {
    SavedGrants g;
    if (code <= 0) return g;
    g.hammer = (code & 1) != 0;
    g.trayPower = (code >> 1) & 3;
    for (int rest = code / 8; rest > 0 && static_cast<int>(g.waiting.size()) < kMaxSavedGrants; rest /= 6) {
        const int digit = rest % 6;
        if (digit == 0) break;  // not a code this game wrote: the rest is dropped
        g.waiting.push_back(digit - 1);
    }
    return g;
}

}  // namespace GamePlay

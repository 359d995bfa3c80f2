#pragma once
// The board's rules on plain numbers, apart from the objects that show them: what each
// square holds, the group a placed die merges with, the square a 7 blasts, whether the
// next piece has room, and the guarded code the tools and waiting grants are stored as.
// GameManager takes a snapshot of its dice, asks the model, and animates the answer.
#include <array>
#include <vector>

#include "game/gameplay/BoardPos.h"

namespace GamePlay {

class BoardModel {
public:
    // A die of `number` (1..7) on `p`; `leaving` for one on its way off the board
    // (blasted, struck, absorbed), which still holds its square but merges no more.
    void Put(BoardPos p, int number, bool leaving = false);
    // 0 for an empty square.
    int NumberAt(BoardPos p) const;
    bool Occupied(BoardPos p) const;
    // An empty square with an empty neighbour: a pair fits there.
    bool PairFitsAt(BoardPos p) const;

    // The dice of `number` joined to `from` through edges, in the order the search
    // reaches them; `from` itself is in it once a neighbour leads back to it (so a lone
    // die's group is empty and a pair's has two). Leaving dice are not joined.
    std::vector<BoardPos> Group(BoardPos from, int number) const;

    // The squares a blast at `centre` clears: its 3 by 3 square cut to the board, row by row.
    static std::vector<BoardPos> BlastArea(BoardPos centre);

    // The squares a power dropped on `at` clears (Powers.h): dynamite its blast area, a
    // rocket its row or its column, left to right or top to bottom.
    static std::vector<BoardPos> PowerArea(int power, BoardPos at);

    // Room for the next piece: the empty squares, and whether two of them touch (a pair fits).
    struct Room {
        int emptySquares = 0;
        bool pair = false;
        bool any() const { return emptySquares > 0; }
    };
    Room RoomForPiece() const;

private:
    struct Square {
        bool occupied = false;
        int number = 0;
        bool leaving = false;
    };
    const Square& At(BoardPos p) const { return _squares[static_cast<std::size_t>(p.index())]; }
    std::array<Square, kSquareCount> _squares{};
};

// The stored tools and grants: bit 0 hammer armed, bits 1-2 the tray's power (a grant
// index, 0 none), then from 8 on the waiting grants, oldest first, as base-6 digits
// (grant + 1). At most kMaxSavedGrants waiting grants are kept; a code this game did not
// write decodes to what it can read and drops the rest.
inline constexpr int kMaxSavedGrants = 10;
struct SavedGrants {
    bool hammer = false;
    int trayPower = 0;
    std::vector<int> waiting;
};
int EncodeGrants(const SavedGrants& g);
SavedGrants DecodeGrants(int code);

}  // namespace GamePlay

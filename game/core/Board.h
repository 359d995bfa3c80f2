#pragma once
// The 5 by 5 board on plain numbers: what each square holds, the group a die merges with,
// the square a 7 blasts, the lines and squares a power clears, and the room for the next
// piece. A die on its way off (absorbed, blasted, struck) keeps its square until the view
// frees it, but merges no more.
#include <array>
#include <vector>

namespace Core {

inline constexpr int kBoardSide = 5;
inline constexpr int kSquareCount = kBoardSide * kBoardSide;
inline constexpr int kCentreSquare = 12;  // (2, 2), the reward-box square

// A square: row i, column j (both 0..4); index k = i * 5 + j.
struct Pos {
    int i = 0;
    int j = 0;
    constexpr bool operator==(const Pos&) const = default;
    constexpr int index() const { return i * kBoardSide + j; }
    constexpr bool OnBoard() const { return i >= 0 && i < kBoardSide && j >= 0 && j < kBoardSide; }
    constexpr bool IsCentre() const { return i == 2 && j == 2; }
    // Rows 1..3 and columns 1..3: what a continue clears.
    constexpr bool InMiddleBlock() const { return i >= 1 && i <= 3 && j >= 1 && j <= 3; }
    static constexpr Pos FromIndex(int k) { return {k / kBoardSide, k % kBoardSide}; }
};

// The board as it is stored: 0 for an empty square, else 1..7.
using Grid = std::array<int, kSquareCount>;

class Board {
public:
    // A die of `number` on `p` (1..7, or 8..10 for a power die on its way to go off);
    // `leaving` for one on its way off the board.
    void Put(Pos p, int number, bool leaving = false);
    // The square is empty again (its die is gone).
    void Clear(Pos p);
    // The die on `p` is on its way off; nothing on an empty square.
    void SetLeaving(Pos p);
    // The die on `p` shows `number` now; nothing on an empty square.
    void SetNumber(Pos p, int number);
    void ClearAll() { _squares = {}; }

    // 0 for an empty square.
    int NumberAt(Pos p) const;
    bool Occupied(Pos p) const;
    bool Leaving(Pos p) const;
    // A die on `p` that still counts: there and not on its way off.
    bool Stays(Pos p) const { return Occupied(p) && !Leaving(p); }
    // An empty square with an empty neighbour: a pair fits there.
    bool PairFitsAt(Pos p) const;

    // The dice of `number` joined to `from` through edges, in the order the search
    // reaches them; `from` itself is in it once a neighbour leads back to it (so a lone
    // die's group is empty and a pair's has two). Leaving dice are not joined.
    std::vector<Pos> Group(Pos from, int number) const;

    // The squares a blast at `centre` clears: its 3 by 3 square cut to the board, row by row.
    static std::vector<Pos> BlastArea(Pos centre);
    // The squares a power dropped on `at` clears (Powers.h): dynamite its blast area, a
    // rocket its row or its column, left to right or top to bottom.
    static std::vector<Pos> PowerArea(int power, Pos at);

    // Room for the next piece: the empty squares, and whether two of them touch (a pair fits).
    struct Room {
        int emptySquares = 0;
        bool pair = false;
        bool any() const { return emptySquares > 0; }
    };
    Room RoomForPiece() const;

    // What is stored: the dice that stay, 1..7; leaving dice and a power die are empty.
    Grid Stored() const;
    // Every die as it shows, leaving ones included (0 for an empty square).
    Grid Numbers() const;

private:
    struct Square {
        bool occupied = false;
        int number = 0;
        bool leaving = false;
    };
    const Square& At(Pos p) const { return _squares[static_cast<std::size_t>(p.index())]; }
    Square& At(Pos p) { return _squares[static_cast<std::size_t>(p.index())]; }
    std::array<Square, kSquareCount> _squares{};
};

}  // namespace Core

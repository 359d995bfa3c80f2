#pragma once
// A square of the 5 by 5 board: row i, column j (both 0..4); index k = i * 5 + j.

namespace GamePlay {

inline constexpr int kBoardSide = 5;
inline constexpr int kSquareCount = kBoardSide * kBoardSide;
inline constexpr int kCentreSquare = 12;  // (2, 2), the reward-box square

struct BoardPos {
    int i = 0;
    int j = 0;
    constexpr bool operator==(const BoardPos&) const = default;
    constexpr int index() const { return i * kBoardSide + j; }
    constexpr bool OnBoard() const { return i >= 0 && i < kBoardSide && j >= 0 && j < kBoardSide; }
    constexpr bool IsCentre() const { return i == 2 && j == 2; }
    // Rows 1..3 and columns 1..3: what a continue clears.
    constexpr bool InMiddleBlock() const { return i >= 1 && i <= 3 && j >= 1 && j <= 3; }
};

}  // namespace GamePlay

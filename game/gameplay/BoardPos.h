#pragma once
// The board's squares as the scene names them: the core's positions.
#include "game/core/Board.h"

namespace GamePlay {

using Core::kBoardSide;
using Core::kCentreSquare;
using Core::kSquareCount;
using BoardPos = Core::Pos;

}  // namespace GamePlay

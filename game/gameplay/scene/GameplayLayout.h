#pragma once
// Where things sit on the portrait gameplay screen, in reference pixels of the
// 1080 by 1920 canvas (origin top-left, y down) unless a name says world units.
#include "engine/Math.h"

namespace GamePlay::Layout {

// Top bar: buttons and the coin counter.
inline constexpr float kTopBarY = 88;
inline constexpr float kTopButton = 104;
// Score block.
inline constexpr float kScoreLabelY = 168;
inline constexpr float kScoreY = 242;
inline constexpr float kBestY = 322;
// The board: 5 squares of kSquare with kPitch between centres, on a plate.
inline constexpr float kBoardCentreY = 838;
inline constexpr float kPitch = 176;
inline constexpr float kSquare = 164;
inline constexpr float kPlate = 5 * kPitch + 26;
// A die is drawn as large as its square; its collider is smaller than the gap between
// squares, so a die overlaps at most one square and counts where its centre is.
inline constexpr float kDie = 168;
inline constexpr float kDieCollider = 10;
// Tools row and the tray.
inline constexpr float kToolsY = 1384;
inline constexpr float kToolTile = 150;
inline constexpr float kTrayY = 1706;

// World units.
inline constexpr float kPitchWorld = engine::Px(kPitch);

}  // namespace GamePlay::Layout

#pragma once
// Real gameplay scenes for the frame benchmarks, built through the game's own scene
// builder on a fresh world and an in-memory store, stepped at 60 frames per second.
#include <vector>

#include "engine/DrawList.h"

namespace bench {

inline constexpr double kDt = 1.0 / 60.0;

// A full board (24 dice) with a 7 in the tray that blasts the middle when dropped on the
// centre square. Returns after the scene's start, before the drop. With `newBest` false
// the stored best score is out of reach, so the blast pops no new-best-score dialog.
void BuildFullBoard(bool newBest = true);
// Drops the tray's 7 on the centre square: the blast's frames follow.
void DropSeven();
// Frames from the drop until the board has settled again.
inline constexpr int kBlastFrames = 200;
// The full board left alone until nothing moves any more.
void BuildStillBoard();
// The draw list of the blast frame with the most commands (the busiest frame); with
// `newBest` false, of the blast that pops no dialog over the board.
engine::DrawList RecordBusiestFrame(bool newBest = true);
// The blast's frames as it plays, from `before` frames before its busiest frame to
// `after` frames after it (fewer where the blast begins or ends): what a renderer that
// keeps what stands still from frame to frame meets.
std::vector<engine::DrawList> RecordBlastAround(bool newBest, int before, int after);

}  // namespace bench

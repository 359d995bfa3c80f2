#pragma once
// The help dialog of the guided first moves: a hint on the target squares of each move
// and a hand that shows the gesture. It takes no taps, so the board stays playable.
#include "engine/GameObject.h"

namespace GamePlay {

engine::GameObject& MakeHelpDialog(engine::GameObject& parent);

}  // namespace GamePlay

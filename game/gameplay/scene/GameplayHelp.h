#pragma once
// The help dialog of the guided first moves: a hint on the target squares of each move
// and a hand that shows the gesture. It takes no taps, so the board stays playable.
// The target lights and the line go on `boardLayer` (drawn under the dice and over the
// tools), shown while the dialog is; the hand stays on the dialog, over everything.
#include "engine/GameObject.h"

namespace Localisation {
class LanguageManager;
}

namespace GamePlay {

engine::GameObject& MakeHelpDialog(engine::GameObject& parent, engine::GameObject& boardLayer,
                                   Localisation::LanguageManager& words);

}  // namespace GamePlay

#pragma once
// The dialogs of the gameplay scene. Each is made inactive under `parent` with the
// shared dialog shell (pop-in, and the "hide" animation that deactivates it).
#include "engine/GameObject.h"

namespace GamePlay {
class GameManager;
}

namespace Content {

engine::GameObject& MakeContinueDialog(engine::GameObject& parent);
engine::GameObject& MakeLoseDialog(engine::GameObject& parent, GamePlay::GameManager& gm);
engine::GameObject& MakeNewScoreDialog(engine::GameObject& parent);
engine::GameObject& MakeSettingsDialog(engine::GameObject& parent, GamePlay::GameManager& gm);

}  // namespace Content

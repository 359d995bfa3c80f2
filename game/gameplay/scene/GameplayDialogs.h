#pragma once
// The dialogs of the gameplay scene. Each is made inactive under `parent` with the
// shared dialog shell (pop-in, and the "hide" animation that deactivates it).
#include "engine/GameObject.h"

namespace GamePlay {
class GameManager;
}
namespace SPP {
class Spp;
}
namespace Localisation {
class LanguageManager;
}

namespace GamePlay {

engine::GameObject& MakeContinueDialog(engine::GameObject& parent, Localisation::LanguageManager& words);
engine::GameObject& MakeLoseDialog(engine::GameObject& parent, GamePlay::GameManager& gm);
engine::GameObject& MakeNewScoreDialog(engine::GameObject& parent, SPP::Spp& spp, Localisation::LanguageManager& words);
engine::GameObject& MakeSettingsDialog(engine::GameObject& parent, GamePlay::GameManager& gm);
// The restart confirmation: yes starts a new game, no closes it.
engine::GameObject& MakeSureResetDialog(engine::GameObject& parent, GamePlay::GameManager& gm);
// The choice of power after the reward box's video (a RewardDialog; buttons btnPower0..3).
engine::GameObject& MakeRewardDialog(engine::GameObject& parent, SPP::Spp& spp, Localisation::LanguageManager& words);

}  // namespace GamePlay

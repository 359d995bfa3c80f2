#pragma once
// Object templates of the gameplay scene: the single die and the pair of the tray, the
// merge feedback (coin text, coin sparks, praise pictures) and the blast of 7s.
#include <vector>

#include "engine/GameObject.h"

namespace GamePlay {

class GameManager;

// Every die and piece made here is handed `gm`, the game its drops and hammer blows go to.
engine::GameObject& MakeSingleDie(engine::GameObject& parent, GameManager& gm);
// Two dice side by side; the pair starts turned by 180 degrees (dice1 shown on the
// left), so its first quarter turn stands it upright with dice1 on top.
engine::GameObject& MakeDicePair(engine::GameObject& parent, GameManager& gm);
// A power die (8 dynamite, 9 horizontal rocket, 10 vertical rocket) for the tray.
engine::ObjectTemplate MakePowerDieTemplate(int number, GameManager& gm);

engine::GameObject& MakeCoinText(engine::GameObject& parent);
engine::GameObject& MakeCoinSparks(engine::GameObject& parent);
engine::GameObject& MakeBlast(engine::GameObject& parent);

engine::ObjectTemplate MakePraiseTemplate(const char* sprite);

}  // namespace GamePlay

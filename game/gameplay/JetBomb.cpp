/*
 * Moves the smoke object to a given world position, if there is one.
 */
#include "game/gameplay/JetBomb.h"

#include "engine/GameObject.h"

namespace GamePlay {

void JetBomb::SetSmokePos(engine::Vec2 position) {
    if (engine::GameObject* s = smoke.Get()) s->SetPosition(position);
}

}  // namespace GamePlay

/*
 * Waits 2 s in a coroutine started on creation, then plays the bang if `sound` has been set.
 */
#include "game/gameplay/BombEffect.h"

#include "game/services/Services.h"
#include "game/services/SoundManager.h"

namespace GamePlay {

void BombEffect::OnCreated() { StartCoroutine(Run()); }

engine::Task BombEffect::Run() {
    co_await engine::Wait(2.0);
    if (sound) sound->PlayBomb();
}

}  // namespace GamePlay

/*
 * Starts a coroutine on creation that waits two seconds and then plays the bomb sound.
 */
#include "game/gameplay/BombEffect.h"

#include "game/services/SoundManager.h"

namespace GamePlay {

void BombEffect::OnCreated() { StartCoroutine(Run()); }

engine::Task BombEffect::Run() {
    co_await engine::Wait(2.0);
    Services::SoundManager::Instance().PlayBomb();
}

}  // namespace GamePlay

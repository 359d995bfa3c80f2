/*
 * Starts a coroutine on creation that plays the jet sound once, after a delay.
 */
#include "game/gameplay/JetEffect.h"

#include "game/services/SoundManager.h"

namespace GamePlay {

void JetEffect::OnCreated() { StartCoroutine(Run()); }

engine::Task JetEffect::Run() {
    co_await engine::Wait(1.8);
    Services::SoundManager::Instance().PlayJet();
}

}  // namespace GamePlay

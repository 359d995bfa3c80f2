/*
 * On creation a coroutine starts, waits 1.8 s and plays the jet sound.
 */
#include "game/gameplay/JetEffect.h"

#include "game/services/Services.h"
#include "game/services/SoundManager.h"

namespace GamePlay {

void JetEffect::OnCreated() { StartCoroutine(Run()); }

engine::Task JetEffect::Run() {
    co_await engine::Wait(1.8);
    if (sound) sound->PlayJet();
}

}  // namespace GamePlay

/*
 * Plays the blast as one coroutine started on creation: wait for kBang, flash the Glow child, play
 * the particle children, wait again, destroy the object. A missing child or component is skipped,
 * so the removal does not depend on any of them.
 */
#include "game/gameplay/BlastFx.h"

#include "engine/GameObject.h"
#include "engine/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/ParticleSystem.h"

namespace GamePlay {

void BlastFx::OnCreated() { StartCoroutine(Run()); }

engine::Task BlastFx::Run() {
    engine::GameObject& self = gameObject();
    engine::GameObject* glowObj = self.Find("Glow");
    // The dice shake on their own until the bang; then a flash and the sparks.
    co_await engine::Wait(kBang);
    if (glowObj) {
        if (auto* glow = glowObj->GetComponent<engine::Image>()) glow->color.a = 0.85f;
        glowObj->localScale = {0.8f, 0.8f};
        engine::ScaleTo(*glowObj, 3.4f, 0.35f).SetEase(engine::Ease::OutQuad);
        // The tween captures a reference instead of the raw pointer and asks it again at each
        // step, because the glow may be gone before the 0.45 s are over.
        const engine::ObjectRef g(glowObj);
        engine::TweenValue(self, 0.45f, [g](float t) {
            if (engine::GameObject* o = g.Get())
                if (auto* img = o->GetComponent<engine::Image>()) img->color.a = 0.85f * (1 - t);
        });
    }
    for (const char* name : {"Sparks", "Embers"})
        if (engine::GameObject* o = self.Find(name))
            if (auto* ps = o->GetComponent<engine::ParticleSystem>()) ps->Play();
    // Longer than the glow's 0.35 s growth and 0.45 s fade, so both finish before the object goes,
    // about 3.3 s after its creation.
    co_await engine::Wait(1.3);
    engine::Destroy(self);
}

}  // namespace GamePlay

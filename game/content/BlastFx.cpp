/*
 * Plays a blast as one coroutine that starts when the component is created and destroys its object
 * at the end. Until the bang a tween drives the scale and alpha of the "Glow" child; afterwards a
 * flash replaces it and the "Sparks" and "Embers" particles play. Missing children are skipped.
 */
#include "game/content/BlastFx.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/ParticleSystem.h"

namespace Content {

void BlastFx::OnCreated() { StartCoroutine(Run()); }

engine::Task BlastFx::Run() {
    engine::GameObject& self = gameObject();
    engine::GameObject* glowObj = self.Find("Glow");
    engine::Image* glow = glowObj ? glowObj->GetComponent<engine::Image>() : nullptr;
    if (glowObj && glow) {
        // A slow pulse that swells towards the bang.
        const engine::ObjectRef g(glowObj);
        // At t = 1 the scale reaches 1.8, while the sine moves the alpha between 70 and 100
        // percent of its rising base.
        engine::TweenValue(*glowObj, static_cast<float>(kBang), [g](float t) {
            engine::GameObject* o = g.Get();
            if (!o) return;
            const float pulse = 0.5f + 0.5f * std::sin(t * 18.f);
            o->localScale = {0.7f + 1.1f * t, 0.7f + 1.1f * t};
            if (auto* img = o->GetComponent<engine::Image>()) img->color.a = (0.12f + 0.22f * t) * (0.7f + 0.3f * pulse);
        }).SetEase(engine::Ease::InQuad);
    }
    co_await engine::Wait(kBang);
    if (glowObj && glow) {
        // The swelling tween must be gone first, or it could overwrite the flash's scale and
        // alpha.
        engine::KillTweens(*glowObj);
        glow->color.a = 0.9f;
        engine::ScaleTo(*glowObj, 3.6f, 0.35f).SetEase(engine::Ease::OutQuad);
        const engine::ObjectRef g(glowObj);
        engine::TweenValue(self, 0.45f, [g](float t) {
            if (engine::GameObject* o = g.Get())
                if (auto* img = o->GetComponent<engine::Image>()) img->color.a = 0.9f * (1 - t);
        });
    }
    for (const char* name : {"Sparks", "Embers"})
        if (engine::GameObject* o = self.Find(name))
            if (auto* ps = o->GetComponent<engine::ParticleSystem>()) ps->Play();
    // Outlasts the 0.45 s fade and gives the particles time to show before their parent goes.
    co_await engine::Wait(1.3);
    engine::Destroy(self);
}

}  // namespace Content

/*
 * Plays the rocket visuals as one coroutine started on creation. It waits for kLaunch, sends the
 * two rocket children out from the smoke's position, fades trail and core, plays the smoke's
 * particle systems and destroys its own object. The tween callbacks keep ObjectRefs, which are
 * tested before a target is touched.
 */
#include "game/gameplay/RocketFx.h"

#include <algorithm>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/ParticleSystem.h"
#include "game/gameplay/scene/GameplayLayout.h"

namespace GamePlay {
namespace {
void SetAlpha(engine::GameObject* o, float a) {
    if (o)
        if (auto* img = o->GetComponent<engine::Image>()) img->color.a = a;
}
}  // namespace

void RocketFx::OnCreated() { StartCoroutine(Run()); }

engine::Task RocketFx::Run() {
    engine::GameObject& self = gameObject();
    co_await engine::Wait(kLaunch);
    engine::GameObject* smoke = self.Find("smoke");
    if (!smoke) co_return;
    // Both rockets fly from the power die to the ends of its line.
    const engine::Vec2 axis = vertical ? engine::Vec2{0, 1} : engine::Vec2{1, 0};
    // Half the line: 2.5 square pitches from the centre plus 0.4 beyond.
    const float half = 2.5f * Layout::kPitchWorld + 0.4f;
    const engine::Vec2 centre = smoke->position();
    const char* names[] = {"RocketA", "RocketB"};
    for (int k = 0; k < 2; ++k) {
        engine::GameObject* r = self.Find(names[k]);
        if (!r) continue;
        r->SetActive(true);
        const engine::Vec2 end = centre + axis * (k == 0 ? half : -half);
        engine::MoveTo(*r, end, 0.3f).SetEase(engine::Ease::InQuad);
        const engine::ObjectRef ref(r);
        // Opaque for three quarters of the flight, then fading: t = 0.9 gives (1 - 0.9) * 4 = 0.4.
        engine::TweenValue(*r, 0.3f, [ref](float t) {
            if (ref) SetAlpha(ref.Get(), t < 0.75f ? 1.f : (1 - t) * 4);
        });
    }
    engine::GameObject* trail = smoke->Find("Trail");
    engine::GameObject* core = smoke->Find("Core");
    const engine::ObjectRef trailRef(trail), coreRef(core);
    engine::TweenValue(self, 1.1f, [trailRef, coreRef](float t) {
        // Up while the rockets fly out (the first quarter), then a slow fade.
        const float a = t < 0.25f ? t / 0.25f : 1 - (t - 0.25f) / 0.75f;
        SetAlpha(trailRef.Get(), a);
        SetAlpha(coreRef.Get(), 0.85f * a);
        // The core widens from 0.2 to full in the first quarter, while its height shrinks to 0.4
        // by the end.
        if (engine::GameObject* c = coreRef.Get()) c->localScale = {0.2f + 0.8f * std::min(1.f, t * 4), 1.f - 0.6f * t};
    });
    co_await engine::Wait(0.3);
    std::vector<engine::ParticleSystem*> puffs;
    smoke->GetComponentsInChildren(puffs, true);
    for (engine::ParticleSystem* p : puffs) p->Play();
    co_await engine::Wait(1.4);
    // This comes 1.7 s after launch, so the 1.1 s trail fade has finished.
    engine::Destroy(self);
}

}  // namespace GamePlay

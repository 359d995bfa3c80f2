/*
 * Breathes the object's scale between 0.93 and 1.07 while its Button is interactable, and resets
 * scale and clock while it is not.
 */
#include "game/gameplay/RewardBoxPulse.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/ParticleSystem.h"

namespace GamePlay {

void RewardBoxPulse::Update() {
    engine::GameObject& o = gameObject();
    const auto* button = o.GetComponent<engine::Button>();
    if (!button || !button->interactable()) {
        o.localScale = {1, 1};
        _time = 0;
        // The first stars come 0.6 s after the button is enabled, later ones at least 1.8 s apart.
        _nextStars = 0.6f;
        return;
    }
    _time += engine::World::Get().deltaTime();
    const float s = 1.f + 0.07f * std::sin(_time * 6.2831853f / 1.1f);
    o.localScale = {s, s};
    if (_time >= _nextStars) {
        _nextStars = _time + 1.8f;
        if (stars) stars->Play();
    }
}

}  // namespace GamePlay

/*
 * Animates a number from 0 to the stored best score, using _time since OnEnable as the single
 * clock. OnEnable resets the clock and both flags, so each showing plays the bursts again; Update
 * derives the count, the scale and the star's pulse from that time.
 */
#include "game/gameplay/ShowBestScore.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "game/persistence/Spp.h"

namespace GamePlay {
namespace {
void PlayAll(const std::vector<engine::Ref<engine::ParticleSystem>>& bursts) {
    for (const auto& b : bursts)
        if (b) b->Play();
}
}  // namespace

void ShowBestScore::ShowValue(int value) {
    if (auto* t = gameObject().GetComponent<engine::Text>()) t->text = std::to_string(value);
}

void ShowBestScore::OnEnable() {
    _time = 0;
    _opened = false;
    _landed = false;
    gameObject().localScale = {1, 1};
    ShowValue(0);
}

void ShowBestScore::Update() {
    const int best = spp ? spp->GetScore() : 0;
    _time += engine::World::Get().deltaTime();
    // Due at 0.1 s; the flag keeps it to one burst per showing.
    if (!_opened && _time >= kDelay * 0.5f) {
        _opened = true;
        PlayAll(openBursts);
    }
    const float k = std::clamp((_time - kDelay) / kCount, 0.f, 1.f);
    // Cubic ease-out: halfway, k = 0.5 gives 0.875, so a best of 200 already shows 175.
    const float eased = 1 - (1 - k) * (1 - k) * (1 - k);
    ShowValue(k >= 1 ? best : static_cast<int>(std::lround(static_cast<double>(best) * eased)));
    if (k >= 1 && !_landed) {
        _landed = true;
        PlayAll(landBursts);
    }
    // The number jumps once when it lands; the star breathes all along.
    const float sinceLanding = _time - kDelay - kCount;
    // Half a sine over kJump: 0 at landing, 1 after 0.15 s, back to 0 at 0.3 s.
    const float jump = sinceLanding >= 0 && sinceLanding < kJump ? std::sin(sinceLanding / kJump * 3.1415927f) : 0.f;
    gameObject().localScale = {1 + 0.22f * jump, 1 + 0.22f * jump};
    if (engine::GameObject* s = star.Get()) {
        const float b = 1 + 0.06f * std::sin(_time * 6.2831853f / 1.1f) + 0.12f * jump;
        s->localScale = {b, b};
    }
}

}  // namespace GamePlay

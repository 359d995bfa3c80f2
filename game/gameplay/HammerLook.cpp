#include "game/gameplay/HammerLook.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/gameplay/Dice.h"
#include "game/gameplay/GameManager.h"

namespace GamePlay {
namespace {
constexpr float kTwoPi = 6.2831853f;
constexpr float kBeat = 0.9f;  // one breath of the marks, in seconds
}  // namespace

void HammerTargetMark::Update() {
    const auto* die = gameObject().GetComponent<Dice>();
    engine::Image* mark = brackets.Get();
    if (!die || !mark) return;
    engine::GameObject* overlay = die->gobChakosh.Get();
    if (!die->IsChakoshActive()) {
        if (_shown) {
            // The struck die's blow clip drives its hammer from here on; any other die
            // puts its hammer back upright for the next time.
            mark->color.a = 0;
            mark->gameObject().localScale = {1, 1};
            if (overlay && !die->IsLeaving()) overlay->localRotation = 0;
            _shown = false;
        }
        return;
    }
    if (!_shown) _time = 0;
    _shown = true;
    _time += engine::World::Get().deltaTime();
    const float wave = std::sin(_time * kTwoPi / kBeat);
    const float s = 1.03f + 0.045f * wave;
    mark->gameObject().localScale = {s, s};
    mark->color.a = 0.8f + 0.2f * wave;
    // The hammer leans towards the die and back, a tap in the air.
    if (overlay) overlay->localRotation = 9.f * std::max(0.f, wave);
}

void HammerModeLook::Update() {
    GameManager* gm = game.Get();
    const bool on = gm && gm->HammerArmed();
    if (engine::GameObject* h = hint.Get(); h && h->activeSelf() != on) h->SetActive(on);
    if (!on) {
        if (_on) {
            if (glow) glow->color.a = 0;
            if (brackets) brackets->color.a = 0;
            // The button's own look again: the tint that its state gives it.
            if (button) button->SetInteractable(button->interactable());
        }
        _on = false;
        return;
    }
    if (!_on) _time = 0;
    _on = true;
    _time += engine::World::Get().deltaTime();
    const float wave = std::sin(_time * kTwoPi / kBeat);
    if (glow) {
        glow->color.a = 0.8f + 0.2f * wave;
        const float s = 1.f + 0.1f * wave;
        glow->gameObject().localScale = {s, s};
    }
    if (brackets) {
        brackets->color.a = 0.85f + 0.15f * wave;
        const float s = 1.02f + 0.03f * wave;
        brackets->gameObject().localScale = {s, s};
    }
    // In use, not out of reach: the face keeps its colours while the hammer is ready.
    if (button && button->targetGraphic) button->targetGraphic->tint = engine::Color::White();
}

}  // namespace GamePlay

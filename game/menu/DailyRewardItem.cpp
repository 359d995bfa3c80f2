/*
 * Switches a day cell between its three looks by showing at most one of its two state groups and
 * playing or stopping the header's clip. Unset references are skipped, but the look is recorded
 * either way.
 */
#include "game/menu/DailyRewardItem.h"

#include "engine/GameObject.h"
#include "engine/ui/Animator.h"

namespace Menu {
namespace {

void SetShown(const engine::ObjectRef& object, bool shown) {
    if (auto* o = object.Get()) o->SetActive(shown);
}

}  // namespace

void DailyRewardItem::StillHeader() {
    engine::Image* header = imgHeader.Get();
    if (!header) return;
    if (auto* anim = header->gameObject().GetComponent<engine::Animator>()) anim->Stop();
    // The clip writes colour and scale as it runs, so stopping it midway could leave the header
    // golden and enlarged.
    header->color = engine::Color::White();
    header->gameObject().localScale = {1, 1};
}

void DailyRewardItem::SetActive() {
    SetShown(gobActive, true);
    SetShown(gobDeActive, false);
    if (engine::Image* header = imgHeader.Get())
        if (auto* anim = header->gameObject().GetComponent<engine::Animator>()) anim->Play(kHeaderClip);
    _look = Look::Active;
}

void DailyRewardItem::SetDeActive() {
    SetShown(gobActive, false);
    SetShown(gobDeActive, true);
    StillHeader();
    _look = Look::DeActive;
}

void DailyRewardItem::SetDefault() {
    SetShown(gobActive, false);
    SetShown(gobDeActive, false);
    StillHeader();
    _look = Look::Default;
}

}  // namespace Menu

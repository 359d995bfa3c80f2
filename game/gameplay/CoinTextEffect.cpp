/*
 * Starts the text's growth and rise on creation and schedules its removal for when the rise ends.
 */
#include "game/gameplay/CoinTextEffect.h"

#include "engine/GameObject.h"
#include "engine/Tween.h"

namespace GamePlay {

void CoinTextEffect::OnCreated() {
    engine::GameObject& o = gameObject();
    engine::ScaleTo(o, 2.f, 1.f);
    engine::MoveBy(o, {0, 0.85f}, 1.5f).SetEase(engine::Ease::Linear);
    engine::Destroy(o, 1.5);
}

}  // namespace GamePlay

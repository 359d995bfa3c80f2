/*
 * Copies the parent Image's tint to this object's own Image and Text, where present. Without a
 * parent or a parent Image the tints are left alone.
 */
#include "game/gameplay/TintFollower.h"

#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace GamePlay {

void TintFollower::Update() {
    engine::GameObject* parent = gameObject().parent();
    auto* face = parent ? parent->GetComponent<engine::Image>() : nullptr;
    if (!face) return;
    if (auto* img = gameObject().GetComponent<engine::Image>()) img->tint = face->tint;
    if (auto* txt = gameObject().GetComponent<engine::Text>()) txt->tint = face->tint;
}

}  // namespace GamePlay

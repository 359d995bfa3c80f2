/*
 * Shows a picture at a given point, growing it by a tween while a repeating step lowers its alpha,
 * then destroys the object.
 */
#include "game/gameplay/AmazingTextEffect.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Tween.h"
#include "engine/ui/Image.h"

namespace GamePlay {

void AmazingTextEffect::OnCreated() { sprite = gameObject().GetComponentInChildren<engine::Image>(true); }

void AmazingTextEffect::StartAnim(engine::Vec2 position) {
    engine::GameObject& o = gameObject();
    o.SetPosition(position);
    o.SetAsLastSibling();
    engine::ScaleTo(o, 1.5f, 1.5f);
    _alpha = 1.48f;
    if (sprite) sprite->color = engine::Color(1, 1, 1, std::min(_alpha, 1.f));
    InvokeRepeating("FadeStep", 0.02, 0.02, [this] { FadeStep(); });
}

// From 1.48, about 24 steps of 0.02 pass before the picture starts to fade, and about 50 more
// until it is gone.
void AmazingTextEffect::FadeStep() {
    if (_alpha <= 0) {
        CancelInvoke("FadeStep");
        engine::Destroy(gameObject());
        return;
    }
    _alpha -= 0.02f;
    if (sprite) sprite->color = engine::Color(1, 1, 1, std::clamp(_alpha, 0.f, 1.f));
}

}  // namespace GamePlay

#pragma once
// A praise picture ("Nice!", "Bravo!", "Amazing!") over the square of a merge: it grows
// to 1.5 times its size over 1.5 s, holds, then fades and removes itself.
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class Image;
}

namespace GamePlay {

class AmazingTextEffect : public engine::Component {
public:
    engine::Ref<engine::Image> sprite;  // the picture (the object's or a child's image), taken when made

    void OnCreated() override;
    void StartAnim(engine::Vec2 position);

private:
    void FadeStep();
    // Starts above 1 so the picture stays opaque a while before fading; the image shows
    // at most full opacity.
    float _alpha = 1.48f;
};

}  // namespace GamePlay

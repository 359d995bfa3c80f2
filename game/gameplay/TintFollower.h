#pragma once
// On an icon inside a button: takes the button face's tint (pressed, disabled) each
// frame, so a disabled tool greys out as a whole.
#include "engine/Component.h"

namespace GamePlay {

class TintFollower : public engine::Component {
public:
    void Update() override;
};

}  // namespace GamePlay

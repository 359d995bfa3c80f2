#pragma once
// An image that shows the 7 of the active theme (the last-merge-level die of the reward
// choice and of its bubble), taken each time the object is shown.
#include "engine/Component.h"

namespace GamePlay {

class ActiveThemeFace : public engine::Component {
public:
    void OnEnable() override;
};

}  // namespace GamePlay

#pragma once
// An image that shows the 7 of the active theme (the last-merge-level die of the reward
// choice and of its bubble), taken each time the object is shown.
#include "engine/Component.h"

namespace SPP {
class Spp;
}

namespace GamePlay {

class ActiveThemeFace : public engine::Component {
public:
    SPP::Spp* spp = nullptr;  // the store of the active theme, set by the builder

    void OnEnable() override;
};

}  // namespace GamePlay

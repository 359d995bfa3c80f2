#pragma once
// Removes its own object destroyTime seconds (game time) after the object starts.
#include "engine/Component.h"

namespace Services {

class DestroyAfter : public engine::Component {
public:
    DestroyAfter() = default;
    explicit DestroyAfter(float seconds) : destroyTime(seconds) {}

    float destroyTime = 1;

    void Start() override;
};

}  // namespace Services

#pragma once
// A gentle breathing scale on an idle object (the play button), so the eye finds it.
#include "engine/Component.h"

namespace Menu {

class Pulse : public engine::Component {
public:
    float amplitude = 0.04f;  // relative scale
    float period = 1.6f;      // seconds per breath

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    double _start = 0;
};

}  // namespace Menu

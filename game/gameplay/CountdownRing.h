#pragma once
// On the continue offer's ring: a radial fill that empties with the countdown (5.2 s from
// the offer's opening to its last tick) and stops where it is when the countdown stops.
#include "engine/Component.h"
#include "engine/Ref.h"

namespace GamePlay {
class LoseDialog;
}

namespace GamePlay {

class CountdownRing : public engine::Component {
public:
    static constexpr double kSeconds = 5.2;
    engine::Ref<GamePlay::LoseDialog> offer;

    void OnEnable() override;
    void Update() override;

private:
    double started_ = 0;
};

}  // namespace GamePlay

#pragma once
// On the reward box button: while the box is full (its button enabled) it breathes and
// sparkles now and then, so the player sees that it can be opened.
#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class ParticleSystem;
}

namespace GamePlay {

class RewardBoxPulse : public engine::Component {
public:
    engine::Ref<engine::ParticleSystem> stars;

    void Update() override;

private:
    float _time = 0;
    float _nextStars = 0;
};

}  // namespace GamePlay

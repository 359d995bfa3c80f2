#pragma once
// On a blast effect: the bang comes 2 s after the effect appears, when the dice fly.
#include "engine/Component.h"
#include "engine/Task.h"

namespace GamePlay {

class BombEffect : public engine::Component {
public:
    void OnCreated() override;

private:
    engine::Task Run();
};

}  // namespace GamePlay

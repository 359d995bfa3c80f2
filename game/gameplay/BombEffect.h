#pragma once
// On a blast effect: the bang comes 2 s after the effect appears, when the dice fly.
#include "engine/Component.h"
#include "engine/Task.h"

namespace Services {
class SoundManager;
}

namespace GamePlay {

class BombEffect : public engine::Component {
public:
    Services::SoundManager* sound = nullptr;  // set by the maker, before the sound is due

    void OnCreated() override;

private:
    engine::Task Run();
};

}  // namespace GamePlay

#pragma once
// On a rocket effect: the rocket's roar comes 1.8 s after the effect appears.
#include "engine/Component.h"
#include "engine/Task.h"

namespace Services {
class SoundManager;
}

namespace GamePlay {

class JetEffect : public engine::Component {
public:
    Services::SoundManager* sound = nullptr;  // set by the maker, before the sound is due

    void OnCreated() override;

private:
    engine::Task Run();
};

}  // namespace GamePlay

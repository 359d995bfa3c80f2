#pragma once
// The look of a rocket's blast: while the dice shake nothing of its own shows; as the
// rocket roars two rockets shoot from it to both ends of its line, a glowing trail
// flashes along the line (the JetBomb's smoke) and smoke puffs from every square.
#include "engine/Component.h"
#include "engine/Task.h"

namespace GamePlay {

class RocketFx : public engine::Component {
public:
    static constexpr double kLaunch = 1.8;  // the rockets leave with the roar
    bool vertical = false;

    void OnCreated() override;

private:
    engine::Task Run();
};

}  // namespace GamePlay

#pragma once
// The look of a blast: while the dice shake for 2 s nothing of its own shows; then a
// flash and a burst of sparks as they fly off, and the object removes itself.
#include "engine/Component.h"
#include "engine/Task.h"

namespace GamePlay {

class BlastFx : public engine::Component {
public:
    static constexpr double kBang = 2.0;  // when the dice fly (the bomb sound too)

    void OnCreated() override;

private:
    engine::Task Run();
};

}  // namespace GamePlay

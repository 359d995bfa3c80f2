#pragma once
// The look of a blast: a glow that swells under the shaking dice for 2 s, then a flash
// and a burst of sparks as they fly off; the object removes itself afterwards.
#include "engine/Component.h"
#include "engine/Task.h"

namespace Content {

class BlastFx : public engine::Component {
public:
    static constexpr double kBang = 2.0;  // when the dice fly (the bomb sound too)

    void OnCreated() override;

private:
    engine::Task Run();
};

}  // namespace Content

#pragma once
// On the rocket effects: the smoke trail, which lies along the rocket's whole line.
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace GamePlay {

class JetBomb : public engine::Component {
public:
    engine::ObjectRef smoke;

    // Centres the trail on a world position (the middle square of the line).
    void SetSmokePos(engine::Vec2 position);
};

}  // namespace GamePlay

#pragma once
// The hammer's hit: three particle systems, two of them coloured like the struck die in
// the active theme. The colour arrays are indexed by die number - 1 and come with the
// template.
#include <array>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class ParticleSystem;
}

namespace GamePlay {

class DestroyParticle : public engine::Component {
public:
    using Colors = std::array<engine::Color, 7>;

    engine::Ref<engine::ParticleSystem> p0;  // never recoloured
    engine::Ref<engine::ParticleSystem> p1;
    engine::Ref<engine::ParticleSystem> p2;
    Colors colors0{};
    Colors colors01{};
    Colors colors1{};

    // Colours p1 and p2 for die number `n` in the active theme and plays all three.
    void SetColor(int theme, int n);

    // The start colours of p1 and p2 for a theme and a die number.
    struct Pair {
        engine::Color p1, p2;
    };
    Pair ColorsFor(int theme, int n) const;
};

}  // namespace GamePlay

#include "game/gameplay/DestroyParticle.h"

#include <algorithm>

#include "engine/ui/ParticleSystem.h"
#include "game/persistence/Spp.h"

namespace GamePlay {

DestroyParticle::Pair DestroyParticle::ColorsFor(int theme, int n) const {
    const size_t k = static_cast<size_t>(std::clamp(n, 1, 7) - 1);
    const engine::Color white = engine::Color::White();
    if (theme % 2 == 0) return {colors0[k], colors01[k]};
    // The fantasy dice and the card themes draw each number in its colors1 shade.
    return {white, colors1[k]};
}

void DestroyParticle::SetColor(int theme, int n) {
    const Pair c = ColorsFor(theme, n);
    if (p1) p1->startColor = c.p1;
    if (p2) p2->startColor = c.p2;
    for (engine::ParticleSystem* p : {p0.Get(), p1.Get(), p2.Get()})
        if (p) p->Play();
}

}  // namespace GamePlay

/*
 * Copies a Burst description onto an engine emitter, either on an existing object or on a new node
 * that takes the same path.
 */
#include "game/gameplay/scene/GameplayParticles.h"

#include "game/ui/Kit.h"

namespace GamePlay {

engine::ParticleSystem& AddBurst(engine::GameObject& o, const Burst& burst) {
    auto& ps = o.AddComponent<engine::ParticleSystem>();
    // Each Burst field is written, so one the caller leaves out gives Burst's default, such as a
    // count of 0.
    ps.sprite = burst.sprite;
    ps.startColor = burst.color;
    ps.burstCount = burst.count;
    ps.lifetime = burst.lifetime;
    ps.speedMin = burst.speedMin;
    ps.speedMax = burst.speedMax;
    ps.sizeMin = burst.sizeMin;
    ps.sizeMax = burst.sizeMax;
    ps.gravity = burst.gravity;
    ps.spreadDegrees = burst.spreadDegrees;
    return ps;
}

engine::ParticleSystem& MakeBurst(engine::GameObject& parent, const std::string& name, engine::Vec2 at,
                                  const Burst& burst) {
    return AddBurst(Kit::MakeNode(parent, name, at), burst);
}

}  // namespace GamePlay

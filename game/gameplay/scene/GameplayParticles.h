#pragma once
// The gameplay screen's particle bursts: each one's look and motion in one place.
#include <string>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/ui/ParticleSystem.h"

namespace GamePlay {

// A burst as it is written where it is made; the sprite, colour and spread start as the
// engine's emitter does.
struct Burst {
    const char* sprite = "Sprites/UI/particle";
    engine::Color color = engine::Color::White();
    int count = 0;
    float lifetime = 0;
    float speedMin = 0, speedMax = 0;  // world units per second
    float sizeMin = 0, sizeMax = 0;    // world units
    float gravity = 0;                 // world units per second squared; negative rises
    float spreadDegrees = 360;         // around straight up
};

// Puts an emitter of `burst` on `o`.
engine::ParticleSystem& AddBurst(engine::GameObject& o, const Burst& burst);
// The same on a node of its own under `parent`, at `at` (world units).
engine::ParticleSystem& MakeBurst(engine::GameObject& parent, const std::string& name, engine::Vec2 at,
                                  const Burst& burst);

}  // namespace GamePlay

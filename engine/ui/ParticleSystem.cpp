/*
 * Play adds a burst of particles at the object's position, Advance moves and ages them, and Emit
 * turns those left into sprite commands. Positions are in world units, so particles in flight do
 * not follow the object when it moves.
 */
#include "engine/ui/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Random.h"

namespace engine {

void ParticleSystem::OnEnable() {
    if (playOnEnable) Play();
}

void ParticleSystem::Play() {
    const Vec2 origin = gameObject().position();
    const float half = spreadDegrees / 2;
    // Added to the particles still alive, so bursts can overlap.
    for (int i = 0; i < burstCount; ++i) {
        Particle p;
        // 90 degrees is straight up: a spread of 60 gives angles from 60 to 120.
        const float angle = (90.f + Random::Range(-half, half)) * 3.14159265f / 180.f;
        const float speed = Random::Range(speedMin, speedMax);
        p.pos = origin;
        p.vel = Vec2{std::cos(angle), std::sin(angle)} * speed;
        p.life = lifetime * Random::Range(0.7f, 1.f);
        p.size = Random::Range(sizeMin, sizeMax);
        p.spin = Random::Range(-360.f, 360.f);
        p.color = startColor;
        particles_.push_back(p);
    }
}

void ParticleSystem::Advance(float dt) {
    for (auto& p : particles_) {
        p.age += dt;
        p.vel.y -= gravity * dt;
        p.pos += p.vel * dt;
        p.angle += p.spin * dt;
    }
    // Spent particles go before drawing, which keeps k in Emit above zero.
    particles_.erase(
        std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.life; }),
        particles_.end());
}

void ParticleSystem::Emit(DrawList& out) const {
    for (const auto& p : particles_) {
        const float k = 1.f - p.age / p.life;
        DrawCmd cmd;
        cmd.kind = DrawCmd::Kind::Sprite;
        cmd.sprite.sprite = sprite;
        cmd.sprite.center = WorldToCanvas(p.pos);
        // Shrinks to 40% of its size, not to nothing.
        const float px = p.size * kPixelsPerUnit * (0.4f + 0.6f * k);
        cmd.sprite.size = {px, px};
        cmd.sprite.rotation = p.angle;
        Color c = p.color * color;
        // Full opacity until a third of the life is left to run out beyond k = 2/3; at k = 0.5 it
        // is 0.75.
        c.a *= std::min(1.f, k * 1.5f);
        cmd.sprite.color = c;
        out.commands.push_back(std::move(cmd));
    }
}

}  // namespace engine

#pragma once
// Bursts of small sprites for effects: each particle flies out from the object with a
// random direction and speed, falls with gravity, shrinks and fades over its lifetime.
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"

namespace engine {

class ParticleSystem : public Graphic {
public:
    ParticleSystem() {
        raycastTarget = false;
        SetKind(ComponentKind::Particles);
    }

    std::string sprite = "Sprites/UI/particle";
    Color startColor = Color::White();
    int burstCount = 20;
    float lifetime = 0.8f;
    float speedMin = 1.5f, speedMax = 4.f;  // world units per second
    float sizeMin = 0.08f, sizeMax = 0.2f;  // world units
    float gravity = 4.f;                    // world units per second squared
    float spreadDegrees = 360;              // around straight up
    bool playOnEnable = false;

    void Play();
    void Clear() { particles_.clear(); }
    bool isPlaying() const { return !particles_.empty(); }
    int aliveCount() const { return static_cast<int>(particles_.size()); }

    void OnEnable() override;
    void Advance(float dt);
    void Emit(DrawList& out) const override;

private:
    struct Particle {
        Vec2 pos, vel;
        float age = 0, life = 1, size = 0.1f, spin = 0, angle = 0;
        Color color;
    };
    std::vector<Particle> particles_;
};

}  // namespace engine

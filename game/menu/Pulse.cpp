/*
 * Scales its object along a sine wave that restarts at scale 1 on enabling.
 */
#include "game/menu/Pulse.h"

#include <cmath>
#include <numbers>

#include "engine/GameObject.h"
#include "engine/Time.h"

namespace Menu {

void Pulse::OnEnable() { _start = engine::Time::time(); }

void Pulse::OnDisable() { gameObject().localScale = {1, 1}; }

void Pulse::Update() {
    // With the defaults, 0.4 s gives t = 0.25 and the peak scale 1.04; `period` must not be 0.
    const double t = (engine::Time::time() - _start) / static_cast<double>(period);
    const float s = 1 + amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * t));
    gameObject().localScale = {s, s};
}

}  // namespace Menu

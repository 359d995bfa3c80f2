#pragma once
// The engine's random source: integers from [min, max) and reals from [min, max].
// Seedable, so a test or a replay is repeatable.
#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    static void Seed(std::uint64_t seed);
    // Uniform integer in [min, max); returns min when max <= min.
    static int Range(int min, int max);
    // Uniform real in [min, max].
    static float Range(float min, float max);
    static double Value();  // [0, 1]
    static std::mt19937_64& Generator();
};

}  // namespace engine

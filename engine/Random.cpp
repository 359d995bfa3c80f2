/*
 * Draws every number from one shared generator, created on first use and seeded from the random
 * device, so Seed restarts the sequence for all callers.
 */
#include "engine/Random.h"

namespace engine {

std::mt19937_64& Random::Generator() {
    static std::mt19937_64 gen{std::random_device{}()};
    return gen;
}

void Random::Seed(std::uint64_t seed) { Generator().seed(seed); }

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // The distribution includes both bounds, hence max - 1: Range(0, 3) gives 0, 1 or 2.
    return std::uniform_int_distribution<int>(min, max - 1)(Generator());
}

float Random::Range(float min, float max) {
    if (max <= min) return min;
    // Closed interval: scale a draw from [0, 1] rather than [0, 1).
    const double u = static_cast<double>(Generator()()) / static_cast<double>(std::mt19937_64::max());
    return static_cast<float>(min + (max - min) * u);
}

double Random::Value() { return static_cast<double>(Generator()()) / static_cast<double>(std::mt19937_64::max()); }

}  // namespace engine

#pragma once
// The random source the rules draw from, injected so a deal is repeatable: integers from
// [min, max), min when max <= min (the engine's convention, which the scene passes in).
#include <cstdint>
#include <random>

namespace Core {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual int Range(int min, int max) = 0;
};

// A seeded source of its own, for runs without the engine (tests, tools).
class SeededRandom final : public RandomSource {
public:
    explicit SeededRandom(std::uint64_t seed) : _gen(seed) {}
    int Range(int min, int max) override {
        if (max <= min) return min;
        return std::uniform_int_distribution<int>(min, max - 1)(_gen);
    }

private:
    std::mt19937_64 _gen;
};

}  // namespace Core

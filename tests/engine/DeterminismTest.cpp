// Same seed and same scripted steps give the same state: the headless runner and the
// scenario tests rely on it.
#include <cstring>

#include "EngineFixture.h"
#include "engine/Input.h"
#include "engine/Physics.h"
#include "engine/Task.h"
#include "engine/Tween.h"
#include "engine/ui/Image.h"

namespace enginetest {
namespace {
using namespace engine;

// Never returns on its own, so the task lasts until something outside ends it. The wait can be as
// short as 0.05 s while a move takes 0.2 s, so a new move may start before the last one is over.
Task Wander(GameObject* o) {
    for (;;) {
        co_await Wait(Random::Range(0.05f, 0.3f));
        MoveBy(*o, {Random::Range(-1.f, 1.f), Random::Range(-1.f, 1.f)}, 0.2f).SetEase(Ease::OutBack);
        if (Random::Range(0, 4) == 0) ShakeRotation(*o, 0.3f, 15);
    }
}

// Takes the running hash and returns the new one, so calls chain and their order changes the
// result.
std::uint64_t Mix(std::uint64_t h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;  // FNV-1a
    return h;
}

std::uint64_t StateHash() {
    std::uint64_t h = 1469598103934665603ull;
    World::Get().ForEach(
        [&](GameObject& o) {
            // Hashes the raw bytes of the floats, so two runs must agree to the last bit, not
            // within a tolerance. An array of floats has no padding that could carry stray bytes
            // into the hash.
            const float v[] = {o.localPosition.x, o.localPosition.y, o.localRotation, o.localScale.x, o.localScale.y};
            h = Mix(h, v, sizeof v);
            h = Mix(h, o.name().data(), o.name().size());
        },
        true);
    const auto f = World::Get().frame();
    return Mix(h, &f, sizeof f);
}

// A little of everything that consumes randomness or time: tasks, tweens, shakes,
// bodies, triggers, timed calls, destruction and scripted pointer input.
std::uint64_t RunScript(std::uint64_t seed) {
    World::Reset();
    Random::Seed(seed);
    for (int i = 0; i < 20; ++i) {
        GameObject& o = CreateObject("piece" + std::to_string(i));
        // Braces evaluate their elements left to right, so x is drawn before y; plain function
        // arguments would leave that order to the compiler.
        o.localPosition = {Random::Range(-2.f, 2.f), Random::Range(-4.f, 4.f)};
        o.AddComponent<Image>("", Vec2{0.5f, 0.5f});
        o.AddComponent<Collider>(Vec2{0.5f, 0.5f});
        auto& host = o.AddComponent<Host>();
        (void)host.StartCoroutine(Wander(&o));
        if (i % 3 == 0) {
            auto& body = o.AddComponent<Body>();
            body.gravityScale = Random::Range(0.f, 0.2f);
            body.AddImpulse({Random::Range(-1.f, 1.f), Random::Range(0.f, 2.f)});
        }
        if (i % 5 == 0)
            host.InvokeRepeating("Spawn", 0.1, 0.4, [&o] {
                GameObject& spark = CreateObject("spark", &o);
                spark.localPosition = {Random::Range(-0.2f, 0.2f), 0};
                Destroy(spark, Random::Range(0.1f, 0.5f));
            });
    }
    // 600 steps of 1/60 s make ten seconds with twelve gestures: in each 50 frames a press at 10,
    // a move at 20 and a release at 30.
    for (int f = 0; f < 600; ++f) {
        if (f % 50 == 10) World::Get().input().PointerDown({540, 960});
        if (f % 50 == 20) World::Get().input().PointerMove({600, 900});
        if (f % 50 == 30) World::Get().input().PointerUp({600, 900});
        World::Get().Step(kDt);
    }
    return StateHash();
}

using Determinism = EngineTest;

TEST_F(Determinism, SameSeedSameScriptSameState) {
    // Both runs share one process, so state that the first leaves behind despite the reset and the
    // seeding would show up here too.
    const std::uint64_t a = RunScript(99);
    const std::uint64_t b = RunScript(99);
    EXPECT_EQ(a, b);
    EXPECT_NE(RunScript(100), a) << "the seed matters, so the hash does see the state";
}

}  // namespace
}  // namespace enginetest

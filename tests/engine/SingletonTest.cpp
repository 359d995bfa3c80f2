// The class-wide accessor of the stand-ins' host: what it hands out after its object is
// destroyed, and the one test reset that runs what was registered.
#include "engine/Singleton.h"

#include "tests/engine/EngineFixture.h"

namespace enginetest {
namespace {

struct Remade : engine::Singleton<Remade> {
    static constexpr const char* kTypeName = "Remade";
};
struct Named : engine::Singleton<Named> {
    static constexpr const char* kTypeName = "Named";
    static constexpr const char* kObjectName = "Named Host";
};

using SingletonTest = EngineTest;

TEST_F(SingletonTest, RemakeHandsOutAnotherInstanceOnceTheObjectIsDestroyed) {
    Remade& first = Remade::Instance();
    EXPECT_EQ(&Remade::Instance(), &first);
    EXPECT_EQ(first.gameObject().name(), "Remade (Singleton)");
    EXPECT_TRUE(first.gameObject().persistent);
    EXPECT_EQ(Named::Instance().gameObject().name(), "Named Host");

    engine::Destroy(first.gameObject());  // marked now, reclaimed at the end of the frame
    EXPECT_FALSE(Remade::HasInstance());
    Remade& second = Remade::Instance();
    EXPECT_NE(second.gameObject().id(), first.gameObject().id());
    Step();
    EXPECT_EQ(Remade::Current(), &second) << "the old one's reclaiming leaves the new one alone";

    // A copy placed in the world is adopted instead of making another; an inactive one too.
    engine::World::Reset();
    engine::GameObject& placed = engine::CreateObject("placed");
    auto& own = placed.AddComponent<Remade>();
    placed.SetActive(false);
    EXPECT_EQ(&Remade::Instance(), &own);
    EXPECT_FALSE(placed.persistent);
}

TEST_F(SingletonTest, TheTestResetForgetsTheInstanceAndRunsRegisteredResets) {
    static int runs = 0;  // the registration outlives the test
    Remade::Instance();
    engine::RegisterTestReset("counter", [] { ++runs; });
    engine::RegisterTestReset("counter", [] { runs += 100; });  // a second one under the name is ignored
    const int before = runs;
    engine::ResetProcessForTests();
    EXPECT_FALSE(Remade::HasInstance());
    EXPECT_EQ(runs, before + 1);
}

}  // namespace
}  // namespace enginetest

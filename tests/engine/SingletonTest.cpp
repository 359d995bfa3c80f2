// The process-wide accessor: what each after-destroy policy hands out, and the one test
// reset that re-opens a shut accessor and drops a plain instance.
#include "engine/Singleton.h"
#include "support/Recorded.h"

#include "tests/engine/EngineFixture.h"

namespace enginetest {
namespace {

struct Remade : engine::Singleton<Remade> {
    static constexpr const char* kTypeName = "Remade";
};
struct Refused : engine::Singleton<Refused, engine::AfterDestroy::Refuse> {
    static constexpr const char* kTypeName = "Refused";
};
struct Named : engine::Singleton<Named> {
    static constexpr const char* kTypeName = "Named";
    static constexpr const char* kObjectName = "Named Host";
};
struct Plain : engine::SingleInstance<Plain> {
    static constexpr const char* kTypeName = "Plain";
    int value = 0;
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

TEST_F(SingletonTest, RefuseStaysShutAfterDestroyUntilTheTestReset) {
    Refused* first = Refused::Instance();
    ASSERT_NE(first, nullptr);
    // A stray second component going away does not end the service.
    engine::GameObject& stray = engine::CreateObject("stray");
    stray.AddComponent<Refused>();
    engine::Destroy(stray);
    Step();
    EXPECT_EQ(Refused::Instance(), first);

    engine::Destroy(first->gameObject());
    Step();
    support::Recorded().TakeLines();
    EXPECT_EQ(Refused::Instance(), nullptr);
    EXPECT_EQ(support::Recorded().TakeLines().size(), 1U) << "a warning per refused call";
    EXPECT_EQ(engine::World::Get().FindObjectOfType<Refused>(true), nullptr) << "nothing made meanwhile";

    engine::ResetProcessForTests();
    EXPECT_NE(Refused::Instance(), nullptr);
    // A torn-down world shuts it as well.
    engine::World::Reset();
    EXPECT_EQ(Refused::Instance(), nullptr);
    engine::ResetProcessForTests();
    EXPECT_NE(Refused::Instance(), nullptr);
}

TEST_F(SingletonTest, TheTestResetDropsPlainInstancesAndRunsRegisteredResets) {
    static int runs = 0;  // the registration outlives the test
    Plain::Instance().value = 7;
    engine::RegisterTestReset("counter", [] { ++runs; });
    engine::RegisterTestReset("counter", [] { runs += 100; });  // a second one under the name is ignored
    const int before = runs;
    engine::ResetProcessForTests();
    EXPECT_EQ(Plain::Instance().value, 0);
    EXPECT_EQ(runs, before + 1);
}

}  // namespace
}  // namespace enginetest

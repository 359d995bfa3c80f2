// The one test reset: the world torn down, then every registered reset run once.
#include "engine/TestReset.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "tests/engine/EngineFixture.h"

namespace enginetest {
namespace {

using TestResetTest = EngineTest;

TEST_F(TestResetTest, TearsTheWorldDownAndRunsEachRegisteredResetOnce) {
    static int runs = 0;  // the registration outlives the test
    engine::GameObject& kept = engine::CreateObject("kept");
    engine::DontDestroyOnLoad(kept);
    const engine::ObjectRef ref(&kept);
    engine::RegisterTestReset("counter", [] { ++runs; });
    engine::RegisterTestReset("counter", [] { runs += 100; });  // a second one under the name is ignored
    const int before = runs;
    engine::ResetProcessForTests();
    EXPECT_FALSE(ref) << "persistent objects go with the world";
    EXPECT_EQ(runs, before + 1);
}

}  // namespace
}  // namespace enginetest

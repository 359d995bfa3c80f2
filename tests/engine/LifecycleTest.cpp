// Lifecycle hooks: OnCreated inside AddComponent, OnEnable, Start once before the first
// Update, Update each frame, OnDisable, OnDestroy when the object is reclaimed.
#include "EngineFixture.h"

namespace enginetest {
namespace {
using namespace engine;
using Log_ = std::vector<std::string>;

using Lifecycle = EngineTest;

TEST_F(Lifecycle, HooksRunInOrderOnAnActiveObject) {
    Log_ log;
    GameObject& o = CreateObject("o");
    o.AddComponent<Recorder>(log, "r");
    // Created and enabled inside the call that added the component.
    EXPECT_EQ(log, (Log_{"r:created", "r:enable"}));
    // Start runs in the first frame, just ahead of that frame's Update, and not in the second.
    Step(2);
    EXPECT_EQ(log, (Log_{"r:created", "r:enable", "r:start", "r:update", "r:update"}));
    log.clear();

    // The frame that follows adds nothing to the log, as an inactive object gets no Update.
    o.SetActive(false);
    Step();
    o.SetActive(true);
    Step();
    EXPECT_EQ(log, (Log_{"r:disable", "r:enable", "r:update"}));  // Start ran only once
    log.clear();

    Destroy(o);
    EXPECT_EQ(log, (Log_{"r:disable"}));  // disabled at the call
    Step();
    EXPECT_EQ(log, (Log_{"r:disable", "r:destroy"}));  // destroyed at the end of the frame
}

TEST_F(Lifecycle, InactiveObjectOnlyGetsCreatedUntilActivated) {
    Log_ log;
    GameObject& o = CreateObject("o");
    o.SetActive(false);
    // Added to an inactive object, so only OnCreated runs; enabling and Start wait for the
    // activation.
    o.AddComponent<Recorder>(log, "r");
    Step(3);
    EXPECT_EQ(log, (Log_{"r:created"}));
    o.SetActive(true);
    Step();
    EXPECT_EQ(log, (Log_{"r:created", "r:enable", "r:start", "r:update"}));
}

TEST_F(Lifecycle, DeactivatingAParentReachesOnlyChildrenThatWereActive) {
    Log_ log;
    GameObject& parent = CreateObject("parent");
    GameObject& on = CreateObject("on", &parent);
    GameObject& off = CreateObject("off", &parent);
    on.AddComponent<Recorder>(log, "on");
    off.AddComponent<Recorder>(log, "off");
    off.SetActive(false);
    // Drops the hooks of the setup, including the disable that switching "off" off has just
    // caused.
    log.clear();

    // The child's own flag stays set while the parent hides it. That flag is what decides, when
    // the parent returns, that "on" is enabled again and "off" is not. No frame is stepped, so the
    // hooks run inside the SetActive calls.
    parent.SetActive(false);
    EXPECT_FALSE(on.activeInHierarchy());
    EXPECT_TRUE(on.activeSelf());
    parent.SetActive(true);
    EXPECT_EQ(log, (Log_{"on:disable", "on:enable"}));
    EXPECT_FALSE(off.activeInHierarchy());
}

TEST_F(Lifecycle, DisabledComponentSkipsUpdatesButItsObjectLives) {
    Log_ log;
    GameObject& o = CreateObject("o");
    auto& r = o.AddComponent<Recorder>(log, "r");
    log.clear();
    // Disabled before its first frame, so Start has not run yet. It is put off to the first frame
    // in which the component is enabled.
    r.SetEnabled(false);
    Step(2);
    r.SetEnabled(true);
    Step();
    EXPECT_EQ(log, (Log_{"r:disable", "r:enable", "r:start", "r:update"}));
}

TEST_F(Lifecycle, ComponentAddedDuringUpdateStartsNextFrame) {
    Log_ log;
    GameObject& o = CreateObject("o");
    auto& r = o.AddComponent<Recorder>(log, "parent");
    r.onUpdate = [&] {
        // Creates the second object only once, though this runs in every frame.
        if (world().FindAny("late")) return;
        CreateObject("late").AddComponent<Recorder>(log, "late");
    };
    Step();
    // Creation and enabling happen inside the update, but the new component gets neither Start nor
    // Update in the frame that made it.
    EXPECT_EQ(log.back(), "late:enable");
    log.clear();
    Step();
    EXPECT_EQ(log, (Log_{"parent:update", "late:start", "late:update"}));
}

TEST_F(Lifecycle, ObjectDeactivatedInStartGetsNoUpdate) {
    Log_ log;
    class SelfHiding : public Recorder {
    public:
        using Recorder::Recorder;
        // Logs first and hides afterwards, so "r:start" comes before "r:disable". The frame has to
        // look at the active state again between Start and Update.
        void Start() override {
            Recorder::Start();
            gameObject().SetActive(false);
        }
    };
    CreateObject("o").AddComponent<SelfHiding>(log, "r");
    Step(2);
    EXPECT_EQ(log, (Log_{"r:created", "r:enable", "r:start", "r:disable"}));
}

}  // namespace
}  // namespace enginetest

// Timed calls by name: Invoke, InvokeRepeating, CancelInvoke, IsInvoking.
#include "EngineFixture.h"
#include "engine/Time.h"

namespace enginetest {
namespace {
using namespace engine;
using Frames = std::vector<std::int64_t>;
using Lines = std::vector<std::string>;

using Invokes = EngineTest;

TEST_F(Invokes, InvokeFiresOnceAtTheFirstFrameThatReachedItsDelay) {
    Frames frames;
    auto& host = CreateObject("host").AddComponent<Host>();
    // Half a second falls on frame 30, as the default step is a sixtieth of a second. The other
    // thirty frames show that it does not fire again.
    host.Invoke("Go", 0.5, [&] { frames.push_back(Time::frameCount()); });
    EXPECT_TRUE(host.IsInvoking("Go"));
    // Without a name it asks whether any call of this component is pending.
    EXPECT_TRUE(host.IsInvoking());
    EXPECT_FALSE(host.IsInvoking("Other"));
    Step(60);
    EXPECT_EQ(frames, (Frames{30}));
    EXPECT_FALSE(host.IsInvoking("Go"));
}

TEST_F(Invokes, ZeroDelayWaitsForTheNextFrame) {
    Frames frames;
    Lines log;
    auto& r = CreateObject("o").AddComponent<Recorder>(log, "r");
    r.onUpdate = [&] {
        // Already due when scheduled in frame 3, yet it must wait for frame 4. The frame check
        // keeps it from being scheduled again in every update.
        if (Time::frameCount() == 3) r.Invoke("Now", 0, [&] { frames.push_back(Time::frameCount()); });
    };
    Step(5);
    EXPECT_EQ(frames, (Frames{4}));
}

TEST_F(Invokes, RepeatingCallsFireEveryPeriodUntilCancelled) {
    Frames frames;
    auto& host = CreateObject("host").AddComponent<Host>();
    // The first call comes after 0.1 s, frame 6, and the rest every 0.2 s, 12 frames apart. The
    // sixth would fall on frame 66, after the cancel.
    host.InvokeRepeating("Tick", 0.1, 0.2, [&] { frames.push_back(Time::frameCount()); });
    Step(60);
    EXPECT_EQ(frames, (Frames{6, 18, 30, 42, 54}));
    host.CancelInvoke("Tick");
    EXPECT_FALSE(host.IsInvoking("Tick"));
    Step(60);
    EXPECT_EQ(frames.size(), 5u);
}

TEST_F(Invokes, CancelByNameLeavesOtherNamesAndOtherComponents) {
    Lines fired;
    GameObject& o = CreateObject("o");
    auto& a = o.AddComponent<Host>();
    // A second component of the same type on the same object: names belong to the component, so
    // both may use "X" without clashing.
    auto& b = o.AddComponent<Host>();
    a.Invoke("X", 0.1, [&] { fired.push_back("a.X"); });
    a.Invoke("Y", 0.1, [&] { fired.push_back("a.Y"); });
    b.Invoke("X", 0.1, [&] { fired.push_back("b.X"); });
    a.CancelInvoke("X");
    Step(10);
    EXPECT_EQ(fired, (Lines{"a.Y", "b.X"}));

    fired.clear();
    a.Invoke("X", 0.1, [&] { fired.push_back("a.X"); });
    // The cancel without a name has to remove one-off and repeating calls alike.
    a.InvokeRepeating("Y", 0.1, 0.1, [&] { fired.push_back("a.Y"); });
    a.CancelInvoke();  // every name of this component
    EXPECT_FALSE(a.IsInvoking());
    Step(10);
    EXPECT_TRUE(fired.empty());
}

TEST_F(Invokes, DueCallsRunInDueOrderThenSchedulingOrder) {
    Lines fired;
    auto& host = CreateObject("host").AddComponent<Host>();
    host.Invoke("late", 0.05, [&] { fired.push_back("late"); });
    host.Invoke("early", 0.02, [&] { fired.push_back("early"); });
    host.Invoke("tie1", 0.03, [&] { fired.push_back("tie1"); });
    host.Invoke("tie2", 0.03, [&] { fired.push_back("tie2"); });
    // Runs a single frame of 0.1 s, longer than the longest delay of 0.05. The calls must be
    // sorted by due time, and the two at 0.03 keep the order in which they were scheduled.
    Step(1, 0.1);  // all due in one long frame
    EXPECT_EQ(fired, (Lines{"early", "tie1", "tie2", "late"}));
}

TEST_F(Invokes, CancellingFromInsideACall) {
    Lines fired;
    auto& host = CreateObject("host").AddComponent<Host>();
    // A repeating call that cancels itself fires once.
    host.InvokeRepeating("Self", 0.1, 0.1, [&] {
        fired.push_back("self");
        // Cancels the call that is running, so the repeat due at 0.2 s must not be queued
        // afterwards.
        host.CancelInvoke("Self");
    });
    // A call that cancels another one due in the same frame stops it.
    host.Invoke("First", 0.2, [&] {
        fired.push_back("first");
        // Both are due at 0.2 s and First was scheduled earlier, so it runs first. Second is
        // already due at this point, so a cancel must also reach calls waiting in the current
        // frame.
        host.CancelInvoke("Second");
    });
    host.Invoke("Second", 0.2, [&] { fired.push_back("second"); });
    // A call that schedules itself again fires in a later frame, not this one.
    int again = 0;
    // The function refers to itself and to again by reference, so both must live until the last
    // call has run.
    std::function<void()> reschedule = [&] {
        fired.push_back("again");
        // Schedules itself after the first and second run and stops at the third. With a start at
        // 0.3 s the runs fall on frames 18, 19 and 20.
        if (++again < 3) host.Invoke("Again", 0, reschedule);
    };
    host.Invoke("Again", 0.3, reschedule);
    Step(30);
    EXPECT_EQ(fired, (Lines{"self", "first", "again", "again", "again"}));
    EXPECT_FALSE(host.IsInvoking());
}

TEST_F(Invokes, SurviveDeactivationEndWithDestruction) {
    Lines fired;
    GameObject& o = CreateObject("o");
    auto& host = o.AddComponent<Host>();
    host.Invoke("WhileHidden", 0.1, [&] { fired.push_back("hidden"); });
    host.InvokeRepeating("Gone", 0.2, 0.1, [&] { fired.push_back("gone"); });
    // Only updates stop with deactivation; the timer goes on and fires at frame 6 on the hidden
    // object.
    o.SetActive(false);
    Step(6);
    EXPECT_EQ(fired, (Lines{"hidden"}));
    // Frame 6 has passed and "Gone" is first due at frame 12, so destruction drops it before it
    // ever fires.
    Destroy(o);
    Step(30);
    EXPECT_EQ(fired, (Lines{"hidden"}));
}

}  // namespace
}  // namespace enginetest

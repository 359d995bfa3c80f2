// Coroutine tasks. Frame numbering: World::frame() is 0 before the first Step and each
// Step increments it first, so "started at frame 0" means started before any Step, and
// a task resuming "in frame 30" resumes inside the 30th Step (time 30/60 s).
// Rounding: a wait of d begun at game time t resumes in the first frame whose time is
// >= t + d - 1e-6, and never in the frame in which the wait began.
#include <stdexcept>

#include "EngineFixture.h"
#include "engine/Task.h"
#include "engine/TaskScheduler.h"
#include "engine/Time.h"
#include "support/Recorded.h"

namespace enginetest {
namespace {
using namespace engine;
using Frames = std::vector<std::int64_t>;
using Lines = std::vector<std::string>;

// Counts the end of a coroutine's locals, which shows when its frame is destroyed, whether it
// finished or was stopped. The counter must outlive the task.
struct Guard {
    int* destructed;
    ~Guard() { ++*destructed; }
};

// Notes the frame at the start and after each wait; the second wait counts from the moment the
// first one resumed.
Task WaitHalfThenThreeTenths(Frames* frames) {
    frames->push_back(Time::frameCount());
    co_await Wait(0.5);
    frames->push_back(Time::frameCount());
    co_await Wait(0.3);
    frames->push_back(Time::frameCount());
}

Task WaitOnce(double seconds, Frames* frames) {
    co_await Wait(seconds);
    frames->push_back(Time::frameCount());
}

// Never returns by itself, so its guard can only be counted when something from outside ends the
// task.
Task Forever(Frames* frames, int* destructed) {
    Guard g{destructed};
    for (;;) {
        frames->push_back(Time::frameCount());
        co_await NextFrame();
    }
}

// Only the pointer to the tag is kept across the wait, so the text has to outlive the task; the
// tests pass literals.
Task Tagged(const char* tag, double seconds, Lines* lines) {
    co_await Wait(seconds);
    lines->push_back(tag);
}

using Tasks = EngineTest;

TEST_F(Tasks, BarOfDoneHalfThenThreeTenthsResumeInFrames30And48) {
    Frames frames;
    auto& host = CreateObject("host").AddComponent<Host>();
    TaskHandle h = host.StartCoroutine(WaitHalfThenThreeTenths(&frames));
    EXPECT_EQ(frames, (Frames{0})) << "the first step runs inside StartCoroutine";
    EXPECT_TRUE(h.IsRunning());
    Step(60);
    // The first wait ends at 30/60 = 0.5 s. The second begins there and ends at 0.8 s, which is
    // 48/60.
    EXPECT_EQ(frames, (Frames{0, 30, 48}));
    EXPECT_FALSE(h.IsRunning());
}

// The length of a frame, the wait asked for, both in seconds, and the frame in which the task must
// resume.
struct RoundingCase {
    double dt;
    double wait;
    std::int64_t frame;
};

class WaitRounding : public EngineTest, public ::testing::WithParamInterface<RoundingCase> {};

TEST_P(WaitRounding, ResumesAtFirstFrameWhoseTimeReachedTheEnd) {
    const RoundingCase c = GetParam();
    Frames frames;
    auto& host = CreateObject("host").AddComponent<Host>();
    (void)host.StartCoroutine(WaitOnce(c.wait, &frames));
    // Stops at the first resume. The limit of 200 frames lies above the longest case, 120, and
    // turns a task that never resumes into a failure instead of an endless loop.
    for (int i = 0; i < 200 && frames.empty(); ++i) Step(1, c.dt);
    EXPECT_EQ(frames, (Frames{c.frame}));
}

// At 1/60 a frame ends at 0.01667 s: a wait of 0.0166 is over in frame 1, while 0.017 has to go on
// to frame 2. At 0.1 a wait of 0.25 is not over at 0.2 and resumes in frame 3. Waits of exact
// multiples, such as 0.1 at 1/60, rely on the small tolerance when summed times fall just short.
INSTANTIATE_TEST_SUITE_P(Table, WaitRounding,
                         ::testing::Values(RoundingCase{1.0 / 60, 0.0, 1},  // never in the same frame
                                           RoundingCase{1.0 / 60, 1.0 / 60, 1}, RoundingCase{1.0 / 60, 0.0166, 1},
                                           RoundingCase{1.0 / 60, 0.017, 2}, RoundingCase{1.0 / 60, 0.1, 6},
                                           RoundingCase{1.0 / 60, 2.0, 120}, RoundingCase{1.0 / 30, 0.05, 2},
                                           RoundingCase{0.1, 0.25, 3}, RoundingCase{0.1, 0.3, 3}));

// The wait of zero is already due when Update of frame 5 begins it, yet the task must be left
// until frame 6.
TEST_F(Tasks, WaitBegunInUpdateNeverResumesInThatFrame) {
    Frames frames;
    Lines log;
    auto& r = CreateObject("o").AddComponent<Recorder>(log, "r");
    r.onUpdate = [&] {
        if (Time::frameCount() == 5) (void)r.StartCoroutine(WaitOnce(0, &frames));
    };
    Step(10);
    EXPECT_EQ(frames, (Frames{6}));
}

TEST_F(Tasks, TasksInterleaveOnlyAtTheirWaitsInDueOrder) {
    Lines lines;
    auto& host = CreateObject("host").AddComponent<Host>();
    (void)host.StartCoroutine(Tagged("slow", 0.2, &lines));
    (void)host.StartCoroutine(Tagged("fast", 0.1, &lines));
    (void)host.StartCoroutine(Tagged("fast-too", 0.1, &lines));
    Step(20);
    // The two waits of 0.1 fall due in frame 6 and keep the order in which they were started; the
    // wait of 0.2 was started first but comes last, in frame 12.
    EXPECT_EQ(lines, (Lines{"fast", "fast-too", "slow"}));
}

Task Child(Lines* lines, int* destructed) {
    Guard g{destructed};
    lines->push_back("child begins " + std::to_string(Time::frameCount()));
    co_await Wait(0.1);
    lines->push_back("child ends " + std::to_string(Time::frameCount()));
}

// Shares one counter with its child, so a count of 2 means that both frames are gone.
Task Parent(Lines* lines, int* destructed) {
    Guard g{destructed};
    lines->push_back("parent begins");
    // Awaiting a task runs it at once up to its own first wait, and the parent goes on in the same
    // frame in which the child ends.
    co_await Child(lines, destructed);
    lines->push_back("parent after child " + std::to_string(Time::frameCount()));
    co_await NextFrame();
    lines->push_back("parent ends " + std::to_string(Time::frameCount()));
}

TEST_F(Tasks, NestedTaskRunsToItsEndBeforeTheParentGoesOn) {
    Lines lines;
    int destructed = 0;
    auto& host = CreateObject("host").AddComponent<Host>();
    TaskHandle h = host.StartCoroutine(Parent(&lines, &destructed));
    EXPECT_EQ(lines, (Lines{"parent begins", "child begins 0"}));
    Step(10);
    // The child waits from 0 to 6/60 = 0.1 s, the parent follows within frame 6, and its NextFrame
    // then resumes in frame 7.
    EXPECT_EQ(lines,
              (Lines{"parent begins", "child begins 0", "child ends 6", "parent after child 6", "parent ends 7"}));
    EXPECT_EQ(destructed, 2);
    EXPECT_FALSE(h);
}

TEST_F(Tasks, StopThroughTheHandleEndsNestedFramesToo) {
    Lines lines;
    int destructed = 0;
    auto& host = CreateObject("host").AddComponent<Host>();
    TaskHandle h = host.StartCoroutine(Parent(&lines, &destructed));
    // The child's wait is due in frame 6, so after two frames both are suspended: the child in its
    // wait, the parent on the child.
    Step(2);
    h.Stop();
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(destructed, 2) << "the child's and the parent's locals are destroyed at Stop";
    Step(20);
    EXPECT_EQ(lines, (Lines{"parent begins", "child begins 0"}));
    h.Stop();  // stopping again is harmless
}

TEST_F(Tasks, EndsWithDeactivationOfItsObjectOrAParent) {
    for (const bool viaParent : {false, true}) {
        SCOPED_TRACE(viaParent ? "via parent" : "own object");
        // Also sets the frame count back, so both passes expect the same numbers. Objects of the
        // pass before must not be used after it.
        World::Reset();
        Frames frames;
        int destructed = 0;
        GameObject& parent = CreateObject("parent");
        GameObject& o = CreateObject("o", &parent);
        auto& host = o.AddComponent<Host>();
        TaskHandle h = host.StartCoroutine(Forever(&frames, &destructed));
        Step(3);
        (viaParent ? parent : o).SetActive(false);
        EXPECT_FALSE(h.IsRunning());
        EXPECT_EQ(destructed, 1);
        (viaParent ? parent : o).SetActive(true);
        Step(3);
        // Activating the object again does not bring the task back: nothing is noted after frame
        // 3.
        EXPECT_EQ(frames, (Frames{0, 1, 2, 3}));
        // The object is active at this point, so it is the empty task that yields a handle with
        // nothing running.
        EXPECT_FALSE(host.StartCoroutine(Task{}).IsRunning());
    }
}

TEST_F(Tasks, EndsWithDestructionOfItsObject) {
    Frames frames;
    int destructed = 0;
    GameObject& o = CreateObject("o");
    TaskHandle h = o.AddComponent<Host>().StartCoroutine(Forever(&frames, &destructed));
    Step(2);
    Destroy(o);
    // The task ends inside Destroy, before another Step, although the object itself is reclaimed
    // only at the end of a frame.
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(destructed, 1);
    Step(3);
    EXPECT_EQ(frames, (Frames{0, 1, 2}));
}

TEST_F(Tasks, InactiveObjectCannotStartATask) {
    Frames frames;
    int destructed = 0;
    GameObject& o = CreateObject("o");
    auto& host = o.AddComponent<Host>();
    o.SetActive(false);
    // The refused task is dropped before its first line, so its guard is never made and there is
    // nothing to count.
    TaskHandle h = host.StartCoroutine(Forever(&frames, &destructed));
    EXPECT_FALSE(h);
    EXPECT_TRUE(frames.empty());
    EXPECT_EQ(destructed, 0) << "the unstarted body never ran";
}

Task DestroysItsOwnObject(GameObject* self, Lines* lines) {
    lines->push_back("begins");
    co_await NextFrame();
    // Destroying the object ends its tasks, but this one is executing right now, so its frame has
    // to last until it suspends at the next wait.
    Destroy(*self);
    // Still inside this step: the object's memory lasts until the end of the frame.
    lines->push_back("after destroy, object " + self->name() + (self->destroyed() ? " is gone" : " lives"));
    co_await Wait(0.1);
    lines->push_back("never");
}

TEST_F(Tasks, TaskDestroyingItsOwnObjectContinuesToItsNextWaitThenEnds) {
    Lines lines;
    GameObject& o = CreateObject("self");
    TaskHandle h = o.AddComponent<Host>().StartCoroutine(DestroysItsOwnObject(&o, &lines));
    Step();
    EXPECT_FALSE(h.IsRunning());
    Step(20);
    EXPECT_EQ(lines, (Lines{"begins", "after destroy, object self is gone"}));
    // The scheduler must not hold on to a task that ended itself in the middle of its own step.
    EXPECT_EQ(world().tasks().runningCount(), 0);
}

// Takes a pointer to the handle because the other task is started after this one; the handle is
// read only when the wait is over.
Task StopsOther(TaskHandle* other, Lines* lines) {
    co_await Wait(0.1);
    lines->push_back("stopper");
    other->Stop();
}

TEST_F(Tasks, TaskStoppedByAnotherDueInTheSameFrameDoesNotResume) {
    Lines lines;
    auto& host = CreateObject("host").AddComponent<Host>();
    TaskHandle victim;
    (void)host.StartCoroutine(StopsOther(&victim, &lines));
    // Both waits fall due in frame 6 and the stopper was started first, so it runs first and the
    // victim is stopped while already due.
    victim = host.StartCoroutine(Tagged("victim", 0.1, &lines));
    Step(10);
    EXPECT_EQ(lines, (Lines{"stopper"}));
}

TEST_F(Tasks, StopAllCoroutinesEndsOnlyThatComponentsTasks) {
    Frames a, b;
    int destructed = 0;
    GameObject& o = CreateObject("o");
    auto& first = o.AddComponent<Host>();
    // Two components on one object, which shows that tasks belong to the component that started
    // them and not to the object.
    auto& second = o.AddComponent<Host>();
    (void)first.StartCoroutine(Forever(&a, &destructed));
    TaskHandle kept = second.StartCoroutine(Forever(&b, &destructed));
    first.StopAllCoroutines();
    Step(2);
    EXPECT_EQ(a, (Frames{0}));
    EXPECT_EQ(b, (Frames{0, 1, 2}));
    EXPECT_TRUE(kept);
}

// Waits a frame before throwing, so the exception arises while Step resumes the task and not
// inside StartCoroutine.
Task Throws(Lines* lines) {
    lines->push_back("throws");
    co_await NextFrame();
    throw std::runtime_error("boom");
}

Task AwaitsThrower(Lines* lines) {
    co_await Throws(lines);
    lines->push_back("after a failed child");
}

TEST_F(Tasks, FailingTaskIsLoggedAndEndsItsParentToo) {
    Lines lines;
    auto& host = CreateObject("host").AddComponent<Host>();
    TaskHandle h = host.StartCoroutine(AwaitsThrower(&lines));
    Step(3);
    EXPECT_FALSE(h);
    // The failure passes through the co_await in the parent, whose next line therefore never runs;
    // it must not escape from Step either, or the test would end there.
    EXPECT_EQ(lines, (Lines{"throws"}));
    // Takes the recorded log lines; the last of them must carry the exception's own text.
    const auto logged = support::Recorded().TakeLines();
    ASSERT_FALSE(logged.empty());
    EXPECT_NE(logged.back().find("boom"), std::string::npos);
}

}  // namespace
}  // namespace enginetest

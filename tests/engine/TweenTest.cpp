// Tweens: move to and by, scale to, rotate by, shakes that return to the start, easing
// endpoints, completion callbacks, and death with their object.
#include <cmath>

#include "EngineFixture.h"
#include "engine/Tween.h"

namespace enginetest {
namespace {
using namespace engine;

using Tweens = EngineTest;

// After 30 of 60 steps a linear move is halfway: x from 1 to 3 is at 2, y from 1 to -1 is at 0.
// The last 30 steps check that a finished tween does not call back again.
TEST_F(Tweens, MoveToReachesTheTargetAndCompletesOnce) {
    GameObject& o = CreateObject("o");
    o.localPosition = {1, 1};
    int completed = 0;
    TweenRef t = MoveTo(o, {3, -1}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    Step(30);
    EXPECT_NEAR(o.position().x, 2, 1e-3);
    EXPECT_NEAR(o.position().y, 0, 1e-3);
    EXPECT_TRUE(t.IsActive());
    EXPECT_EQ(completed, 0);
    Step(30);
    EXPECT_FLOAT_EQ(o.position().x, 3);
    EXPECT_FLOAT_EQ(o.position().y, -1);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(t.IsActive());
    Step(30);
    EXPECT_EQ(completed, 1);
}

// The start is read when the delay runs out, not when the tween is made. The parent's 10 plus the
// new local x of 2 gives 12; a start taken at creation would give 11. The delay fills frames 1 to
// 30 and the move the next 30.
TEST_F(Tweens, MoveByStartsFromThePositionWhenItBegins) {
    GameObject& parent = CreateObject("parent");
    parent.localPosition = {10, 0};
    GameObject& o = CreateObject("o", &parent);
    o.localPosition = {1, 0};
    MoveBy(o, {0, 2}, 0.5f).SetDelay(0.5f);
    o.localPosition = {2, 0};  // moved before the delay ends: the tween starts from here
    Step(30);
    EXPECT_FLOAT_EQ(o.position().x, 12);
    EXPECT_FLOAT_EQ(o.position().y, 0);
    Step(30);
    EXPECT_FLOAT_EQ(o.position().x, 12);
    EXPECT_FLOAT_EQ(o.position().y, 2);
}

// 0.3 s is 18 steps. Easing shapes the way but not the end, so the rotation lands on 10 + 90 =
// 100.
TEST_F(Tweens, ScaleToAndRotateByLandExactly) {
    GameObject& o = CreateObject("o");
    o.localRotation = 10;
    ScaleTo(o, 1.5f, 0.3f);
    RotateBy(o, 90, 0.3f).SetEase(Ease::InOutCubic);
    Step(18);
    EXPECT_FLOAT_EQ(o.localScale.x, 1.5f);
    EXPECT_FLOAT_EQ(o.localScale.y, 1.5f);
    EXPECT_FLOAT_EQ(o.localRotation, 100);
}

TEST_F(Tweens, ShakesWanderAndReturnToTheStart) {
    GameObject& o = CreateObject("o");
    o.localPosition = {0.5f, -0.25f};
    o.localRotation = 30;
    ShakePosition(o, 0.5f, 0.05f);
    ShakeRotation(o, 0.5f, 10);
    float maxOffset = 0, maxTurn = 0;
    for (int i = 0; i < 30; ++i) {
        Step();
        maxOffset = std::max(maxOffset, (o.localPosition - Vec2{0.5f, -0.25f}).Length());
        maxTurn = std::max(maxTurn, std::abs(o.localRotation - 30));
        // The maxima only grow, so checking them in each step bounds every offset so far by the
        // shake's strength, with a little room for float rounding.
        EXPECT_LE(maxOffset, 0.05f + 1e-5f);
        EXPECT_LE(maxTurn, 10 + 1e-4f);
    }
    // Lower bounds too, since a shake that did nothing would pass both the limits above and the
    // return to the start.
    EXPECT_GT(maxOffset, 0.005f);
    EXPECT_GT(maxTurn, 0.5f);
    EXPECT_FLOAT_EQ(o.localPosition.x, 0.5f);
    EXPECT_FLOAT_EQ(o.localPosition.y, -0.25f);
    EXPECT_FLOAT_EQ(o.localRotation, 30);
}

// Progress outside 0 to 1 is clamped before easing. The result is not: OutBack passes 1 on its
// way, so users of an eased value must accept some overshoot.
TEST_F(Tweens, EveryEasingStartsAtZeroAndEndsAtOne) {
    for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InCubic, Ease::OutCubic,
                   Ease::InOutCubic, Ease::OutBack, Ease::InBack, Ease::OutElastic, Ease::OutBounce, Ease::InOutSine}) {
        SCOPED_TRACE(static_cast<int>(e));
        EXPECT_NEAR(Evaluate(e, 0), 0, 1e-5);
        EXPECT_NEAR(Evaluate(e, 1), 1, 1e-5);
        EXPECT_NEAR(Evaluate(e, -1), 0, 1e-5);  // clamped
        EXPECT_NEAR(Evaluate(e, 2), 1, 1e-5);
    }
    EXPECT_GT(Evaluate(Ease::OutBack, 0.8f), 1.f);  // overshoots
    EXPECT_LT(Evaluate(Ease::InQuad, 0.5f), 0.5f);
    EXPECT_GT(Evaluate(Ease::OutQuad, 0.5f), 0.5f);
}

// Destroying the parent ends the child's tween as well. The 70 further steps go past the 60 at
// which both would have completed, so a late callback would be seen.
TEST_F(Tweens, DieWithTheirObjectWithoutCompleting) {
    GameObject& o = CreateObject("o");
    GameObject& child = CreateObject("child", &o);
    int completed = 0;
    TweenRef a = MoveTo(o, {5, 5}, 1.f).OnComplete([&] { ++completed; });
    TweenRef b = ScaleTo(child, 2.f, 1.f).OnComplete([&] { ++completed; });
    Step(10);
    Destroy(o);
    EXPECT_FALSE(a.IsActive());
    EXPECT_FALSE(b.IsActive());
    Step(70);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(world().tweens().activeCount(), 0);
}

TEST_F(Tweens, KillCanSnapToTheEndAndComplete) {
    GameObject& o = CreateObject("o");
    int completed = 0;
    TweenRef t = MoveTo(o, {4, 0}, 1.f).OnComplete([&] { ++completed; });
    Step(5);
    // With true, the tween jumps to its target and calls back at once, without waiting for a step.
    KillTweens(o, true);
    EXPECT_FLOAT_EQ(o.position().x, 4);
    EXPECT_EQ(completed, 1);
    t.Kill(true);  // already finished: nothing more
    EXPECT_EQ(completed, 1);
    // Kill without an argument neither snaps nor completes: the object stays at 4 although the
    // target was 0, and the count stays at 1.
    MoveTo(o, {0, 0}, 1.f).OnComplete([&] { ++completed; }).Kill();
    Step(70);
    EXPECT_EQ(completed, 1);
    EXPECT_FLOAT_EQ(o.position().x, 4);
}

// The callback adds a tween while another is just completing, so the tween system has to allow
// that. 0.1 s is 6 steps, and the second tween, begun in frame 6, ends in frame 12: no frame is
// lost or gained at the join.
TEST_F(Tweens, CompletionCanChainTheNextTween) {
    GameObject& o = CreateObject("o");
    std::vector<std::int64_t> done;
    MoveTo(o, {1, 0}, 0.1f).OnComplete([&] {
        done.push_back(frame());
        MoveTo(o, {1, 1}, 0.1f).OnComplete([&] { done.push_back(frame()); });
    });
    Step(20);
    EXPECT_EQ(done, (std::vector<std::int64_t>{6, 12}));
    EXPECT_FLOAT_EQ(o.position().y, 1);
}

// 0.05 s is 3 steps, so 5 steps go past the end. The last value reported must be 1, and linear
// easing must not step back.
TEST_F(Tweens, ValueTweenReportsEasedProgress) {
    GameObject& o = CreateObject("o");
    std::vector<float> seen;
    TweenValue(o, 0.05f, [&](float t) { seen.push_back(t); }).SetEase(Ease::Linear);
    Step(5);
    ASSERT_FALSE(seen.empty());
    EXPECT_FLOAT_EQ(seen.back(), 1.f);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

}  // namespace
}  // namespace enginetest

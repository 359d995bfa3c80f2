// Trigger colliders (enter once, leave once, leave on disable, deactivation and
// destruction) and bodies (impulse, force, gravity scale).
#include "EngineFixture.h"
#include "engine/Physics.h"

namespace enginetest {
namespace {
using namespace engine;
using Lines = std::vector<std::string>;

// Drives the physics world through small scenes and checks what it reports. Each trigger test
// places box colliders beside recorders that write into one shared log, advances the world with
// Step, then drains the log through Contacts and compares the exact lines, so a repeated or
// missing event fails just like a wrong one. The body tests need no log: they set velocities,
// forces and flags on a component and read the motion back.
class Triggers : public EngineTest {
protected:
    GameObject& Make(const std::string& name, Vec2 pos, Vec2 size = {1, 1}, GameObject* parent = nullptr) {
        GameObject& o = CreateObject(name, parent);
        o.localPosition = pos;
        o.AddComponent<Collider>(size);
        o.AddComponent<Recorder>(log, name);
        return o;
    }
    // The trigger contacts seen since the last call.
    Lines Contacts() {
        Lines out;
        // Recorder lines of other kinds are dropped here, and the log is emptied afterwards, so
        // each call starts a new observation window.
        for (auto& l : log)
            if (l.find(":enter") != std::string::npos || l.find(":exit") != std::string::npos) out.push_back(l);
        log.clear();
        return out;
    }
    Lines log;
};

TEST_F(Triggers, EnterOnceLeaveOnceToBothObjects) {
    GameObject& a = Make("a", {0, 0});
    Make("b", {0.5f, 0});
    Step();
    // Both parties are told, and the order is part of the check: a, created first, is reported
    // first.
    EXPECT_EQ(Contacts(), (Lines{"a:enter b", "b:enter a"}));
    Step(5);
    EXPECT_EQ(Contacts(), Lines{});
    // With unit boxes centred on their positions, a now spans -2.5 to -1.5 in x and b still spans
    // 0 to 1, so the overlap is gone.
    a.localPosition = {-2, 0};
    Step();
    EXPECT_EQ(Contacts(), (Lines{"a:exit b", "b:exit a"}));
    Step(3);
    EXPECT_EQ(Contacts(), Lines{});
    EXPECT_EQ(world().physics().contactCount(), 0);
}

TEST_F(Triggers, TouchingEdgesDoNotOverlap) {
    Make("a", {0, 0});
    // The right edge of a and the left edge of b both lie at x = 0.5; sharing an edge without any
    // common area must not count as contact.
    Make("b", {1, 0});
    Step();
    EXPECT_EQ(Contacts(), Lines{});
}

TEST_F(Triggers, LeaveWhenOnePartyStopsTakingPart) {
    struct Case {
        const char* what;
        std::function<void(GameObject& b, GameObject& holder)> end;
    };
    const Case cases[] = {
        {"collider disabled", [](GameObject& b, GameObject&) { b.GetComponent<Collider>()->SetEnabled(false); }},
        {"object deactivated", [](GameObject& b, GameObject&) { b.SetActive(false); }},
        {"parent deactivated", [](GameObject&, GameObject& holder) { holder.SetActive(false); }},
        {"object destroyed", [](GameObject& b, GameObject&) { Destroy(b); }},
        {"parent destroyed", [](GameObject&, GameObject& holder) { Destroy(holder); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty world, since an object left from the previous case would
        // add its own contacts to the exact lists below.
        World::Reset();
        log.clear();
        Make("a", {0, 0});
        GameObject& holder = CreateObject("holder");
        GameObject& b = Make("b", {0.5f, 0}, {1, 1}, &holder);
        Step();
        ASSERT_EQ(Contacts().size(), 2u);
        c.end(b, holder);
        Step();
        // Both sides get their exit even when b or its parent has just been destroyed or switched
        // off.
        EXPECT_EQ(Contacts(), (Lines{"a:exit b", "b:exit a"}));
        Step(3);
        EXPECT_EQ(Contacts(), Lines{});
        EXPECT_EQ(world().physics().contactCount(), 0);
    }
}

TEST_F(Triggers, ContactDestroyingTheOtherOnEnterStillEndsWithOneLeave) {
    GameObject& a = Make("a", {0, 0});
    // The reference follows b without keeping it alive, so it can be tested for false after the
    // destruction.
    const ObjectRef b(&Make("b", {0.5f, 0}));
    struct Breaker : Component {
        void OnTriggerEnter(GameObject& other) override { Destroy(other); }
    };
    a.AddComponent<Breaker>();
    Step();
    // One step yields the whole sequence: b still receives its own enter although a destroyed it
    // during the callback.
    EXPECT_EQ(Contacts(), (Lines{"a:enter b", "b:enter a", "a:exit b", "b:exit a"}));
    EXPECT_FALSE(b);
    Step();
    EXPECT_EQ(Contacts(), Lines{});
}

TEST_F(Triggers, QuarterTurnSwapsExtents) {
    // Unturned, the bar covers y from -0.1 to 0.1 and the probe 0.75 to 0.85. After a quarter turn
    // the bar reaches from -1 to 1 in y and covers the probe.
    GameObject& bar = Make("bar", {0, 0}, {2, 0.2f});
    Make("probe", {0, 0.8f}, {0.1f, 0.1f});
    Step();
    EXPECT_EQ(Contacts(), Lines{});
    // -90 and 270 describe the same pose, so negative angles and those past a half turn must be
    // handled alike.
    for (float turn : {90.f, -90.f, 270.f}) {
        SCOPED_TRACE(turn);
        bar.localRotation = turn;
        Step();
        EXPECT_EQ(Contacts(), (Lines{"bar:enter probe", "probe:enter bar"}));
        bar.localRotation = 0;
        Step();
        EXPECT_EQ(Contacts(), (Lines{"bar:exit probe", "probe:exit bar"}));
    }
    // A half turn keeps the extents.
    bar.localRotation = 180;
    Step();
    EXPECT_EQ(Contacts(), Lines{});
}

TEST_F(Triggers, ColliderScalesWithItsObjectAndOffset) {
    GameObject& a = Make("a", {0, 0});
    Make("b", {1.5f, 0}, {0.2f, 0.2f});
    // Scaled by 3, a reaches x = 1.5, past the left edge of b at 1.4.
    a.localScale = {3, 1};
    Step();
    EXPECT_EQ(Contacts().size(), 2u);
    a.localScale = {1, 1};
    // At scale 1 the offset moves the box to 0.7 to 1.7. No step runs between the two changes, so
    // the contact never breaks and no event is due.
    a.GetComponent<Collider>()->offset = {1.2f, 0};
    Step();
    EXPECT_TRUE(Contacts().empty());  // still touching through the offset
}

using Bodies = EngineTest;

TEST_F(Bodies, ImpulseAndForceChangeVelocityByMass) {
    auto& body = CreateObject("b").AddComponent<Body>();
    body.mass = 2;
    body.AddImpulse({4, 0});
    EXPECT_FLOAT_EQ(body.velocity.x, 2);
    // The velocity changes at once, without a Step: 100 * 0.02 / 2 adds 1 to the 2 left by the
    // impulse.
    body.AddForce({100, 0});  // acts over one 0.02 s step
    EXPECT_FLOAT_EQ(body.velocity.x, 3);
}

TEST_F(Bodies, GravityScaleAndVelocityMoveTheObject) {
    GameObject& o = CreateObject("b");
    auto& body = o.AddComponent<Body>();
    body.gravityScale = 2;
    body.velocity = {1, 0};
    body.angularVelocity = 90;
    // Sixty frames make one second of game time, so the x velocity of 1 and the spin of 90 turn
    // directly into the expected position and angle.
    Step(60);
    EXPECT_NEAR(body.velocity.y, -2 * Body::kGravity, 1e-3);
    EXPECT_NEAR(o.position().x, 1, 1e-4);
    // Half of 19.62 over one second is 9.81 downwards; the looser bound leaves room for the error
    // of integrating in steps.
    EXPECT_LT(o.position().y, -9);  // about -g t^2 with g = 19.62
    EXPECT_NEAR(o.localRotation, 90, 1e-3);

    GameObject& still = CreateObject("still");
    auto& off = still.AddComponent<Body>();
    // An unsimulated body ignores both its velocity and gravity, hence the exact comparison with
    // the origin.
    off.simulated = false;
    off.velocity = {1, 1};
    auto& zero = CreateObject("floating").AddComponent<Body>();
    zero.gravityScale = 0;
    Step(10);
    EXPECT_EQ(still.position(), Vec2(0, 0));
    EXPECT_FLOAT_EQ(zero.velocity.y, 0);
}

}  // namespace
}  // namespace enginetest

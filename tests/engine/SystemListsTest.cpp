// The phases step only what is active, in tree order, from lists kept as objects come and
// go: reordering and reparenting change the order of updates and clips; a component with
// only a Start leaves the update phase after it; deactivated or destroyed bodies, clips
// and particles stop; triggers among many colliders find exactly the overlapping pairs;
// component lookups by a base class answer as dynamic_cast would.
#include <algorithm>
#include <limits>
#include <set>

#include "EngineFixture.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/Text.h"

namespace enginetest {
namespace {
using namespace engine;
using Lines = std::vector<std::string>;

class Tagged : public Component {
public:
    Tagged(Lines& log, std::string tag) : log_(log), tag_(std::move(tag)) {}
    void Update() override { log_.push_back(tag_); }

private:
    Lines& log_;
    std::string tag_;
};

class StartsOnly : public Component {
public:
    explicit StartsOnly(int& starts) : starts_(starts) {}
    void Start() override { ++starts_; }

private:
    int& starts_;
};

using SystemLists = EngineTest;

TEST_F(SystemLists, UpdatesFollowTheTreeAsItIsReorderedAndReparented) {
    Lines log;
    GameObject& a = CreateObject("a");
    GameObject& b = CreateObject("b");
    GameObject& a1 = CreateObject("a1", &a);
    a.AddComponent<Tagged>(log, "a");
    a1.AddComponent<Tagged>(log, "a1");
    b.AddComponent<Tagged>(log, "b");
    a1.AddComponent<Tagged>(log, "a1'");  // an object's components in the order added
    Step();
    EXPECT_EQ(log, (Lines{"a", "a1", "a1'", "b"}));

    struct Case {
        const char* what;
        std::function<void()> change;
        Lines expected;
    };
    const Case cases[] = {
        {"root moved first", [&] { b.SetAsFirstSibling(); }, {"b", "a", "a1", "a1'"}},
        {"child moved under the other root", [&] { a1.SetParent(&b); }, {"b", "a1", "a1'", "a"}},
        {"deactivated", [&] { b.SetActive(false); }, {"a"}},
        {"activated again", [&] { b.SetActive(true); }, {"b", "a1", "a1'", "a"}},
        {"new object behind",
         [&] { CreateObject("c", &b).AddComponent<Tagged>(log, "c"); },
         {"b", "a1", "a1'", "c", "a"}},
        {"destroyed", [&] { Destroy(a1); }, {"b", "c", "a"}},
    };
    for (const Case& c : cases) {
        c.change();
        log.clear();
        Step();
        EXPECT_EQ(log, c.expected) << c.what;
    }
}

TEST_F(SystemLists, ComponentWithOnlyAStartRunsItOnceAndLeavesThePhase) {
    int starts = 0;
    GameObject& o = CreateObject("o");
    o.AddComponent<StartsOnly>(starts);
    o.AddComponent<Host>();  // neither Start nor Update: never in the phase
    EXPECT_EQ(world().updateCount(), 1u);
    Step();
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(world().updateCount(), 0u);
    o.SetActive(false);
    Step();
    o.SetActive(true);
    Step(2);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(world().updateCount(), 0u);

    // Disabled before its first frame: it waits in the phase until enabled.
    GameObject& p = CreateObject("p");
    auto& late = p.AddComponent<StartsOnly>(starts);
    late.SetEnabled(false);
    Step(3);
    EXPECT_EQ(starts, 1);
    late.SetEnabled(true);
    Step();
    EXPECT_EQ(starts, 2);
}

TEST_F(SystemLists, InactiveOrDestroyedBodiesClipsAndParticlesStop) {
    GameObject& parent = CreateObject("parent");
    GameObject& o = CreateObject("o", &parent);
    auto& body = o.AddComponent<Body>();
    body.gravityScale = 0;
    body.velocity = {6, 0};
    auto& anim = o.AddComponent<Animator>();
    int samples = 0;
    anim.AddClip("spin", AnimClip{1.f, true, [&](GameObject&, float) { ++samples; }, nullptr});
    anim.Play("spin");
    auto& ps = o.AddComponent<ParticleSystem>();
    ps.lifetime = 10;
    ps.Play();
    Step();
    EXPECT_NEAR(o.localPosition.x, 0.1f, 1e-5f);
    const int sampled = samples;
    const int alive = ps.aliveCount();

    parent.SetActive(false);  // through the parent
    Step(3);
    EXPECT_NEAR(o.localPosition.x, 0.1f, 1e-5f);
    EXPECT_EQ(samples, sampled);
    EXPECT_EQ(ps.aliveCount(), alive);

    parent.SetActive(true);
    anim.Play("spin");  // OnDisable stopped the clip
    ps.SetEnabled(false);
    Step();
    EXPECT_NEAR(o.localPosition.x, 0.2f, 1e-5f);
    EXPECT_GT(samples, sampled);

    // A body moved under another parent keeps going; destroyed, it moves no more.
    GameObject& other = CreateObject("other");
    o.SetParent(&other);
    Step();
    EXPECT_NEAR(o.localPosition.x, 0.3f, 1e-5f);
    Destroy(o);
    EXPECT_EQ(world().physics().bodyCount(), 0u);
    Step(2);
    EXPECT_EQ(world().physics().bodyCount(), 0u);
}

TEST_F(SystemLists, TriggersAmongManyCollidersFindExactlyTheOverlappingPairs) {
    // Random boxes, some touching edge to edge, some on one object twice, some turned,
    // some disabled or inactive, one nowhere: the contacts equal a test of every pair.
    Random::Seed(77);
    std::vector<Collider*> all;
    for (int i = 0; i < 120; ++i) {
        GameObject& o = CreateObject("o" + std::to_string(i));
        o.localPosition = {static_cast<float>(Random::Range(0, 40)) * 0.25f,
                           static_cast<float>(Random::Range(0, 40)) * 0.25f};
        if (i % 7 == 0) o.localRotation = 90;
        if (i == 5) o.localPosition.x = std::numeric_limits<float>::quiet_NaN();  // touches nothing
        const Vec2 size{static_cast<float>(Random::Range(1, 5)) * 0.25f,
                        static_cast<float>(Random::Range(1, 5)) * 0.25f};
        all.push_back(&o.AddComponent<Collider>(size));
        if (i % 11 == 0) all.push_back(&o.AddComponent<Collider>(Vec2{0.5f, 0.5f}, Vec2{1, 0}));
        if (i % 13 == 0) all.back()->SetEnabled(false);
        if (i % 17 == 0) o.SetActive(false);
    }
    for (int round = 0; round < 3; ++round) {
        Step();
        std::set<std::pair<ObjectId, ObjectId>> expected;
        for (size_t i = 0; i < all.size(); ++i)
            for (size_t j = i + 1; j < all.size(); ++j) {
                Collider* a = all[i];
                Collider* b = all[j];
                if (!a->isActiveAndEnabled() || !b->isActiveAndEnabled() || &a->gameObject() == &b->gameObject())
                    continue;
                if (!a->Overlaps(*b)) continue;
                expected.insert(std::minmax(a->gameObject().id(), b->gameObject().id()));
            }
        EXPECT_EQ(world().physics().contactCount(), static_cast<int>(expected.size())) << "round " << round;
        EXPECT_GT(expected.size(), 20u);
        // Move some and go again.
        for (size_t k = 0; k < all.size(); k += 5) all[k]->gameObject().localPosition.x += 0.25f;
    }
}

TEST_F(SystemLists, LookupsByClassAndBaseAnswerAsDynamicCastWould) {
    GameObject& o = CreateObject("o");
    o.AddComponent<Host>();
    auto& text = o.AddComponent<Text>("hi");
    auto& button = o.AddComponent<Button>();
    GameObject& p = CreateObject("p");
    auto& image = p.AddComponent<Image>("Sprites/UI/round");
    for (int twice = 0; twice < 2; ++twice) {  // the second time from what was learnt
        EXPECT_EQ(o.GetComponent<Text>(), &text);
        EXPECT_EQ(o.GetComponent<Graphic>(), &text);  // the first graphic
        EXPECT_EQ(o.GetComponent<Button>(), &button);
        EXPECT_EQ(o.GetComponent<PointerHandler>(), dynamic_cast<PointerHandler*>(&button));
        EXPECT_EQ(o.GetComponent<Image>(), nullptr);
        EXPECT_EQ(p.GetComponent<Graphic>(), &image);
        EXPECT_EQ(p.GetComponent<Text>(), nullptr);
        EXPECT_EQ(p.GetComponent<Collider>(), nullptr);
    }
    std::vector<Graphic*> graphics;
    o.GetComponentsInChildren<Graphic>(graphics);
    EXPECT_EQ(graphics, (std::vector<Graphic*>{&text}));
}

}  // namespace
}  // namespace enginetest

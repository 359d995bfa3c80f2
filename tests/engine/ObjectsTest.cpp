// Objects, hierarchy and drawing order, object templates, deferred destruction and refs.
#include <cmath>

#include "EngineFixture.h"
#include "engine/Ref.h"
#include "engine/Task.h"
#include "engine/ui/Image.h"

namespace enginetest {
namespace {
using namespace engine;

// Names of the sprites in the order they are drawn, back to front. Other kinds of draw command are
// left out.
std::vector<std::string> DrawnSprites() {
    std::vector<std::string> out;
    for (const auto& c : World::Get().BuildDrawList().commands)
        if (c.kind == DrawCmd::Kind::Sprite) out.push_back(c.sprite.sprite);
    return out;
}

// Gives the image the object's own name as its sprite, so the draw list can be read as a list of
// objects.
GameObject& Sprite(const std::string& name, GameObject* parent = nullptr) {
    GameObject& o = CreateObject(name, parent);
    o.AddComponent<Image>(name);
    return o;
}

using Hierarchy = EngineTest;

TEST_F(Hierarchy, ChildrenKeepCreationOrderAndFindByPath) {
    GameObject& root = CreateObject("root");
    GameObject& a = CreateObject("a", &root);
    GameObject& b = CreateObject("b", &root);
    GameObject& deep = CreateObject("deep", &b);
    EXPECT_EQ(root.childCount(), 2);
    EXPECT_EQ(root.GetChild(0), &a);
    EXPECT_EQ(root.GetChild(1), &b);
    // One past the last child gives null rather than an error.
    EXPECT_EQ(root.GetChild(2), nullptr);
    // A path is relative to the object and must name every level. FindDeep below takes a bare name
    // and searches at any depth.
    EXPECT_EQ(root.Find("b/deep"), &deep);
    EXPECT_EQ(root.Find("a/deep"), nullptr);
    EXPECT_EQ(root.Find(""), nullptr);
    EXPECT_EQ(root.FindDeep("deep"), &deep);
    EXPECT_EQ(deep.parent(), &b);
    EXPECT_EQ(world().FindAny("deep"), &deep);
}

TEST_F(Hierarchy, SetParentRefusesCyclesAndCanKeepWorldPosition) {
    GameObject& p = CreateObject("p");
    p.localPosition = {2, 0};
    GameObject& c = CreateObject("c");
    c.localPosition = {1, 1};
    // Keeping the world position means recomputing the local one: 1 - 2 = -1 in x.
    c.SetParent(&p, true);
    EXPECT_FLOAT_EQ(c.position().x, 1);
    EXPECT_FLOAT_EQ(c.localPosition.x, -1);
    // Accepting this would leave p and c as each other's parent, with no root above them.
    p.SetParent(&c);  // would make a cycle: ignored
    EXPECT_EQ(p.parent(), nullptr);
    c.SetParent(nullptr);
    EXPECT_EQ(c.parent(), nullptr);
    EXPECT_EQ(p.childCount(), 0);
    // An object that leaves its parent joins the roots at the end, in front of the others.
    EXPECT_EQ(world().roots().back(), &c);
}

TEST_F(Hierarchy, WorldTransformComposesRotationAndScale) {
    GameObject& p = CreateObject("p");
    p.localPosition = {1, 1};
    p.localRotation = 90;
    p.localScale = {2, 2};
    GameObject& c = CreateObject("c", &p);
    c.localPosition = {1, 0};
    // Scale comes first, then rotation, then translation: (1, 0) becomes (2, 0), turned by 90
    // degrees (0, 2), and moved by (1, 1) it is (1, 3).
    EXPECT_NEAR(c.position().x, 1, 1e-5);
    EXPECT_NEAR(c.position().y, 3, 1e-5);
    EXPECT_FLOAT_EQ(c.rotation(), 90);
    EXPECT_FLOAT_EQ(c.lossyScale().x, 2);
    // The inverse takes the same steps backwards and must give the local position (1, 0) again.
    const Vec2 back = p.WorldToLocal(c.position());
    EXPECT_NEAR(back.x, 1, 1e-5);
    EXPECT_NEAR(back.y, 0, 1e-5);
    // Has to go through the parent's inverse: (-3, 5) less (1, 1) is (-4, 4), turned back (4, 4)
    // and halved (2, 2) as the new local position.
    c.SetPosition({-3, 5});
    EXPECT_NEAR(c.position().x, -3, 1e-5);
    EXPECT_NEAR(c.position().y, 5, 1e-5);
}

TEST_F(Hierarchy, DrawListFollowsTreeOrderLastChildInFront) {
    GameObject& a = Sprite("A");
    Sprite("A1", &a);
    GameObject& a2 = Sprite("A2", &a);
    Sprite("B");
    // A parent is drawn before its children, and a whole subtree before the next sibling.
    EXPECT_EQ(DrawnSprites(), (std::vector<std::string>{"A", "A1", "A2", "B"}));

    a.GetChild(0)->SetAsLastSibling();
    EXPECT_EQ(DrawnSprites(), (std::vector<std::string>{"A", "A2", "A1", "B"}));
    a.SetAsLastSibling();  // a root moves in front of the other roots
    EXPECT_EQ(DrawnSprites(), (std::vector<std::string>{"B", "A", "A2", "A1"}));
    // The children are now A2, A1, so moving A2 to index 1 puts it behind A1 in the list and in
    // front of it on screen.
    a2.SetSiblingIndex(1);
    EXPECT_EQ(a2.GetSiblingIndex(), 1);
    EXPECT_EQ(DrawnSprites(), (std::vector<std::string>{"B", "A", "A1", "A2"}));
}

TEST_F(Hierarchy, InactiveObjectsAndDisabledGraphicsAreNotDrawn) {
    GameObject& a = Sprite("A");
    Sprite("A1", &a);
    GameObject& b = Sprite("B");
    GameObject& c = Sprite("C");
    b.SetActive(false);
    c.GetComponent<Image>()->SetEnabled(false);
    EXPECT_EQ(DrawnSprites(), (std::vector<std::string>{"A", "A1"}));
    // Hides A1 as well, though its own flag is still set.
    a.SetActive(false);
    EXPECT_TRUE(DrawnSprites().empty());
}

TEST_F(Hierarchy, TemplatesBuildIndependentTreesUnderAParent) {
    // A template is a function that builds a new tree under the given parent and returns its top
    // object. Each call creates everything afresh, so copies share no objects.
    const ObjectTemplate dieTemplate = [](GameObject& parent) -> GameObject& {
        GameObject& die = CreateObject("Die", &parent);
        die.AddComponent<Image>("die");
        CreateObject("Face", &die).AddComponent<Image>("face");
        return die;
    };
    GameObject& board = CreateObject("Board");
    GameObject& first = dieTemplate(board);
    GameObject& second = dieTemplate(board);
    EXPECT_NE(&first, &second);
    EXPECT_EQ(board.childCount(), 2);
    EXPECT_EQ(second.parent(), &board);
    ASSERT_NE(second.Find("Face"), nullptr);
    EXPECT_NE(first.Find("Face"), second.Find("Face"));
    EXPECT_EQ(DrawnSprites(), (std::vector<std::string>{"die", "face", "die", "face"}));
}

using Destruction = EngineTest;

TEST_F(Destruction, MarksAtOnceAndReclaimsAtEndOfFrame) {
    int destructed = 0;
    GameObject& parent = CreateObject("parent");
    GameObject& child = CreateObject("child", &parent);
    auto& counted = child.AddComponent<Counted>(destructed);
    parent.AddComponent<Counted>(destructed);
    // Taken before the destruction, to show that references made earlier notice it.
    const ObjectRef parentRef(&parent), childRef(&child);
    const Ref<Counted> compRef(counted);
    ASSERT_TRUE(parentRef && childRef && compRef);

    Destroy(parent);
    // Gone for every reference at once, children included ...
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(compRef);
    EXPECT_EQ(compRef.Get(), nullptr);
    EXPECT_TRUE(child.destroyed());
    EXPECT_EQ(world().FindAny("parent"), nullptr);
    EXPECT_EQ(world().Resolve(childRef.id()), nullptr);
    // ... but the memory stays until the end of the frame.
    EXPECT_EQ(destructed, 0);
    // Resolve refuses a destroyed object at once, while ResolveAny still finds it until its slot
    // is freed.
    EXPECT_EQ(world().ResolveAny(childRef.id()), &child);
    Step();
    // One counter for the parent and one for the child: the tree is reclaimed together.
    EXPECT_EQ(destructed, 2);
    EXPECT_EQ(world().ResolveAny(childRef.id()), nullptr);
    EXPECT_TRUE(world().roots().empty());
}

TEST_F(Destruction, ReusedSlotNeverAnswersAnOldRef) {
    GameObject& old = CreateObject("old");
    const ObjectRef oldRef(&old);
    // The id is copied because old is a dangling reference after the Step.
    const ObjectId oldId = old.id();
    Destroy(old);
    Step();
    GameObject& fresh = CreateObject("fresh");
    // The index alone cannot tell the two objects apart. The generation can, so an id from before
    // the reuse resolves to null and not to the new object.
    ASSERT_EQ(fresh.id().index, oldId.index) << "the freed slot should be reused";
    EXPECT_NE(fresh.id().generation, oldId.generation);
    EXPECT_FALSE(oldRef);
    EXPECT_EQ(ResolveObject(oldId), nullptr);
    EXPECT_EQ(ObjectRef(&fresh).Get(), &fresh);
    EXPECT_FALSE(ObjectRef());
}

TEST_F(Destruction, ChildDestroyedBeforeItsParentInTheSameFrame) {
    int destructed = 0;
    GameObject& parent = CreateObject("parent");
    GameObject& child = CreateObject("child", &parent);
    child.AddComponent<Counted>(destructed);
    GameObject& sibling = CreateObject("sibling", &parent);
    // The child is now marked by its own call and again through its parent below, yet it must be
    // destructed exactly once.
    Destroy(child);
    // Lookups skip a marked child even though it has not been reclaimed yet.
    EXPECT_EQ(parent.Find("child"), nullptr);
    EXPECT_EQ(parent.Find("sibling"), &sibling);
    Destroy(parent);
    Destroy(parent);  // twice is harmless
    Step();
    EXPECT_EQ(destructed, 1);
    EXPECT_TRUE(world().roots().empty());
}

TEST_F(Destruction, DestroyAfterDelayKeepsTheObjectUntilThen) {
    GameObject& o = CreateObject("o");
    const ObjectRef ref(&o);
    Destroy(o, 0.5);
    // The delay of 0.5 s ends in frame 30, so after 29 frames the reference still holds.
    Step(29);
    EXPECT_TRUE(ref);
    Step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(frame(), 30);
}

TEST_F(Destruction, NewChildOfADestroyedParentBecomesARoot) {
    GameObject& parent = CreateObject("parent");
    Destroy(parent);
    // The parent's memory lasts until the end of the frame, so passing it is still valid here. The
    // new object is not attached, or it would be reclaimed with the parent.
    GameObject& orphan = CreateObject("orphan", &parent);
    EXPECT_EQ(orphan.parent(), nullptr);
    Step();
    EXPECT_TRUE(ObjectRef(&orphan));
}

}  // namespace
}  // namespace enginetest

namespace enginetest {
namespace {
using namespace engine;

// Hooks that destroy while a destruction is under way.
class DestroyOnDisable : public Component {
public:
    explicit DestroyOnDisable(std::function<void(GameObject&)> what) : what_(std::move(what)) {}
    void OnDisable() override {
        // Counted before the callback, so an OnDisable entered again from inside it would show up
        // in the count.
        ++disables;
        what_(gameObject());
    }
    int disables = 0;

private:
    std::function<void(GameObject&)> what_;
};

using DestructionHooks = EngineTest;

TEST_F(DestructionHooks, OnDisableThatDestroysItselfOrItsParentAgain) {
    GameObject& parent = CreateObject("parent");
    GameObject& child = CreateObject("child", &parent);
    // Both hooks call Destroy on an object whose destruction is already running. The nested calls
    // must do nothing, or the hooks would call each other without end.
    auto& self = parent.AddComponent<DestroyOnDisable>([](GameObject& o) { Destroy(o); });
    auto& up = child.AddComponent<DestroyOnDisable>([](GameObject& o) { Destroy(*o.parent()); });
    Destroy(parent);
    EXPECT_EQ(self.disables, 1);
    EXPECT_EQ(up.disables, 1);
    Step();
    EXPECT_TRUE(world().roots().empty());
}

TEST_F(DestructionHooks, OnDisableThatSchedulesDelayedDestructionsDuringOne) {
    std::vector<ObjectRef> later;
    for (int i = 0; i < 40; ++i) later.emplace_back(&CreateObject("later" + std::to_string(i)));
    GameObject& first = CreateObject("first");
    // Runs while a delayed destruction is being carried out and adds forty more, so the pending
    // ones may grow under the code that is going through them.
    first.AddComponent<DestroyOnDisable>([&](GameObject&) {
        for (auto& r : later)
            if (r) Destroy(*r.Get(), 0.5);
    });
    Destroy(first, 0.1);
    // The first destruction is due at 0.1 s, frame 6, and the forty it schedules 0.5 s later, at
    // frame 36, which the second Step reaches.
    Step(6);
    EXPECT_FALSE(ObjectRef(world().FindAny("first")));
    EXPECT_TRUE(later.front());
    Step(30);
    for (auto& r : later) EXPECT_FALSE(r);
}

TEST_F(DestructionHooks, OnDisableThatAddsChildrenOrComponentsToTheDyingObject) {
    GameObject& parent = CreateObject("parent");
    CreateObject("child", &parent);
    parent.AddComponent<DestroyOnDisable>([](GameObject& o) {
        for (int i = 0; i < 20; ++i) CreateObject("late", &o);
        // Adds a component to the object whose components are being disabled at that moment, so
        // going through them must stand up to the list growing.
        o.AddComponent<Host>();
    });
    Destroy(parent);
    Step();
    // Whatever survives must be one of the new objects; the parent and its first child have to be
    // gone.
    for (auto* r : world().roots()) EXPECT_EQ(r->name(), "late") << "made under a dying parent: a root";
}

}  // namespace
}  // namespace enginetest

namespace enginetest {
namespace {
using namespace engine;

// Counts each time it is resumed and never returns, so it ends only with the component that runs
// it. The counter must outlive it.
Task Ticks(int* ticks) {
    for (;;) {
        ++*ticks;
        co_await NextFrame();
    }
}

using Reparenting = EngineTest;

TEST_F(Reparenting, ObjectMovedUnderADyingParentGoesWithIt) {
    std::vector<std::string> log;
    int ticks = 0, destructed = 0;
    GameObject& dying = CreateObject("dying");
    GameObject& mover = CreateObject("mover");
    mover.AddComponent<Recorder>(log, "m");
    mover.AddComponent<Counted>(destructed);
    (void)mover.AddComponent<Host>().StartCoroutine(Ticks(&ticks));
    const ObjectRef moverRef(&mover);
    Destroy(dying);
    // The parent is marked but not yet reclaimed. The move is accepted, and the mover has to be
    // marked as well, or it would hang below freed memory.
    mover.SetParent(&dying);
    Step(3);
    EXPECT_FALSE(moverRef);
    EXPECT_EQ(destructed, 1);
    // The body ran once up to its first co_await and was not resumed in any of the three frames.
    EXPECT_EQ(ticks, 1) << "its task ended with it";
    EXPECT_EQ(log.back(), "m:destroy");
    // Joining a dying tree counts as a proper destruction, so OnDisable must have run before
    // OnDestroy.
    EXPECT_NE(std::find(log.begin(), log.end(), "m:disable"), log.end());
}

TEST_F(Reparenting, DestroyedObjectCannotBeMovedOutOfItsTree) {
    int destructed = 0;
    GameObject& parent = CreateObject("parent");
    GameObject& child = CreateObject("child", &parent);
    child.AddComponent<Counted>(destructed);
    GameObject& other = CreateObject("other");
    Destroy(parent);
    // Destroying the parent has marked the child too, so the move is refused and the child stays
    // where the reclaiming will find it.
    child.SetParent(&other);
    EXPECT_EQ(other.childCount(), 0);
    Step();
    EXPECT_EQ(destructed, 1) << "reclaimed with its tree, not leaked";
}

}  // namespace
}  // namespace enginetest

namespace enginetest {
namespace {
using namespace engine;

using Lookups = EngineTest;

TEST_F(Lookups, DestroyedObjectsAreNotFoundEvenAmongInactiveOnes) {
    GameObject& a = CreateObject("a");
    GameObject& hidden = CreateObject("hidden", &a);
    hidden.SetActive(false);
    hidden.AddComponent<Host>();
    a.AddComponent<Host>();
    // True includes inactive objects, so both hosts count; false leaves out the one on the hidden
    // child.
    EXPECT_EQ(world().FindObjectsOfType<Host>(true).size(), 2u);
    EXPECT_EQ(world().FindObjectsOfType<Host>(false).size(), 1u);
    // No frame follows, so the objects still exist in memory. Asking for inactive ones must not
    // bring back destroyed ones.
    Destroy(a);
    EXPECT_TRUE(world().FindObjectsOfType<Host>(true).empty());
    EXPECT_EQ(world().FindObjectOfType<Host>(true), nullptr);
    EXPECT_EQ(world().FindAny("hidden"), nullptr);
}

TEST_F(Lookups, OnDestroyMayAddAComponentToItsDyingObject) {
    struct Adder : Component {
        // Runs while the object is being reclaimed. Eight additions can make the component list
        // grow as it is being walked, and the new components must go with the object.
        void OnDestroy() override {
            for (int i = 0; i < 8; ++i) gameObject().AddComponent<Host>();
        }
    };
    CreateObject("o").AddComponent<Adder>();
    Destroy(*world().FindAny("o"));
    Step();
    EXPECT_TRUE(world().roots().empty());
}

}  // namespace
}  // namespace enginetest

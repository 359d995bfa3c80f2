// Pointer gestures, buttons, the back key and the canvas's letter-box mapping.
#include "EngineFixture.h"
#include "engine/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace enginetest {
namespace {
using namespace engine;
using Lines = std::vector<std::string>;

// Logs each callback as tag and event name. The log is held by reference, so several objects can
// share one and the order between them shows; it must outlive the component.
class Pointer : public Component, public PointerHandler {
public:
    Pointer(Lines& log, std::string tag) : log_(log), tag_(std::move(tag)) {}
    void OnPointerDown(const PointerEvent& e) override { Note("down", e); }
    void OnBeginDrag(const PointerEvent& e) override { Note("begin-drag", e); }
    void OnDrag(const PointerEvent& e) override { Note("drag", e); }
    void OnPointerUp(const PointerEvent& e) override { Note("up", e); }
    void OnEndDrag(const PointerEvent& e) override { Note("end-drag", e); }
    void OnPointerClick(const PointerEvent& e) override { Note("click", e); }
    // Overwritten by each callback, so after a step it holds the newest event.
    PointerEvent last;

private:
    void Note(const char* what, const PointerEvent& e) {
        log_.push_back(tag_ + ":" + what);
        last = e;
    }
    Lines& log_;
    std::string tag_;
};

// The window pixel over a world point.
Vec2 Window(Vec2 world) { return Canvas::CanvasToWindow(WorldToCanvas(world)); }

class Gestures : public EngineTest {
protected:
    // Makes a one-unit image at pos. With handler false the object can still be hit but has no
    // Pointer to hear the gesture.
    GameObject& Target(const std::string& name, Vec2 pos, GameObject* parent = nullptr, bool handler = true) {
        GameObject& o = CreateObject(name, parent);
        o.localPosition = pos;
        o.AddComponent<Image>("", Vec2{1, 1});
        if (handler) o.AddComponent<Pointer>(log, name);
        return o;
    }
    InputSystem& input() { return world().input(); }
    // Empties the log while returning it, so each check sees just what happened since the previous
    // one.
    Lines Take() {
        Lines out;
        out.swap(log);
        return out;
    }
    Lines log;
};

TEST_F(Gestures, DragRunsPressBeginDragDragReleaseEndDragInOrder) {
    Target("die", {0, 0});
    const Vec2 p = Window({0, 0});
    input().PointerDown(p);
    EXPECT_TRUE(Take().empty()) << "raw events wait for the next frame's input phase";
    Step();
    EXPECT_EQ(Take(), (Lines{"die:down"}));
    // Movement is measured from the press point: one pixel short of the threshold must stay
    // silent, and five past it starts the drag.
    input().PointerMove(p + Vec2{InputSystem::kDragThreshold - 1, 0});
    Step();
    EXPECT_TRUE(Take().empty()) << "below the threshold nothing drags";
    input().PointerMove(p + Vec2{InputSystem::kDragThreshold + 5, 0});
    // Two moves within one frame are not merged: the first gives begin-drag and a drag, the second
    // another drag.
    input().PointerMove(p + Vec2{200, 30});
    Step();
    EXPECT_EQ(Take(), (Lines{"die:begin-drag", "die:drag", "die:drag"}));
    input().PointerUp(p);  // back over the press point: still no click after a drag
    Step();
    EXPECT_EQ(Take(), (Lines{"die:up", "die:end-drag"}));
    EXPECT_FALSE(input().pointerHeld());
}

TEST_F(Gestures, EventsCarryWorldPositionsAndDeltas) {
    auto& h = *Target("die", {1, 2}).GetComponent<Pointer>();
    const Vec2 p = Window({1, 2});
    input().PointerDown(p);
    // At scale 1 a world unit is 192 pixels, so 96 pixels are half a unit. Window y grows
    // downwards and world y upwards, so -96 takes the pointer from 2 to 2.5, while pressWorld
    // keeps the 2 and delta stays in pixels with its sign.
    input().PointerMove(p + Vec2{0, -96});  // up on screen by half a unit at scale 1
    Step();
    EXPECT_NEAR(h.last.world.x, 1, 1e-4);
    EXPECT_NEAR(h.last.world.y, 2.5, 1e-4);
    EXPECT_NEAR(h.last.pressWorld.y, 2, 1e-4);
    EXPECT_FLOAT_EQ(h.last.delta.y, -96);
}

TEST_F(Gestures, ClickOnlyWithoutDragAndOverThePressedObject) {
    Target("a", {0, 0});
    Target("b", {2, 0});
    input().PointerDown(Window({0, 0}));
    input().PointerUp(Window({0.1f, 0.1f}));
    Step();
    EXPECT_EQ(Take(), (Lines{"a:down", "a:up", "a:click"}));

    input().PointerDown(Window({0, 0}));
    // The release is two units away, but without a move event no drag starts. The pressed object
    // still gets its up, just no click, and b hears nothing.
    input().PointerUp(Window({2, 0}));  // released over another object
    Step();
    EXPECT_EQ(Take(), (Lines{"a:down", "a:up"}));

    input().PointerDown(Window({5, 5}));  // over nothing
    input().PointerUp(Window({5, 5}));
    Step();
    EXPECT_TRUE(Take().empty());
}

TEST_F(Gestures, TopmostObjectTakesTheGesture) {
    GameObject& under = Target("under", {0, 0});
    Target("over", {0.3f, 0});
    // x = 0.1 lies inside both images. The later sibling is on top and takes the whole gesture;
    // moving the other to the end of the order swaps the roles.
    input().PointerDown(Window({0.1f, 0}));
    input().PointerUp(Window({0.1f, 0}));
    Step();
    EXPECT_EQ(Take(), (Lines{"over:down", "over:up", "over:click"}));
    under.SetAsLastSibling();
    input().PointerDown(Window({0.1f, 0}));
    input().PointerUp(Window({0.1f, 0}));
    Step();
    EXPECT_EQ(Take(), (Lines{"under:down", "under:up", "under:click"}));
}

TEST_F(Gestures, BackdropWithoutHandlerSwallowsButAChildHitBubblesUp) {
    Target("board", {0, 0});
    GameObject& dialog = CreateObject("dialog");
    Target("backdrop", {0, 0}, &dialog, false);
    // The backdrop is hit first, and neither it nor its parent has a handler, so the gesture ends
    // there instead of falling through to the board.
    input().PointerDown(Window({0, 0}));
    input().PointerUp(Window({0, 0}));
    Step();
    EXPECT_TRUE(Take().empty());

    dialog.SetActive(false);
    GameObject& button = Target("button", {3, 3});
    // The label is hit, has no handler, and so the search climbs to its parent, the button.
    Target("label", {3, 3}, &button, false);  // drawn over its button, no handler
    input().PointerDown(Window({3, 3}));
    input().PointerUp(Window({3, 3}));
    Step();
    EXPECT_EQ(Take(), (Lines{"button:down", "button:up", "button:click"}));
}

TEST_F(Gestures, TargetDestroyedMidGestureHearsNothingMore) {
    GameObject& die = Target("die", {0, 0});
    input().PointerDown(Window({0, 0}));
    Step();
    Destroy(die);
    // Events for a destroyed target are dropped, but the release must still end the gesture, or
    // the pointer would count as held from then on.
    input().PointerMove(Window({1, 1}));
    input().PointerUp(Window({1, 1}));
    Step();
    EXPECT_EQ(Take(), (Lines{"die:down"}));
    EXPECT_FALSE(input().pointerHeld());
}

using Buttons = EngineTest;

// The object stays at the origin, which is why the tests tap at {0, 0}. The button's targetGraphic
// is used by the tests without being assigned here.
GameObject& MakeButton(const std::string& name) {
    GameObject& o = CreateObject(name);
    o.AddComponent<Image>("", Vec2{1, 1});
    o.AddComponent<Button>();
    return o;
}

// Press and release are queued together and delivered by one step, so a tap costs a single frame.
void Tap(Vec2 world) {
    World::Get().input().PointerDown(Window(world));
    World::Get().input().PointerUp(Window(world));
    World::Get().Step(kDt);
}

TEST_F(Buttons, ClickRunsListenersOnlyWhileInteractable) {
    auto& b = *MakeButton("btn").GetComponent<Button>();
    int clicks = 0;
    b.AddListener([&] { ++clicks; });
    Tap({0, 0});
    EXPECT_EQ(clicks, 1);
    b.SetInteractable(false);
    Tap({0, 0});
    // Click() called from code obeys the same rules as a tap: it does nothing while the button is
    // disabled or, further down, while its object is inactive.
    b.Click();
    EXPECT_EQ(clicks, 1);
    EXPECT_LT(b.targetGraphic->tint.a, 1.f) << "a disabled button looks disabled";
    b.SetInteractable(true);
    b.Click();
    EXPECT_EQ(clicks, 2);
    b.gameObject().SetActive(false);
    b.Click();
    EXPECT_EQ(clicks, 2);
}

TEST_F(Buttons, ListenersCanBeRemovedAndAddedDuringAClick) {
    auto& b = *MakeButton("btn").GetComponent<Button>();
    Lines heard;
    const auto first = b.AddListener([&] { heard.push_back("first"); });
    b.AddListener([&] {
        heard.push_back("second");
        b.AddListener([&] { heard.push_back("added"); });  // heard from the next click on
    });
    // Listeners are removed by the id that AddListener returned, so the first one is gone before
    // the tap.
    b.RemoveListener(first);
    Tap({0, 0});
    EXPECT_EQ(heard, (Lines{"second"}));
    heard.clear();
    b.RemoveListener(12345);  // unknown id: nothing happens
    // This click runs "second", which adds yet another listener, and the one added by the previous
    // click. The newest waits for a click that never comes, so "added" is heard once.
    Tap({0, 0});
    EXPECT_EQ(heard, (Lines{"second", "added"}));
    b.RemoveAllListeners();
    EXPECT_EQ(b.listenerCount(), 0);
}

TEST_F(Buttons, ListenerThatDestroysTheButtonEndsTheClick) {
    GameObject& o = MakeButton("btn");
    auto& b = *o.GetComponent<Button>();
    Lines heard;
    b.AddListener([&] {
        heard.push_back("destroys");
        // Destroying the button inside its own click must stop the remaining listeners, and the
        // second tap then finds nothing to hit.
        Destroy(o);
    });
    b.AddListener([&] { heard.push_back("after"); });
    Tap({0, 0});
    EXPECT_EQ(heard, (Lines{"destroys"}));
    Tap({0, 0});
    EXPECT_EQ(heard, (Lines{"destroys"}));
}

TEST_F(Buttons, PressedLookLastsUntilRelease) {
    auto& b = *MakeButton("btn").GetComponent<Button>();
    world().input().PointerDown(Window({0, 0}));
    Step();
    // The pressed look darkens the tint, so red falls below 1; the release must bring back exactly
    // white, not a near value.
    EXPECT_LT(b.targetGraphic->tint.r, 1.f);
    world().input().PointerUp(Window({0, 0}));
    Step();
    EXPECT_EQ(b.targetGraphic->tint, Color::White());
}

using BackKey = EngineTest;

TEST_F(BackKey, IsDownForExactlyOneFrame) {
    Lines log;
    std::vector<std::int64_t> seen;
    auto& r = CreateObject("o").AddComponent<Recorder>(log, "r");
    r.onUpdate = [&] {
        if (BackKeyDown()) seen.push_back(frame());
    };
    // Two frames have passed when the key is queued, so the next five steps are frames 3 to 7 and
    // the key shows in frame 3 alone.
    Step(2);
    world().input().BackKey();
    EXPECT_FALSE(BackKeyDown()) << "queued until the next frame";
    Step(5);
    EXPECT_EQ(seen, (std::vector<std::int64_t>{3}));
}

// A window size with the mapping it should give. The scale is the smaller of w / 1080 and h /
// 1920, so the whole canvas fits; the offset is half of the space left over, in window pixels.
struct LetterBox {
    int w, h;
    float scale;
    Vec2 offset;
};

class CanvasMapping : public EngineTest, public ::testing::WithParamInterface<LetterBox> {};

TEST_P(CanvasMapping, ScaleFactorAndBordersFitThePortraitCanvas) {
    const LetterBox c = GetParam();
    Canvas::SetWindowSize(c.w, c.h);
    EXPECT_FLOAT_EQ(Canvas::scaleFactor(), c.scale);
    EXPECT_NEAR(Canvas::offset().x, c.offset.x, 1e-3);
    EXPECT_NEAR(Canvas::offset().y, c.offset.y, 1e-3);
    // The offset must map to the canvas origin and the far canvas corner to the window size less
    // the border. A round trip through an inner point then shows that the two mappings undo each
    // other.
    const Vec2 topLeft = Canvas::WindowToCanvas(c.offset);
    EXPECT_NEAR(topLeft.x, 0, 1e-3);
    EXPECT_NEAR(topLeft.y, 0, 1e-3);
    const Vec2 bottomRight = Canvas::CanvasToWindow({kCanvasWidth, kCanvasHeight});
    EXPECT_NEAR(bottomRight.x, c.w - c.offset.x, 1e-2);
    EXPECT_NEAR(bottomRight.y, c.h - c.offset.y, 1e-2);
    const Vec2 back = Canvas::WindowToCanvas(Canvas::CanvasToWindow({123, 456}));
    EXPECT_NEAR(back.x, 123, 1e-3);
    EXPECT_NEAR(back.y, 456, 1e-3);
}

// For 1080 by 1080 the height decides: 1080 / 1920 = 0.5625, the canvas is 607.5 wide and (1080 -
// 607.5) / 2 = 236.25 is left on each side. For 540 by 1920 the width decides: scale 0.5, height
// 960 and 480 above and below.
INSTANTIATE_TEST_SUITE_P(Windows, CanvasMapping,
                         ::testing::Values(LetterBox{540, 960, 0.5f, {0, 0}},  // the default window
                                           LetterBox{1080, 1920, 1.f, {0, 0}},
                                           LetterBox{1080, 1080, 0.5625f, {236.25f, 0}},  // wide: side bars
                                           LetterBox{540, 1920, 0.5f, {0, 480}},          // tall: top and bottom
                                           LetterBox{1, 1, 1.f / 1920, {0.21875f, 0}}));  // a minimised window

TEST_F(Gestures, LetterBoxedWindowStillHitsTheRightObject) {
    // The canvas takes 562.5 of the 1000 pixels in width, leaving bars of 218.75 on each side, so
    // the press at x = 5 below lands outside it and adds no events.
    Canvas::SetWindowSize(1000, 1000);
    Target("corner", {2, 4});
    input().PointerDown(Window({2, 4}));
    input().PointerUp(Window({2, 4}));
    input().PointerDown({5, 500});  // in the side bar
    input().PointerUp({5, 500});
    Step();
    EXPECT_EQ(Take(), (Lines{"corner:down", "corner:up", "corner:click"}));
}

}  // namespace
}  // namespace enginetest

/*
 * Builds a scene in code from engine components: a counter, three targets, a draggable die and a
 * dialog on top of them in the object tree. Pointer events move the die, and the overlap of its
 * collider with a target's drives that target's colour through the trigger callbacks. Dropping the
 * die either settles it on a target or sends it back to where it started. The components look up
 * their siblings on the same object, so image, text and collider have to be added along with them.
 */
#include "game/app/EngineDemoScene.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Physics.h"
#include "engine/Tween.h"
#include "engine/World.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace App {
namespace {

using namespace engine;

const Color kTargetIdle = Color::Hex(0x2c3260);
const Color kTargetLit = Color::Hex(0xf2b134);

// Lights while the dragged die overlaps it; stays lit when the die is dropped on it.
class DemoTarget : public Component {
public:
    void OnTriggerEnter(GameObject&) override { SetLit(true); }
    void OnTriggerExit(GameObject&) override { SetLit(false); }
    void SetLit(bool lit) {
        if (auto* img = gameObject().GetComponent<Image>()) img->color = lit ? kTargetLit : kTargetIdle;
    }
};

// Keeps the grab offset during a drag so the die does not jump to centre itself under the pointer.
// On release it takes the first overlapping target found, and home_ stays the position from
// creation, so a later miss returns the die there and not to the last target.
class DemoDraggable : public Component, public PointerHandler {
public:
    void OnCreated() override { home_ = gameObject().localPosition; }
    void OnBeginDrag(const PointerEvent& e) override { offset_ = gameObject().position() - e.world; }
    void OnDrag(const PointerEvent& e) override { gameObject().SetPosition(e.world + offset_); }
    void OnEndDrag(const PointerEvent&) override {
        // Snap onto a target it overlaps, else fly home.
        for (auto* t : World::Get().FindObjectsOfType<DemoTarget>()) {
            auto* mine = gameObject().GetComponent<Collider>();
            auto* theirs = t->gameObject().GetComponent<Collider>();
            if (mine && theirs && mine->Overlaps(*theirs)) {
                MoveTo(gameObject(), t->gameObject().position(), 0.15f);
                return;
            }
        }
        // home_ was read from localPosition, so the return uses the local move, while the snap
        // above uses world positions.
        MoveLocalTo(gameObject(), home_, 0.3f).SetEase(Ease::OutBack);
    }

private:
    Vec2 home_, offset_;
};

class DemoCounter : public Component {
public:
    void Start() override { StartCoroutine(CountUp()); }

private:
    // Shows 0, 25, 50 and so on, waiting 0.05 s after each, so 1000 appears after 40 waits, about
    // two seconds. The Text pointer is used unchecked: the object must carry a Text, which Label
    // gives it.
    Task CountUp() {
        auto* text = gameObject().GetComponent<Text>();
        for (int value = 0; value <= 1000; value += 25) {
            text->text = std::to_string(value);
            co_await Wait(0.05);
        }
    }
};

GameObject& Label(GameObject& parent, const std::string& name, const std::string& value, float px, Vec2 pos) {
    GameObject& o = CreateObject(name, &parent);
    o.localPosition = pos;
    auto& t = o.AddComponent<Text>(value, px);
    // The box height follows the font size, so 40 px text gets a 64 px high box; the width is
    // fixed. The object is returned so that callers can style its Text.
    t.size = Px(1000, px * 1.6f);
    return o;
}

void BuildDialog(GameObject& root) {
    GameObject& dialog = CreateObject("dialogDemo", &root);
    auto& backdrop = dialog.AddComponent<Image>("", Vec2{Px(1080), Px(1920)});
    backdrop.color = Color(0, 0, 0, 0.55f);
    GameObject& panel = CreateObject("pnlDemo", &dialog);
    auto& bg = panel.AddComponent<Image>("Sprites/UI/round", Px(820, 560));
    bg.sliceBorder = 24;
    bg.color = Color::Hex(0xf5f1e8);
    Label(panel, "txvDemoTitle", "Engine demo", 64, Px(0, 150)).GetComponent<Text>()->color = Color::Hex(0x2a2340);
    Label(panel, "txvDemoBody", "Drag the die onto a target.", 40, Px(0, 40)).GetComponent<Text>()->color =
        Color::Hex(0x4a4460);
    GameObject& ok = CreateObject("btnDemoOk", &panel);
    ok.localPosition = Px(0, -150);
    auto& okImg = ok.AddComponent<Image>("Sprites/UI/round", Px(360, 120));
    okImg.sliceBorder = 24;
    okImg.color = Color::Hex(0x3fb37f);
    Label(ok, "txvDemoOk", "OK", 52, {}).GetComponent<Text>()->fontStyle = FontStyle::Bold;
    auto& anim = dialog.AddComponent<Animator>();
    anim.AddClip("show", AnimClip{0.25f, false,
                                  [](GameObject& d, float t) {
                                      // The panel grows from 0.6 to 1 of its size; OutBack carries
                                      // it slightly past 1 before it settles. Only the panel
                                      // scales, so the backdrop keeps covering the screen.
                                      if (auto* p = d.Find("pnlDemo"))
                                          p->localScale = Vec2{1, 1} * (0.6f + 0.4f * Evaluate(Ease::OutBack, t));
                                  },
                                  nullptr});
    // Shrinks the panel from 1 to 0.1, slowly at first: at t = 0.5 InQuad gives 0.25, so the scale
    // is 0.775. The end callback then deactivates the whole dialog, backdrop included.
    anim.AddClip("hide", AnimClip{0.2f, false,
                                  [](GameObject& d, float t) {
                                      if (auto* p = d.Find("pnlDemo"))
                                          p->localScale = Vec2{1, 1} * (1.f - 0.9f * Evaluate(Ease::InQuad, t));
                                  },
                                  [](GameObject& d) { d.SetActive(false); }});
    anim.SetDefaultClip("show");
    anim.Play("show");
    auto& button = ok.AddComponent<Button>();
    // The listener holds a Ref and tests it, so a click does nothing once the animator is gone.
    button.AddListener([a = Ref<Animator>(anim)] {
        if (a) a->SetTrigger("hide");
    });
}

}  // namespace

void BuildEngineDemoScene() {
    GameObject& root = CreateObject("EngineDemo");
    Label(root, "txvTitle", "Quorvel engine", 72, Px(0, 800)).GetComponent<Text>()->fontStyle = FontStyle::Bold;
    GameObject& counter = Label(root, "txvCounter", "0", 96, Px(0, 640));
    counter.GetComponent<Text>()->color = Color::Hex(0xf2b134);
    counter.AddComponent<DemoCounter>();

    for (int k = 0; k < 3; ++k) {
        GameObject& target = CreateObject("target" + std::to_string(k), &root);
        // Centres the row on the middle: k = 0, 1, 2 gives x = -320, 0, 320.
        target.localPosition = Px(-320.f + 320.f * static_cast<float>(k), 120);
        auto& img = target.AddComponent<Image>("Sprites/UI/round", Px(220, 220));
        img.sliceBorder = 24;
        img.color = kTargetIdle;
        target.AddComponent<Collider>(Px(200, 200));
        target.AddComponent<DemoTarget>();
    }
    GameObject& die = CreateObject("demoDie", &root);
    die.localPosition = Px(0, -420);
    die.AddComponent<Image>("Sprites/Dice/t0/6", Px(190, 190));
    die.AddComponent<Collider>(Px(150, 150));
    die.AddComponent<DemoDraggable>();
    Label(root, "txvHint", "drag me", 36, Px(0, -580)).GetComponent<Text>()->color = Color(1, 1, 1, 0.6f);
    BuildDialog(root);
}

}  // namespace App

#include "game/gameplay/scene/GameplayHelp.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Tween.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "game/gameplay/HelpPanel.h"
#include "game/gameplay/scene/GameplayLayout.h"
#include "game/localisation/Word.h"
#include "game/ui/DialogEvent.h"
#include "game/ui/Kit.h"

namespace GamePlay {
using namespace Kit;
namespace {
using namespace Layout;
using engine::Vec2;

// i is the row and j the column, counted from 0 around the middle square (2, 2) at canvas point
// (540, 838). Canvas y grows downwards, so (3, 2) is one lower, at (540, 1014).
Vec2 SquareAt(int i, int j) {
    return CanvasPoint(540 + static_cast<float>(j - 2) * kPitch, kBoardCentreY + static_cast<float>(i - 2) * kPitch);
}
Vec2 TrayAt() { return CanvasPoint(540, kTrayY); }

// A soft green light that breathes on a target square.
void Marker(engine::GameObject& hint, Vec2 at) {
    engine::Image& glow =
        MakeDecor(hint, "Glow", "Sprites/UI/round", at, Size(kSquare, kSquare), ToColor(Palette::Ui::accent, 0.5f), 24);
    auto& anim = glow.gameObject().AddComponent<engine::Animator>();
    engine::AnimClip pulse;
    pulse.duration = 1.1f;
    pulse.loop = true;
    pulse.sample = [](engine::GameObject& o, float t) {
        const float k = 0.5f + 0.5f * std::sin(t * 6.2831853f);
        if (auto* img = o.GetComponent<engine::Image>()) img->color.a = 0.25f + 0.35f * k;
        o.localScale = {0.94f + 0.08f * k, 0.94f + 0.08f * k};
    };
    anim.AddClip("pulse", pulse);
    anim.SetDefaultClip("pulse");
}

engine::GameObject& Hint(engine::GameObject& layer, const char* name, std::initializer_list<int> squares) {
    engine::GameObject& hint = MakeNode(layer, name, {});
    for (int k : squares) Marker(hint, SquareAt(k / 5, k % 5));
    return hint;
}

// The hand itself is a bare node; the image to fade is its child.
void SetHandAlpha(engine::GameObject& hand, float a) {
    if (engine::GameObject* pic = hand.Find("Picture"))
        if (auto* img = pic->GetComponent<engine::Image>()) img->color.a = std::clamp(a, 0.f, 1.f);
}

// The finger goes from the tray to `to`, rests there and fades, again and again.
engine::AnimClip DragClip(Vec2 to) {
    engine::AnimClip clip;
    clip.duration = 1.9f;
    clip.loop = true;
    const Vec2 from = TrayAt();
    clip.sample = [from, to](engine::GameObject& hand, float t) {
        // The finger waits until 0.15, travels until 0.7 and then stays, as the clamp holds the
        // ease at its ends.
        const float move = engine::Evaluate(engine::Ease::InOutQuad, std::clamp((t - 0.15f) / 0.55f, 0.f, 1.f));
        hand.localPosition = Vec2::Lerp(from, to, move);
        const float press = t < 0.15f ? 1.f - 0.15f * (t / 0.15f) : 0.85f;
        hand.localScale = {press, press};
        // Alpha is 0 at both ends of the loop, which hides the jump back to the tray.
        SetHandAlpha(hand, t < 0.1f ? t / 0.1f : t > 0.85f ? (1 - t) / 0.15f : 1.f);
    };
    return clip;
}

// The finger taps the tray piece twice: turn it.
engine::AnimClip TapClip() {
    engine::AnimClip clip;
    clip.duration = 1.4f;
    clip.loop = true;
    const Vec2 at = TrayAt() + Vec2{engine::Px(kPitch / 2), 0};
    clip.sample = [at](engine::GameObject& hand, float t) {
        hand.localPosition = at;
        // Two sine waves a loop with the negative halves cut off: taps at 0 to 0.25 and 0.5 to
        // 0.75, a rest after each.
        const float tap = std::max(0.f, std::sin(t * 2 * 6.2831853f));
        const float s = 1.f - 0.14f * tap;
        hand.localScale = {s, s};
        // A drag clip stopped halfway may have left the picture faded.
        SetHandAlpha(hand, 1);
    };
    return clip;
}

// Shows the help's board layer exactly while the dialog is up: the target lights and the
// line sit under the dice (the dragged piece passes over them), the hand above them.
class ShowWithDialog : public engine::Component {
public:
    engine::ObjectRef layer;
    void OnEnable() override { Set(true); }
    void OnDisable() override { Set(false); }

private:
    void Set(bool on) const {
        if (engine::GameObject* o = layer.Get(); o && o->activeSelf() != on) o->SetActive(on);
    }
};

// Without a sample the clip just lets 0.15 s pass; for hiding, its end switches the dialog off.
engine::AnimClip QuickClip(bool deactivate) {
    engine::AnimClip clip;
    clip.duration = 0.15f;
    if (deactivate)
        clip.onEnd = [](engine::GameObject& dialog) {
            if (auto* ev = dialog.GetComponent<Kit::DialogEvent>()) ev->DeactivateDialog();
            else dialog.SetActive(false);
        };
    return clip;
}
}  // namespace

engine::GameObject& MakeHelpDialog(engine::GameObject& parent, engine::GameObject& boardLayer,
                                   Localisation::LanguageManager& words) {
    engine::GameObject& dialog = engine::CreateObject("dialogHelp", &parent);
    dialog.SetActive(false);
    boardLayer.SetActive(false);
    dialog.AddComponent<ShowWithDialog>().layer = engine::ObjectRef(&boardLayer);
    auto& animator = dialog.AddComponent<engine::Animator>();
    animator.AddClip("show", QuickClip(false));
    animator.AddClip("hide", QuickClip(true));
    animator.BindTrigger(Kit::DialogEvent::Hide, "hide");
    animator.SetDefaultClip("show");
    dialog.AddComponent<Kit::DialogEvent>();

    auto& panel = dialog.AddComponent<GamePlay::HelpPanel>();
    panel.gobPos0 = engine::ObjectRef(&Hint(boardLayer, "gobPos0", {12}));
    panel.gobPos1 = engine::ObjectRef(&Hint(boardLayer, "gobPos1", {17}));
    panel.gobPos2 = engine::ObjectRef(&Hint(boardLayer, "gobPos2", {13}));
    panel.gobPos3 = engine::ObjectRef(&Hint(boardLayer, "gobPos3", {7, 12}));

    // What to do, in one line over the tools row: clear of the board, where the targets
    // are, and of the tray piece. The hand passes over it; the plate takes the taps, so
    // the tools it hides are not pressed by mistake.
    constexpr float kLineY = kToolsY + 10;
    MakeImage(boardLayer, "HelpLinePlate", "Sprites/UI/round", CanvasPoint(540, kLineY), Size(1020, 200),
              ToColor(Palette::Ui::panel), 24);
    engine::Text& line = MakeWord(words, boardLayer, "txvHelpLine", "hlp1", CanvasPoint(540, kLineY), Size(960, 180),
                                  GamePlay::HelpPanel::kLinePx, ToColor(Palette::Ui::text));
    Embolden(line);
    panel.txvHelpLine = line.gameObject().GetComponent<Localisation::Word>();

    // The hand's fingertip is at the top left of its picture: the picture hangs below
    // and right of the point it shows.
    engine::GameObject& hand = MakeNode(dialog, "hand", TrayAt());
    MakeImage(hand, "Picture", "Sprites/UI/hand", Size(70, -78), Size(180, 180), engine::Color::White()).raycastTarget =
        false;
    auto& clips = hand.AddComponent<engine::Animator>();
    clips.AddClip("help anim 1", DragClip(SquareAt(2, 2)));
    clips.AddClip("help anim 2", DragClip(SquareAt(3, 2)));
    clips.AddClip("help anim 3", DragClip(SquareAt(2, 3)));
    clips.AddClip("help anim 4", TapClip());
    clips.AddClip("help anim 5", DragClip((SquareAt(1, 2) + SquareAt(2, 2)) * 0.5f));
    panel.handAnim = &clips;
    return dialog;
}

}  // namespace GamePlay

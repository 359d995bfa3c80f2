/*
 * Builds dialogs as a backdrop and a panel under an inactive root, fills in their common content
 * and supplies their show and hide clips. Both clips scale the panel and fade the graphics through
 * one DialogFade on the root, which holds the alphas found when the fade began. The end of either
 * clip puts alphas and scale back, and the hide clip then deactivates the dialog through its
 * DialogEvent. Content has to be in place before a fade begins, because graphics added during it
 * are not captured.
 */
#include "game/ui/DialogFactory.h"

#include <vector>

#include "engine/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/DialogEvent.h"
#include "game/ui/DialogSettings.h"
#include "game/ui/DicePalette.h"
#include "game/ui/Kit.h"
#include "game/ui/ToggleButton.h"

namespace Kit {
namespace {

// Remembers every graphic's own alpha while a dialog fades, so fading out and in again
// (or a hide fired twice) always returns to the colours the content set.
class DialogFade : public engine::Component {
public:
    // Takes the alphas once per fade. A second capture midway would store faded values as the
    // base: a graphic of alpha 0.6 caught at half fade would return as 0.3.
    void Capture() {
        if (captured_) return;
        std::vector<engine::Graphic*> graphics;
        gameObject().GetComponentsInChildren<engine::Graphic>(graphics, true);
        base_.clear();
        for (auto* g : graphics) base_.emplace_back(engine::Ref<engine::Graphic>(g), g->color.a);
        captured_ = true;
    }
    // Multiplies the stored base, not the current alpha, so calls on successive frames don't
    // compound: a base of 0.6 at k 0.5 gives 0.3 however often it is applied. Graphics whose
    // reference no longer resolves are skipped.
    void Apply(float k) {
        for (auto& [g, a] : base_)
            if (auto* graphic = g.Get()) graphic->color.a = a * k;
    }
    // Puts the base alphas back and ends the fade, so the next Capture reads the colours anew. An
    // alpha the content sets during a fade is overwritten here.
    void Restore() {
        if (!captured_) return;
        Apply(1);
        captured_ = false;
    }

private:
    std::vector<std::pair<engine::Ref<engine::Graphic>, float>> base_;
    bool captured_ = false;
};

// The part the clips scale. The backdrop is left out, so the dimmed area keeps its size while the
// panel pops; a dialog without a "Panel" is scaled whole.
engine::GameObject& ScaledPart(engine::GameObject& dialog) {
    engine::GameObject* panel = dialog.Find("Panel");
    return panel ? *panel : dialog;
}

// Creates the fade on first use, so the clips also work on a dialog that was not set up by
// AddDialogBehaviour.
DialogFade* FadeOf(engine::GameObject& dialog) {
    auto* fade = dialog.GetComponent<DialogFade>();
    return fade ? fade : &dialog.AddComponent<DialogFade>();
}

}  // namespace

engine::AnimClip MakeShowClip() {
    engine::AnimClip clip;
    clip.duration = kDialogShowSeconds;
    clip.sample = [](engine::GameObject& dialog, float t) {
        DialogFade* fade = FadeOf(dialog);
        // A show may cut into an unfinished hide, whose colours are half faded. Restoring first
        // returns them to the old base, so the new capture doesn't take faded values as the
        // content's own.
        if (t <= 0) {
            fade->Restore();
            fade->Capture();
        }
        // Grows from 0.7 to 1; OutBack runs past its end value and returns, which gives the
        // overshoot.
        const float s = 0.7f + 0.3f * engine::Evaluate(engine::Ease::OutBack, t);
        ScaledPart(dialog).localScale = {s, s};
        // The fade is done at 60% of the clip, about 0.17 s of 0.28 s: t 0.3 gives half the alpha,
        // and from 0.6 on the cap holds it at the base.
        fade->Apply(std::min(1.f, t / 0.6f));
    };
    clip.onEnd = [](engine::GameObject& dialog) {
        FadeOf(dialog)->Restore();
        ScaledPart(dialog).localScale = {1, 1};
    };
    return clip;
}

engine::AnimClip MakeHideClip() {
    engine::AnimClip clip;
    clip.duration = kDialogHideSeconds;
    clip.sample = [](engine::GameObject& dialog, float t) {
        DialogFade* fade = FadeOf(dialog);
        // Runs on each sample but acts only on the first. If a show was cut short its capture is
        // still held, and the fade out then works from the true alphas instead of the half-faded
        // ones.
        fade->Capture();
        // Shrinks from 1 to 0.75, slowly at first: t 0.5 gives 1 - 0.25 * 0.25 = 0.9375.
        const float s = 1.f - 0.25f * engine::Evaluate(engine::Ease::InQuad, t);
        ScaledPart(dialog).localScale = {s, s};
        fade->Apply(1.f - t);
    };
    clip.onEnd = [](engine::GameObject& dialog) {
        // Colours and scale go back before the dialog is deactivated, so the next showing starts
        // from the content's own look. DeactivateDialog is preferred to a plain SetActive because
        // it also clears the leaving mark.
        FadeOf(dialog)->Restore();
        ScaledPart(dialog).localScale = {1, 1};
        if (auto* ev = dialog.GetComponent<DialogEvent>()) ev->DeactivateDialog();
        else dialog.SetActive(false);
    };
    return clip;
}

// Reuses an Animator or DialogEvent the object already has, so a dialog built another way doesn't
// end up with two of either.
void AddDialogBehaviour(engine::GameObject& dialog) {
    FadeOf(dialog);
    auto* existing = dialog.GetComponent<engine::Animator>();
    auto& animator = existing ? *existing : dialog.AddComponent<engine::Animator>();
    animator.AddClip("show", MakeShowClip());
    animator.AddClip("hide", MakeHideClip());
    animator.BindTrigger(DialogEvent::Hide, "hide");
    animator.SetDefaultClip("show");
    if (!dialog.GetComponent<DialogEvent>()) dialog.AddComponent<DialogEvent>();
}

engine::GameObject& MakeDialogShell(engine::GameObject& parent, const std::string& name, engine::Vec2 panelSize) {
    engine::GameObject& dialog = engine::CreateObject(name, &parent);
    // Inactive before anything is added, so the caller can fill the dialog unseen and the "show"
    // clip starts with the finished content.
    dialog.SetActive(false);

    // Bigger than the canvas so the letter-box borders dim too. A raycast target with
    // no pointer handler: taps on it stop here.
    engine::GameObject& backdrop = engine::CreateObject("Backdrop", &dialog);
    auto& dim = backdrop.AddComponent<engine::Image>("", engine::Vec2{engine::Px(engine::kCanvasWidth) * 3, 30});
    dim.color = ToColor(Palette::Ui::overlay);
    backdrop.SetPosition({0, 0});

    engine::GameObject& panel = engine::CreateObject("Panel", &dialog);
    auto& body = panel.AddComponent<engine::Image>("Sprites/UI/round", panelSize);
    body.color = ToColor(Palette::Ui::panel);
    body.sliceBorder = 24;

    AddDialogBehaviour(dialog);
    return dialog;
}

engine::GameObject& DialogPanel(engine::GameObject& dialog) { return ScaledPart(dialog); }

engine::GameObject& AddDialogTitle(engine::GameObject& panel, const std::string& text, float panelHeight) {
    engine::GameObject& title = engine::CreateObject("Title", &panel);
    // Measured from the panel's centre, so half the height is its top edge: a panel 2.0 high puts
    // the title at y 0.55.
    title.localPosition = {0, panelHeight / 2 - 0.45f};
    auto& label = title.AddComponent<engine::Text>(text, 60);
    label.size = {4.6f, 0.7f};
    label.fontStyle = engine::FontStyle::Bold;
    label.color = ToColor(Palette::Ui::text);
    return title;
}

void AddDialogBadge(engine::GameObject& panel, const std::string& icon, const Palette::Rgba& colour, float panelHeight,
                    float discSide, float iconSide) {
    const engine::Vec2 at{0, panelHeight / 2};
    MakeDecor(panel, "BadgeShadow", "Sprites/UI/circle", {at.x, at.y - 0.04f}, {discSide, discSide},
              engine::Color(0, 0, 0, 0.3f));
    engine::Image& disc = MakeDecor(panel, "Badge", "Sprites/UI/circle", at, {discSide, discSide}, ToColor(colour));
    MakeDecor(disc.gameObject(), "Icon", icon, {}, {iconSide, iconSide});
}

void AddCloseButton(engine::GameObject& panel, const std::string& name, engine::Vec2 panelSize,
                    std::function<void()> onClose) {
    // The centre lies 0.22 in from both edges of the top right corner: a 4.4 by 2.0 panel puts it
    // at (1.98, 0.78).
    MakeRoundButton(panel, name, "Sprites/UI/close", {panelSize.x / 2 - 0.22f, panelSize.y / 2 - 0.22f}, 0.64f,
                    ToColor(Palette::Ui::priceRed), 0.5f)
        .AddListener(std::move(onClose));
}

engine::GameObject& MakeDialogButton(engine::GameObject& parent, const std::string& name, const std::string& label,
                                     engine::Vec2 localPos, engine::Vec2 size, engine::Color color) {
    engine::GameObject& button = engine::CreateObject(name, &parent);
    button.localPosition = localPos;
    auto& image = button.AddComponent<engine::Image>("Sprites/UI/round", size);
    image.color = color;
    image.sliceBorder = 24;
    button.AddComponent<engine::Button>();
    engine::GameObject& text = engine::CreateObject("Label", &button);
    auto& t = text.AddComponent<engine::Text>(label, 48);
    t.size = size;
    t.fontStyle = engine::FontStyle::Bold;
    t.color = ToColor(Palette::Ui::text);
    return button;
}

ToggleButton& MakeToggleSwitch(engine::GameObject& parent, const std::string& name, engine::Vec2 localPos) {
    const engine::Vec2 size{1.15f, 0.56f};
    engine::GameObject& sw = engine::CreateObject(name, &parent);
    sw.localPosition = localPos;
    auto& back = sw.AddComponent<engine::Image>("Sprites/UI/round", size);
    back.color = ToColor(Palette::Ui::fillBarBack);
    back.sliceBorder = 24;
    back.sliceScale = 0.5f;
    sw.AddComponent<engine::Button>();

    auto knob = [&](const char* knobName, float x, const Palette::Rgba& colour) -> engine::GameObject& {
        engine::GameObject& k = engine::CreateObject(knobName, &sw);
        k.localPosition = {x, 0};
        auto& img = k.AddComponent<engine::Image>("Sprites/UI/circle", engine::Vec2{0.46f, 0.46f});
        img.color = ToColor(colour);
        // The knobs lie on top of the switch and must not take the taps meant for its Button.
        img.raycastTarget = false;
        return k;
    };
    // Each knob reaches 0.29 + 0.23 = 0.52 from the centre, inside the switch's half width of
    // 0.575.
    engine::GameObject& off = knob("Circle Off", -0.29f, Palette::Ui::disabled);
    engine::GameObject& on = knob("Circle On", 0.29f, Palette::Ui::accent);

    auto& toggle = sw.AddComponent<ToggleButton>();
    toggle.circleOff = engine::ObjectRef(&off);
    toggle.circleOn = engine::ObjectRef(&on);
    toggle.spriteOff = "Sprites/UI/round";
    toggle.spriteOn = "Sprites/UI/round";
    // Called last, when the knobs and sprites it works with are set. On is only a starting state:
    // in the sound rows DialogSettings replaces it at the first showing.
    toggle.setOn(true);
    return toggle;
}

SoundSwitches AddSoundSwitchRows(engine::GameObject& dialog, SPP::Spp& store, Localisation::LanguageManager& words,
                                 const SwitchRowsLayout& layout) {
    engine::GameObject& panel = DialogPanel(dialog);
    auto row = [&](const std::string& labelName, const std::string& key, const std::string& icon,
                   const std::string& switchName, float y) -> ToggleButton& {
        MakeDecor(panel, labelName + "Icon", icon, {layout.iconX, y}, {layout.iconSide, layout.iconSide});
        engine::Text& t = MakeWord(words, panel, labelName, key, {layout.labelX, y}, layout.labelBox, 40,
                                   ToColor(Palette::Ui::text), layout.labelStyle);
        t.alignment = engine::TextAlign::Left;
        return MakeToggleSwitch(panel, switchName, {layout.switchX, y});
    };
    ToggleButton& music = row("lblMusic", "gmu", "Sprites/UI/music_on", "tglMusic", layout.musicY);
    ToggleButton& sound = row("lblSound", "seff", "Sprites/UI/sound_on", "tglSound", layout.soundY);
    // The fields must be set before the dialog is next activated, because OnEnable does nothing
    // while the store or both switches are missing. The store is kept as a bare pointer and read
    // at that showing, so it has to live at least until then.
    auto& settings = dialog.AddComponent<DialogSettings>();
    settings.tglMusic = &music;
    settings.tglSound = &sound;
    settings.store = &store;
    return {music, sound};
}

engine::GameObject& MakeLoadingAdDialog(Localisation::LanguageManager& words, engine::GameObject& parent,
                                        const std::string& name) {
    engine::GameObject& dialog = MakeDialogShell(parent, name, {4.4f, 2.0f});
    engine::GameObject& panel = DialogPanel(dialog);
    MakeWord(words, panel, "Text", "wad", {0, -0.35f}, {4.0f, 1.0f}, 46, ToColor(Palette::Ui::text));
    // A turning video badge while the video loads.
    engine::Image& spinner =
        MakeDecor(panel, "Spinner", "Sprites/UI/restart", {0, 0.45f}, {0.62f, 0.62f}, ToColor(Palette::Ui::accentPink));
    engine::AnimClip spin;
    spin.duration = 1.0f;
    spin.loop = true;
    // The angle comes from t alone, one full turn a second: t 0.25 gives -90. The loop shows no
    // jump, because -360 and 0 look the same.
    spin.sample = [](engine::GameObject& o, float t) { o.localRotation = -360 * t; };
    auto& anim = spinner.gameObject().AddComponent<engine::Animator>();
    anim.AddClip("spin", std::move(spin));
    anim.SetDefaultClip("spin");
    return dialog;
}

}  // namespace Kit

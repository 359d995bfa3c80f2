// The tournament's dialogs in the menu and how the screens join the menu scene.
#include "game/tournament/TournamentScreen.h"

#include <cmath>
#include <functional>
#include <string>

#include "engine/Tween.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/menu/MenuManager.h"
#include "game/menu/MenuScene.h"
#include "game/persistence/Spp.h"
#include "game/services/Services.h"
#include "game/services/SoundManager.h"
#include "game/tournament/TournamentManager.h"
#include "game/localisation/UHindi.h"
#include "game/tournament/TournamentPanel.h"
#include "game/tournament/TournamentSession.h"
#include "game/ui/DialogFactory.h"
#include "game/ui/Kit.h"
#include "quorvel/utf8/Utf8.h"

namespace Tournament {
namespace {
using namespace Kit;
using engine::Vec2;
namespace Ui = Palette::Ui;

constexpr Vec2 kWaitingSize{4.4f, 3.5f};
constexpr Vec2 kNameSize{4.9f, 4.5f};

// Wraps an action so that the click sounds first, since the action may close the dialog. The sound
// manager is held by reference and has to outlive the button.
std::function<void()> WithSound(Services::SoundManager& sound, std::function<void()> fn) {
    return [&sound, fn = std::move(fn)] {
        sound.PlayBtn();
        fn();
    };
}

// A die of the active theme that tumbles while the server is asked, showing each face in turn.
void Spinner(engine::GameObject& panel, Vec2 at, SPP::Spp& store) {
    MakeDecor(panel, "SpinnerGlow", "Sprites/UI/glow", at, {1.9f, 1.9f}, ToColor(Ui::accentBlue, 0.35f));
    // Read once, when the dialog is built: a theme chosen later shows on the next build.
    const std::string theme = "Sprites/Dice/t" + std::to_string(store.GetActiveTheme()) + "/";
    engine::Image& die = MakeDecor(panel, "imgSpinner", theme + "1", at, {0.95f, 0.95f});
    engine::AnimClip clip;
    clip.duration = 7 * 0.5f;
    clip.loop = true;
    clip.sample = [theme](engine::GameObject& o, float t) {
        // t runs from 0 to 1 over the clip. At t = 0.5 the step is 3.5: face 4, with k = 0.5,
        // halfway through its turn. The remainder by 7 brings t = 1 back to face 1 instead of an
        // eighth sprite.
        const float step = t * 7;
        const int face = static_cast<int>(step) % 7 + 1;
        const float k = step - std::floor(step);
        // A quarter turn with a little hop on every face.
        o.localRotation = -90.f * engine::Evaluate(engine::Ease::InOutCubic, k);
        // The sine is 0 at both ends of a face and 1 in the middle, so the die swells to 1.08 and
        // is back at its own size when the sprite changes.
        o.localScale = Vec2{1, 1} * (1.f + 0.08f * std::sin(k * 3.14159265f));
        if (auto* img = o.GetComponent<engine::Image>()) img->sprite = theme + std::to_string(face);
    };
    auto& anim = die.gameObject().AddComponent<engine::Animator>();
    anim.AddClip("spin", std::move(clip));
    anim.SetDefaultClip("spin");
}

// Pops the name dialog's panel in. Scale only: the waiting dialog's own fade already
// covers these graphics while it appears.
void NamePopIn(engine::GameObject& nameDialog, engine::GameObject& panel) {
    engine::AnimClip clip;
    clip.duration = Kit::kDialogShowSeconds;
    // The animator sits on the name dialog but scales the panel through the Ref, so the shadow
    // beside it keeps its size.
    clip.sample = [p = engine::ObjectRef(&panel)](engine::GameObject&, float t) {
        // Grows from 0.7 to 1; OutBack runs a little past 1 before it settles.
        const float s = 0.7f + 0.3f * engine::Evaluate(engine::Ease::OutBack, t);
        if (auto* o = p.Get()) o->localScale = {s, s};
    };
    auto& anim = nameDialog.AddComponent<engine::Animator>();
    anim.AddClip("show", std::move(clip));
    anim.SetDefaultClip("show");
}

// Builds the name entry view, hidden at first, and hands its root and entry field to the manager.
// The manager's services must be set before the call: the words and the click sound come from
// them.
void BuildNameDialog(engine::GameObject& dialog, TournamentManager& manager) {
    Localisation::LanguageManager& words = manager.services->languages;
    engine::GameObject& nameDialog = MakeNode(dialog, "gobNameDialog", {});
    nameDialog.SetActive(false);
    MakeShadow(nameDialog, "Shadow", {}, kNameSize);
    engine::GameObject& panel =
        MakeImage(nameDialog, "Panel", "Sprites/UI/round", {}, kNameSize, ToColor(Ui::panel), 24).gameObject();
    NamePopIn(nameDialog, panel);
    AddDialogBadge(panel, "Sprites/UI/tournament", Ui::accentBlue, kNameSize.y, 1.25f, 0.82f);
    MakeWord(words, panel, "txvNameTitle", "yrnme", {0, 1.2f}, {4.3f, 0.8f}, 54, ToColor(Ui::text)).fontStyle =
        engine::FontStyle::Bold;

    // The entry box; a tap anywhere on it gives the field the keyboard.
    engine::Image& box =
        MakeImage(panel, "NameBox", "Sprites/UI/round", {0, 0.2f}, {4.1f, 1.0f}, ToColor(Ui::fillBarBack), 24);
    MakeDecor(box.gameObject(), "Icon", "Sprites/UI/star", {-1.7f, 0}, {0.5f, 0.5f}, ToColor(Ui::coinGold));
    engine::Text& shown = MakeLabel(box.gameObject(), "inpName", "", {0.25f, 0}, {3.3f, 0.9f}, 48, ToColor(Ui::text),
                                    engine::FontStyle::Bold);
    shown.raycastTarget = true;
    shown.alignment = engine::TextAlign::Left;
    auto& field = shown.gameObject().AddComponent<engine::InputField>();
    field.present = ShowTypedName;
    field.characterLimit = TournamentManager::kNameLimit;
    field.placeholder = "...";
    field.placeholderColor = ToColor(Ui::textMuted, 0.7f);
    box.gameObject().AddComponent<engine::Button>().AddListener([f = engine::Ref<engine::InputField>(&field)] {
        if (f) f->Focus();
    });

    engine::Text& count = MakeLabel(panel, "txvNameCount", "0 / " + std::to_string(TournamentManager::kNameLimit),
                                    {1.45f, -0.5f}, {1.2f, 0.4f}, 30, ToColor(Ui::textMuted));
    count.alignment = engine::TextAlign::Right;
    field.onValueChanged = [c = engine::Ref<engine::Text>(&count)](const std::string& text) {
        // Code points, not bytes: two Devanagari letters take six bytes in UTF-8 but count as 2.
        const std::size_t n = quorvel::utf8::CountCodePoints(text);
        if (c) c->text = std::to_string(n) + " / " + std::to_string(TournamentManager::kNameLimit);
    };

    const engine::Ref<TournamentManager> m(&manager);
    MakePillButton(words, panel, "BtnSetName", "acc", "Sprites/UI/tick", {0, -1.35f}, {3.4f, 0.9f}, ToColor(Ui::accent))
        .AddListener(WithSound(manager.services->sound, [m] {
            if (m) m->BtnSetName();
        }));
    // The keyboard's submit takes the same path as the button, without the click sound added
    // there.
    field.onSubmit = [m](const std::string&) {
        if (m) m->BtnSetName();
    };
    AddCloseButton(panel, "btnNameClose", kNameSize, WithSound(manager.services->sound, [m] {
                       if (m) m->OnBackPress();
                   }));

    manager.gobNameDialog = &nameDialog;
    manager.inpName = &field;
}

// The dialogs of the menu are drawn above its top bar, but the tournament is built
// before them; once the scene stands, the dialog moves to the bottom of the menu's
// dialog layer (still below the coin dialog that a reward opens).
class DialogLayer : public engine::Component {
public:
    engine::ObjectRef dialog;
    void Start() override {
        // With no dialog, root and layer end up null too, so the test below returns before d is
        // used.
        engine::GameObject* d = dialog.Get();
        engine::GameObject* root = d ? d->parent() : nullptr;
        while (root && root->parent()) root = root->parent();
        // Found by name from the topmost ancestor; without such a node the dialog stays where it
        // was built.
        engine::GameObject* layer = root ? root->Find("Dialogs") : nullptr;
        if (!layer || d->parent() == layer) return;
        d->SetParent(layer, true);
        // Has to follow SetParent, since the place is taken among the children of the new parent.
        d->SetAsFirstSibling();
    }
};

}  // namespace

// Builds one dialog with two views: the shell's own panel is the waiting view with the tumbling
// die, and the name entry is added after it. The close buttons of both lead to the manager's
// OnBackPress, so leaving is decided in one place.
engine::GameObject& BuildTournamentDialog(engine::GameObject& parent, Services::Context& services) {
    Localisation::LanguageManager& words = services.languages;
    engine::GameObject& dialog = Kit::MakeDialogShell(parent, "gobTournament", kWaitingSize);
    engine::GameObject& panel = Kit::DialogPanel(dialog);
    AddDialogBadge(panel, "Sprites/UI/tournament", Palette::colors0[5], kWaitingSize.y, 1.25f, 0.82f);
    MakeWord(words, panel, "txvWaitingTitle", "tour", {0, 0.72f}, {3.8f, 0.8f}, 56, ToColor(Ui::text)).fontStyle =
        engine::FontStyle::Bold;
    Spinner(panel, {0, -0.52f}, services.spp);

    auto& manager = dialog.AddComponent<TournamentManager>();
    manager.services = &services;
    manager.gobWaiting = &panel;
    AddCloseButton(panel, "btnTournamentClose", kWaitingSize,
                   WithSound(services.sound, [m = engine::Ref<TournamentManager>(&manager)] {
                       if (m) m->OnBackPress();
                   }));
    BuildNameDialog(dialog, manager);
    return dialog;
}

// Joins the parts that have to know each other: the panel and the dialog are built, linked to each
// other and to the menu, and the menu gets their roots and back handlers. menu.screen has to be
// set before the call.
void BuildTournamentScreen(engine::GameObject& parent, Menu::MenuManager& menu,
                           const std::shared_ptr<TournamentSession>& session) {
    Services::Context& services = menu.screen->services;
    engine::GameObject& panelObject = BuildTournamentPanel(parent, services.languages);
    engine::GameObject& dialog = BuildTournamentDialog(parent, services);
    auto& panel = *panelObject.GetComponent<TournamentPanel>();
    auto& manager = *dialog.GetComponent<TournamentManager>();
    manager.tournamentPanel = &panel;

    const engine::Ref<Menu::MenuManager> m(&menu);
    panel.menuManager = &menu;
    manager.menuManager = &menu;
    panel.services = &services;
    // The session outlives this menu: a reply that comes after the player left it is
    // still settled, and the next menu's coin dialog is the one that shows a reward.
    manager.session = session;
    // Replaces the handler of the menu before. The Ref goes empty with its menu, so a reward that
    // comes between two menus opens no dialog here.
    manager.session->onReward = [m](int coins) {
        if (m) m->ShowDialogCoin(coins);
    };
    menu.gobTournament = &dialog;
    menu.pnlTournamentAnimated = &panelObject;
    menu.onTournamentBack = [t = engine::Ref<TournamentManager>(&manager)] {
        if (t) t->OnBackPress();
    };
    menu.onTournamentPanelBack = [p = engine::Ref<TournamentPanel>(&panel)] {
        if (p) p->OnBackPress();
    };

    // The mover is put on a node of its own, so it does not depend on whether the dialog is
    // active.
    MakeNode(parent, "TournamentLayer", {}).AddComponent<DialogLayer>().dialog = &dialog;
}

// The session is made once, here, and the stored builder holds a share of it. Each menu built
// through it gets the same session, so a post begun under one menu can be settled under the next.
void RegisterTournamentScreen(Menu::MenuScreen& menu) {
    auto session = std::make_shared<TournamentSession>(menu.services.spp);
    menu.tournament = [session](engine::GameObject& parent, Menu::MenuManager& shown) {
        BuildTournamentScreen(parent, shown, session);
    };
}

// Shows the typed text with its caret. The order matters: DetectLanguage sees the text alone and
// settles font and direction, and only then is the caret added in the way that these two ask for.
void ShowTypedName(const std::string& text, std::string_view caret, engine::Text& label) {
    // An empty field sets font and direction itself, since the last text may have left the Hindi
    // font or right-to-left order on the label.
    if (text.empty()) {
        label.text = caret;
        label.font = "Fonts/en";
        label.rightToLeft = false;
        return;
    }
    Localisation::UHindi::DetectLanguage(text, label);
    if (caret.empty()) return;
    if (label.font == "Fonts/hi") {
        // The legacy font draws "|" as a conjunct; its copy of the ASCII bar is the caret.
        label.text += caret == "|" ? Localisation::UHindi::ToLegacyFont("|") : std::string(caret);
    } else if (label.rightToLeft) {
        // In right-to-left text the caret goes at the front of the string, the end where typing
        // goes on.
        label.text.insert(0, caret);
    } else {
        label.text += caret;
    }
}

}  // namespace Tournament

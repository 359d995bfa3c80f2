/*
 * Builds the gameplay screen's dialogs as object trees: each dialog function creates a shell,
 * fills its panel with text, images and buttons, connects the listeners and returns the dialog
 * object. Positions on a panel are measured from its centre, so kH / 2 is its top edge. Behaviour
 * sits in LoseDialog, RewardDialog and ShowBestScore components or in direct calls to GameManager,
 * which the listeners reach through Refs they test first. The gameManager field of LoseDialog and
 * RewardDialog is not filled here, so the caller must set it before those dialogs can act on the
 * game.
 */
#include "game/gameplay/scene/GameplayDialogs.h"

#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "game/gameplay/ActiveThemeFace.h"
#include "game/gameplay/CountdownRing.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/LoseDialog.h"
#include "game/gameplay/Powers.h"
#include "game/gameplay/RewardDialog.h"
#include "game/gameplay/ShowBestScore.h"
#include "game/gameplay/scene/GameplayParticles.h"
#include "game/services/Services.h"
#include "game/ui/DialogEvent.h"
#include "game/ui/DialogFactory.h"
#include "game/ui/Kit.h"
#include "game/ui/ToggleButton.h"

#include "game/localisation/Word.h"

namespace GamePlay {
using namespace Kit;
namespace {
using engine::Vec2;

// The gameplay screen's words start bold (the language may change the style later).
engine::Text& MakeWord(Localisation::LanguageManager& words, engine::GameObject& parent, const std::string& name,
                       const std::string& key, Vec2 local, Vec2 box, float fontPx, engine::Color color) {
    return Kit::MakeWord(words, parent, name, key, local, box, fontPx, color, engine::FontStyle::Bold);
}

// A score line of a dialog: a muted caption over a big number.
engine::Text& ScoreLine(Localisation::LanguageManager& words, engine::GameObject& panel, const char* captionName,
                        const char* key, const char* numberName, Vec2 at, float width, float numberPx,
                        engine::Color numberColor) {
    // The caption sits 0.34 above the given point and the number 0.12 below: at y = -0.7 they land
    // at -0.36 and -0.82.
    MakeWord(words, panel, captionName, key, {at.x, at.y + 0.34f}, {width, 0.4f}, 36, ToColor(Palette::Ui::textMuted));
    return MakeLabel(panel, numberName, "0", {at.x, at.y - 0.12f}, {width, 0.62f}, numberPx, numberColor);
}

// Precondition: the object carries a Button, as the result is dereferenced without a test.
engine::Button& ButtonOf(engine::GameObject& o) { return *o.GetComponent<engine::Button>(); }

// A dialog button whose label is a translation key.
engine::GameObject& WordButton(Localisation::LanguageManager& words, engine::GameObject& panel, const char* name,
                               const char* key, Vec2 at, Vec2 size, engine::Color color) {
    engine::GameObject& b = Kit::MakeDialogButton(panel, name, key, at, size, color);
    if (engine::GameObject* label = b.Find("Label")) label->AddComponent<Localisation::Word>().Use(words);
    return b;
}

// A small icon to the left of a button's label.
void IconBeside(engine::GameObject& button, const char* icon, float x) {
    MakeDecor(button, "Icon", icon, {x, 0}, {0.42f, 0.42f}, engine::Color::White());
}
}  // namespace

// The offer to play on. Its LoseDialog gets a timer, so enabling the dialog starts the countdown
// and a refusal ends the game.
engine::GameObject& MakeContinueDialog(engine::GameObject& parent, Localisation::LanguageManager& words) {
    // Tall enough that the "no" button stands clear of the continue button and the edge.
    constexpr float kH = 6.4f;
    engine::GameObject& dialog = Kit::MakeDialogShell(parent, "dialogContinue", {4.7f, kH});
    engine::GameObject& panel = Kit::DialogPanel(dialog);
    // Placed from the top edge: 6.4 / 2 - 0.48 = 2.72, so a change of kH moves the title with it,
    // while the rows below keep fixed offsets.
    MakeWord(words, panel, "Title", "cnt", {0, kH / 2 - 0.48f}, {4.4f, 0.7f}, 64, ToColor(Palette::Ui::text));
    // Room for two lines: the hint wraps in Hindi and French.
    MakeWord(words, panel, "lblContinueHint", "cntg", {0, 1.76f}, {4.3f, 0.8f}, 38, ToColor(Palette::Ui::textMuted));

    // The countdown sits on a ring that empties with it.
    engine::Image& ring =
        MakeDecor(panel, "TimerRing", "Sprites/UI/circle", {0, 0.54f}, {1.3f, 1.3f}, ToColor(Palette::Ui::accentPink));
    ring.fillMethod = engine::FillMethod::Radial360;
    // Covers the middle of the ring and leaves a rim of (1.3 - 1.12) / 2 = 0.09 showing.
    MakeDecor(panel, "TimerFace", "Sprites/UI/circle", {0, 0.54f}, {1.12f, 1.12f}, ToColor(Palette::Ui::fillBarBack));
    engine::Text& timer =
        MakeLabel(panel, "txvTimer", "5", {0, 0.54f}, {1.2f, 1.2f}, 120, ToColor(Palette::Ui::coinGold));

    // Two columns side by side: centres at -1.1 and 1.1 with width 2.1 leave a 0.1 gap and end at
    // 2.15, inside the panel's half width of 2.35.
    engine::Text& your = ScoreLine(words, panel, "lblYourScore", "yrsc", "txvYourScore", {-1.1f, -0.7f}, 2.1f, 56,
                                   ToColor(Palette::Ui::text));
    engine::Text& best = ScoreLine(words, panel, "lblBestScore", "bsc", "txvBestScore", {1.1f, -0.7f}, 2.1f, 56,
                                   ToColor(Palette::Ui::coinGold));

    // Watch a video to go on: the play sign says it in every language.
    engine::GameObject& cont = Kit::MakeDialogButton(panel, "btnContinueButton", "", {0.f, -1.68f}, {3.3f, 0.86f},
                                                     ToColor(Palette::Ui::accentPink));
    // The icon lies over the button, so it must not catch the taps meant for it.
    MakeImage(cont, "Icon", "Sprites/UI/play", {0.04f, 0}, {0.56f, 0.56f}, engine::Color::White()).raycastTarget =
        false;
    // Spans y -2.95 to -2.29: 0.18 below the continue button's lower edge at -2.11 and 0.25 above
    // the panel's at -3.2.
    engine::GameObject& no =
        WordButton(words, panel, "btnNoThanks", "no", {0.f, -2.62f}, {2.4f, 0.66f}, ToColor(Palette::Ui::disabled));
    if (auto* label = no.Find("Label"))
        if (auto* t = label->GetComponent<engine::Text>()) t->fontSize = 40;

    auto& lose = dialog.AddComponent<GamePlay::LoseDialog>();
    // A set timer is what makes this LoseDialog the offer; left empty, UpdateUi would play the
    // losing sound and OnBackPress would start a new game.
    lose.timer = &timer;
    lose.yourScore = &your;
    lose.bestScore = &best;
    lose.btnContinueButton = &ButtonOf(cont);
    ring.gameObject().AddComponent<CountdownRing>().offer = &lose;
    // The listeners hold a Ref and test it, so a press after the component is gone does nothing.
    const engine::Ref<GamePlay::LoseDialog> offer(&lose);
    ButtonOf(cont).AddListener([offer] {
        if (offer) offer->BtnContinue();
    });
    ButtonOf(no).AddListener([offer] {
        if (offer) offer->OnBackPress();
    });
    return dialog;
}

// The game-over dialog. It uses the same LoseDialog component with timer left unset, so enabling
// it plays the losing sound and shows the scores without a countdown.
engine::GameObject& MakeLoseDialog(engine::GameObject& parent, GamePlay::GameManager& gm) {
    Localisation::LanguageManager& words = gm.Languages();
    constexpr float kH = 4.9f;
    engine::GameObject& dialog = Kit::MakeDialogShell(parent, "dialogLose", {4.7f, kH});
    engine::GameObject& panel = Kit::DialogPanel(dialog);
    MakeWord(words, panel, "Title", "gov", {0, kH / 2 - 0.5f}, {4.4f, 0.74f}, 70, ToColor(Palette::Ui::text));
    engine::Text& your = ScoreLine(words, panel, "lblYourScore", "yrsc", "txvYourScore", {0, 0.95f}, 4.2f, 96,
                                   ToColor(Palette::Ui::text));
    // Shifted right by 0.2 to make room for the star, whose y of -0.34 matches the number's: -0.22
    // - 0.12.
    engine::Text& best = ScoreLine(words, panel, "lblBestScore", "bsc", "txvBestScore", {0.2f, -0.22f}, 2.4f, 56,
                                   ToColor(Palette::Ui::coinGold));
    MakeDecor(panel, "Star", "Sprites/UI/star", {-0.62f, -0.34f}, {0.42f, 0.42f}, engine::Color::White());
    // ScoreLine placed the caption at x = 0.2 along with the number; this centres it on the panel
    // again.
    if (engine::GameObject* cap = panel.Find("lblBestScore")) cap->localPosition.x = 0;

    engine::GameObject& again =
        WordButton(words, panel, "btnNewGame", "ng", {0.42f, -1.48f}, {3.0f, 0.86f}, ToColor(Palette::Ui::accent));
    IconBeside(again, "Sprites/UI/restart", -1.0f);
    if (auto* label = again.Find("Label")) label->localPosition.x = 0.2f;
    // Ends at x = -1.6 + 0.43 = -1.17, just clear of the new-game button, which starts at 0.42 -
    // 1.5 = -1.08.
    engine::Button& home = MakeFlatRoundButton(panel, "btnLoseHome", "Sprites/UI/home", {-1.6f, -1.48f}, 0.86f,
                                               ToColor(Palette::Ui::accentBlue), 0.58f);

    auto& lose = dialog.AddComponent<GamePlay::LoseDialog>();
    lose.yourScore = &your;
    lose.bestScore = &best;
    const engine::Ref<GamePlay::LoseDialog> over(&lose);
    // No timer here, so OnBackPress closes the dialog and calls NewGame.
    ButtonOf(again).AddListener([over] {
        if (over) over->OnBackPress();
    });
    const engine::Ref<GamePlay::GameManager> g(&gm);
    home.AddListener([g] {
        if (!g) return;
        g->BtnSoundPlay();
        g->GoToHome();
    });
    return dialog;
}

// The new-best dialog. It needs no GameManager: the score comes from spp through ShowBestScore,
// and the OK button just hides the dialog.
engine::GameObject& MakeNewScoreDialog(engine::GameObject& parent, SPP::Spp& spp,
                                       Localisation::LanguageManager& words) {
    constexpr float kH = 3.9f;
    engine::GameObject& dialog = Kit::MakeDialogShell(parent, "dialogNewScore", {4.4f, kH});
    engine::GameObject& panel = Kit::DialogPanel(dialog);
    MakeDecor(panel, "Glow", "Sprites/UI/glow", {0, 0.55f}, {2.6f, 2.6f}, ToColor(Palette::Ui::coinGold, 0.45f));
    engine::Image& star =
        MakeDecor(panel, "Star", "Sprites/UI/star", {0, 0.62f}, {1.25f, 1.25f}, engine::Color::White());
    // The record's bursts: stars and sparks out of the star as the dialog opens, sparks
    // out of the number when its count lands.
    const auto burst = [&panel](const char* name, Vec2 at, const char* sprite, engine::Color c, int count,
                                float speedMax, float sizeMax, float gravity) -> engine::ParticleSystem& {
        // The bursts share lifetime, lowest speed and lowest size; the arguments set the upper
        // limits, so particles of one burst vary between the two.
        return MakeBurst(panel, name, at,
                         {.sprite = sprite,
                          .color = c,
                          .count = count,
                          .lifetime = 1.1f,
                          .speedMin = 1.2f,
                          .speedMax = speedMax,
                          .sizeMin = 0.06f,
                          .sizeMax = sizeMax,
                          .gravity = gravity});
    };
    engine::ParticleSystem& stars =
        burst("NewBestStars", {0, 0.62f}, "Sprites/UI/star", ToColor(Palette::Ui::coinGold), 22, 4.2f, 0.3f, 3.f);
    engine::ParticleSystem& sparks = burst("NewBestSparks", {0, 0.62f}, "Sprites/UI/particle",
                                           engine::Color(1.f, 0.95f, 0.7f, 1.f), 40, 5.5f, 0.16f, 2.f);
    // Must keep the same offset as txvNewTopScore, {0, -0.4}, or the sparks would leave from
    // beside the number.
    engine::ParticleSystem& landing = burst("NewBestLanding", {0, -0.4f}, "Sprites/UI/particle",
                                            ToColor(Palette::Ui::coinGold), 30, 3.6f, 0.14f, 2.5f);
    MakeWord(words, panel, "Title", "tscr", {0, kH / 2 - 0.42f}, {4.2f, 0.6f}, 56, ToColor(Palette::Ui::text));
    engine::Text& score =
        MakeLabel(panel, "txvNewTopScore", "0", {0, -0.4f}, {4.f, 0.7f}, 90, ToColor(Palette::Ui::coinGold));
    // Added to the number's own object, because ShowBestScore writes the Text and the scale of the
    // object it sits on.
    auto& moment = score.gameObject().AddComponent<ShowBestScore>();
    moment.openBursts = {&stars, &sparks};
    moment.landBursts = {&landing};
    moment.star = engine::ObjectRef(&star.gameObject());
    moment.spp = &spp;
    engine::GameObject& ok =
        Kit::MakeDialogButton(panel, "btnNewScoreOk", "", {0, -1.35f}, {2.0f, 0.74f}, ToColor(Palette::Ui::accent));
    IconBeside(ok, "Sprites/UI/tick", 0);
    ButtonOf(ok).AddListener(HideOf(dialog));
    return dialog;
}

// The settings dialog: the switches call the mute and unmute methods of GameManager, while restart
// leads to the confirmation dialog and does not itself begin a game.
engine::GameObject& MakeSettingsDialog(engine::GameObject& parent, GamePlay::GameManager& gm) {
    Localisation::LanguageManager& words = gm.Languages();
    constexpr float kH = 4.5f;
    engine::GameObject& dialog = Kit::MakeDialogShell(parent, "dialogSettings", {4.4f, kH});
    engine::GameObject& panel = Kit::DialogPanel(dialog);
    MakeDecor(panel, "TitleIcon", "Sprites/UI/settings", {0, kH / 2 - 0.45f}, {0.6f, 0.6f}, engine::Color::White());
    const engine::Ref<GamePlay::GameManager> g(&gm);
    const Kit::SoundSwitches switches = Kit::AddSoundSwitchRows(dialog, gm.Store(), words,
                                                                {.iconX = -1.6f,
                                                                 .iconSide = 0.5f,
                                                                 .labelX = -0.35f,
                                                                 .labelBox = {2.0f, 0.5f},
                                                                 .switchX = 1.45f,
                                                                 .musicY = 0.85f,
                                                                 .soundY = -0.05f,
                                                                 .labelStyle = engine::FontStyle::Bold});
    // The positive side unmutes and the negative side mutes, for music here and for sound effects
    // below.
    switches.music.onClickPos = [g] {
        if (g) g->BtnUnMuteMusic();
    };
    switches.music.onClickNeg = [g] {
        if (g) g->BtnMuteMusic();
    };
    switches.sound.onClickPos = [g] {
        if (g) g->BtnUnMuteSoundEffects();
    };
    switches.sound.onClickNeg = [g] {
        if (g) g->BtnMuteSoundEffects();
    };
    // Centred at (2.0, 2.05) with a half size of 0.31, it reaches 0.11 past the panel's corner at
    // (2.2, 2.25).
    engine::Button& close = MakeFlatRoundButton(panel, "btnSettingsClose", "Sprites/UI/close", {2.0f, kH / 2 - 0.2f},
                                                0.62f, ToColor(Palette::Ui::priceRed), 0.58f);
    close.AddListener(HideOf(dialog));
    // A new game, after the restart confirmation.
    engine::GameObject& restart =
        WordButton(words, panel, "btnRestart", "ng", {0.25f, -1.35f}, {3.2f, 0.8f}, ToColor(Palette::Ui::accentBlue));
    IconBeside(restart, "Sprites/UI/restart", -1.15f);
    // The listener leaves this dialog first and then asks for the confirmation; it keeps the
    // dialog as an ObjectRef for that.
    ButtonOf(restart).AddListener([g, self = engine::ObjectRef(&dialog)] {
        if (!g) return;
        g->BtnSoundPlay();
        LeaveDialog(self);
        g->ShowDialogSureReset();
    });
    return dialog;
}

// The restart confirmation, the step where NewGame is actually called.
engine::GameObject& MakeSureResetDialog(engine::GameObject& parent, GamePlay::GameManager& gm) {
    Localisation::LanguageManager& words = gm.Languages();
    constexpr float kH = 3.7f;
    engine::GameObject& dialog = Kit::MakeDialogShell(parent, "dialogSureReset", {4.5f, kH});
    engine::GameObject& panel = Kit::DialogPanel(dialog);
    MakeDecor(panel, "TitleIcon", "Sprites/UI/restart", {0, kH / 2 - 0.5f}, {0.62f, 0.62f}, engine::Color::White());
    MakeWord(words, panel, "Title", "wrng", {0, kH / 2 - 1.08f}, {4.2f, 0.55f}, 50, ToColor(Palette::Ui::text));
    // As wide as the panel allows: the French question keeps its "?" on its line.
    MakeWord(words, panel, "txvSureReset", "resg", {0, -0.05f}, {4.2f, 0.9f}, 38, ToColor(Palette::Ui::textMuted));
    // Both buttons are 1.85 wide at x = -1.05 and 1.05, which leaves a gap of 0.25 between yes and
    // no.
    engine::GameObject& yes = WordButton(words, panel, "btnSureResetYes", "yes", {-1.05f, -1.2f}, {1.85f, 0.8f},
                                         ToColor(Palette::Ui::priceRed));
    engine::GameObject& no =
        WordButton(words, panel, "btnSureResetNo", "no", {1.05f, -1.2f}, {1.85f, 0.8f}, ToColor(Palette::Ui::accent));
    const engine::Ref<GamePlay::GameManager> g(&gm);
    const auto close = HideOf(dialog);
    // The dialog closes before NewGame runs. With the game gone this press does nothing, while the
    // no button still closes.
    ButtonOf(yes).AddListener([g, close] {
        if (!g) return;
        g->BtnSoundPlay();
        close();
        g->NewGame();
    });
    ButtonOf(no).AddListener([g, close] {
        if (g) g->BtnSoundPlay();
        close();
    });
    return dialog;
}

// The reward choice. A press passes the tile's index to RewardDialog, which grants the power and
// closes the dialog.
engine::GameObject& MakeRewardDialog(engine::GameObject& parent, SPP::Spp& spp, Localisation::LanguageManager& words) {
    constexpr float kH = 6.1f;
    engine::GameObject& dialog = Kit::MakeDialogShell(parent, "dialogRewardBox", {4.9f, kH});
    engine::GameObject& panel = Kit::DialogPanel(dialog);
    MakeDecor(panel, "Glow", "Sprites/UI/glow", {0, kH / 2 - 0.6f}, {2.2f, 2.2f},
              ToColor(Palette::Ui::coinGold, 0.35f));
    MakeDecor(panel, "TitleIcon", "Sprites/UI/gift_open", {0, kH / 2 - 0.62f}, {0.95f, 0.95f}, engine::Color::White());
    MakeWord(words, panel, "Title", "rew", {0, kH / 2 - 1.42f}, {4.4f, 0.6f}, 56, ToColor(Palette::Ui::text));
    auto& choice = dialog.AddComponent<GamePlay::RewardDialog>();
    const engine::Ref<GamePlay::RewardDialog> c(&choice);
    struct Option {
        const char* key;
        const char* icon;  // empty: the active theme's 7
    };
    // In grant order: btnPower<k> grants k (a 7, dynamite, the row and the column rocket).
    namespace Power = GamePlay::Power;
    // Indexed by power, so the row order must match the grant numbers. Raising kLastBoxChoice
    // needs a row here too: unfilled entries would hold null pointers, and the loop below
    // dereferences icon.
    const Option options[Power::kLastBoxChoice + 1] = {
        {"lml", ""}, {"sad", "Sprites/UI/dynamite"}, {"hr", "Sprites/UI/rocket_h"}, {"vr", "Sprites/UI/rocket_v"}};
    for (int k = Power::kSeven; k <= Power::kLastBoxChoice; ++k) {
        // A two by two grid, filled row by row: k = 2 is even and not below 2, so it goes to
        // (-1.12, -1.9). The 2.08 by 1.84 tiles leave gaps of 0.16 across and 0.18 down.
        const Vec2 at{k % 2 == 0 ? -1.12f : 1.12f, k < 2 ? 0.12f : -1.9f};
        engine::Button& tile = MakeTileButton(panel, "btnPower" + std::to_string(k), options[k].icon, at,
                                              {2.08f, 1.84f}, ToColor(Palette::Ui::fillBarBack), 0.5f);
        if (engine::GameObject* icon = tile.gameObject().Find("Icon")) {
            // Raised from the tile's centre to leave the lower part to the label at -0.56.
            icon->localPosition = {0, 0.3f};
            if (!*options[k].icon) icon->AddComponent<ActiveThemeFace>().spp = &spp;
        }
        // Inside the tile (2.08 wide) with a margin; two lines fit under the icon.
        MakeWord(words, tile.gameObject(), "Label", options[k].key, {0, -0.56f}, {1.8f, 0.62f}, 36,
                 ToColor(Palette::Ui::text));
        // k is captured by value, so each tile keeps its own index after the loop has moved on.
        tile.AddListener([c, k] {
            if (c) c->BtnPowerOnClick(k);
        });
    }
    return dialog;
}

}  // namespace GamePlay

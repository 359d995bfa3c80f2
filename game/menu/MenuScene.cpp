#include "game/menu/MenuScene.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/Tween.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/menu/MenuManager.h"
#include "game/menu/MenuSceneParts.h"
#include "game/menu/Pulse.h"
#include "game/persistence/Spp.h"
#include "game/services/MessageServiceInit.h"
#include "game/services/Services.h"
#include "game/ui/Kit.h"

namespace Menu {
namespace {
using namespace Kit;
using engine::Vec2;
namespace Ui = Palette::Ui;

// Screen rows (reference pixels from the top).
constexpr float kTopBarY = 110;
constexpr float kTitleY = 500;
constexpr float kScoreCardY = 770;
constexpr float kPlayY = 1075;
constexpr float kTilesY = 1385;
// High enough that a toast (one line, along the screen's bottom edge) stays clear of it.
constexpr float kBottomRowY = 1722;
// Shared by all four slide clips, so the theme and tournament panels move at the same pace in both
// directions.
constexpr float kSlideSeconds = 0.32f;

// A die of the title floats up and down, each on its own phase.
void Float(engine::GameObject& die, float phase) {
    engine::AnimClip clip;
    clip.duration = 2.4f;
    clip.loop = true;
    // Position and tilt are captured once as the centre of the motion, so the die must be placed
    // and rotated before Float is called. A later change to either is overwritten by the next
    // sample.
    const Vec2 base = die.localPosition;
    const float tilt = die.localRotation;
    clip.sample = [base, tilt, phase](engine::GameObject& o, float t) {
        // The sine completes one full turn as t goes from 0 to 1, so the loop restarts without a
        // jump. At its peak the die is 10 pixels above its base and turned 2.5 further.
        const float w = std::sin(2 * std::numbers::pi_v<float> * (t + phase));
        o.localPosition = {base.x, base.y + engine::Px(10) * w};
        o.localRotation = tilt + 2.5f * w;
    };
    auto& anim = die.AddComponent<engine::Animator>();
    anim.AddClip("float", std::move(clip));
    anim.SetDefaultClip("float");
}

// A short pop-in as the menu appears, later rows a little later.
void PopIn(engine::GameObject& o, float delay) {
    // The small scale is set at once, not when the delay ends, so a late row waits at 60 percent
    // size instead of showing full size and then shrinking.
    o.localScale = {0.6f, 0.6f};
    engine::ScaleTo(o, 1.f, 0.35f).SetDelay(delay).SetEase(engine::Ease::OutBack);
}

void Background(engine::GameObject& root) {
    // Wider and taller than the canvas so letter-box borders share the colour.
    MakeDecor(root, "Background", "", {}, {engine::Px(engine::kCanvasWidth) * 3, 30}, ToColor(Ui::background));
    MakeDecor(root, "BackgroundGlow", "Sprites/UI/glow", CanvasPoint(540, 420), Size(2100, 1500),
              ToColor(Ui::backgroundTop, 0.95f));
    MakeDecor(root, "PlayGlowWide", "Sprites/UI/glow", CanvasPoint(540, kPlayY), Size(1300, 1000),
              ToColor(Ui::accentBlue, 0.10f));
}

void TopBar(engine::GameObject& root, MenuManager& menu) {
    Localisation::LanguageManager& words = menu.Languages();
    engine::GameObject& bar = MakeNode(root, "TopBar", CanvasPoint(540, kTopBarY));
    engine::Image& pill =
        MakeDecor(bar, "CoinPill", "Sprites/UI/round", Offset(-330, 0), Size(330, 96), ToColor(Ui::fillBarBack), 24);
    MakeDecor(pill.gameObject(), "CoinIcon", "Sprites/UI/coin", Offset(-118, 0), Size(88, 88));
    menu.txvCoinCount =
        &MakeLabel(pill.gameObject(), "txvCoinCount", "0", Offset(32, 0), Size(220, 80), 52, ToColor(Ui::coinGold));

    engine::Button& lang =
        MakePillButton(words, bar, "btnLanguage", "", "", Offset(40, 0), Size(300, 96), ToColor(Ui::panel));
    MakeDecor(lang.gameObject(), "Icon", "Sprites/UI/language", Offset(-104, 0), Size(62, 62));
    engine::Text& name = MakeWord(words, lang.gameObject(), "txvLanguageSelected", "slang", Offset(30, 0),
                                  Size(210, 90), 40, ToColor(Ui::text));
    menu.txvLanguageSelected = &name;
    lang.AddListener(Parts::OnMenu(menu, &MenuManager::BtnLanguage));

    MakeRoundButton(bar, "btnSettings", "Sprites/UI/settings", Offset(430, 0), engine::Px(112), ToColor(Ui::panel))
        .AddListener(Parts::OnMenu(menu, &MenuManager::BtnOpenSettings));
}

void Title(engine::GameObject& root, MenuManager& menu) {
    Localisation::LanguageManager& words = menu.Languages();
    engine::GameObject& title = MakeNode(root, "Title", CanvasPoint(540, kTitleY));
    struct Die {
        int face;
        float x, y, size, angle;
    };
    const Die dice[] = {{2, -250, 185, 132, 16}, {7, 0, 225, 176, 0}, {5, 250, 185, 132, -16}};
    const int theme = menu.Store().GetActiveTheme();
    for (const Die& d : dice) {
        engine::Image& img = MakeDecor(title, "imgTitleDie" + std::to_string(d.face),
                                       "Sprites/Dice/t" + std::to_string(theme) + "/" + std::to_string(d.face),
                                       Offset(d.x, d.y), Size(d.size, d.size));
        img.gameObject().localRotation = d.angle;
        Float(img.gameObject(), static_cast<float>(d.face) * 0.17f);
        menu.imgTitleDice.emplace_back(&img, d.face);
    }
    engine::Text& shadow =
        MakeLabel(title, "TitleShadow", "Quorvel", Offset(0, -8), Size(1000, 190), 168, engine::Color(0, 0, 0, 0.35f));
    shadow.font = "Fonts/en";
    engine::Text& name = MakeLabel(title, "txvTitle", "Quorvel", {}, Size(1000, 190), 168, ToColor(Ui::text));
    name.outlineColor = ToColor(Ui::accentBlue, 0.55f);
    name.outlineWidth = 4;
    MakeWord(words, title, "txvSubtitle", "solv", Offset(0, -126), Size(900, 60), 42, ToColor(Ui::textMuted));
    PopIn(title, 0);
}

void ScoreCard(engine::GameObject& root, MenuManager& menu) {
    Localisation::LanguageManager& words = menu.Languages();
    engine::GameObject& card = MakeNode(root, "ScoreCard", CanvasPoint(540, kScoreCardY));
    MakeShadow(card, "Shadow", {}, Size(560, 150));
    MakeDecor(card, "Body", "Sprites/UI/round", {}, Size(560, 150), ToColor(Ui::board), 24);
    MakeDecor(card, "Star", "Sprites/UI/star", Offset(-200, 0), Size(100, 100));
    MakeWord(words, card, "txvTopScoreLabel", "tscr", Offset(40, 36), Size(400, 50), 38, ToColor(Ui::textMuted));
    menu.txvTopScoreCount =
        &MakeLabel(card, "txvTopScoreCount", "0", Offset(40, -22), Size(400, 80), 72, ToColor(Ui::coinGold));
    PopIn(card, 0.05f);
}

void PlayButton(engine::GameObject& root, MenuManager& menu) {
    engine::GameObject& group = MakeNode(root, "PlayGroup", CanvasPoint(540, kPlayY));
    MakeDecor(group, "PlayGlow", "Sprites/UI/glow", {}, Size(560, 560), ToColor(Ui::accent, 0.45f));
    engine::Button& play =
        MakeRoundButton(group, "btnPlay", "Sprites/UI/play", {}, engine::Px(300), ToColor(Ui::accent), 0.5f);
    if (auto* icon = play.gameObject().Find("Icon")) icon->localPosition = Offset(10, 0);
    play.gameObject().AddComponent<Pulse>();
    play.AddListener(Parts::OnMenu(menu, &MenuManager::StartGame));
    PopIn(group, 0.1f);
}

// A square tile with an icon and a caption under it.
engine::Button& Tile(Localisation::LanguageManager& words, engine::GameObject& row, const std::string& name,
                     const std::string& icon, const std::string& key, float x, const Palette::Rgba& face) {
    constexpr float kSide = 200;
    engine::GameObject& slot = MakeNode(row, name + "Slot", Offset(x, 0));
    MakeShadow(slot, "Shadow", {}, Size(kSide, kSide));
    engine::Button& tile = MakePillButton(words, slot, name, "", "", {}, Size(kSide, kSide), ToColor(face));
    MakeDecor(tile.gameObject(), "Shine", "Sprites/UI/glow", Offset(-30, 40), Size(200, 160),
              engine::Color(1, 1, 1, 0.18f));
    if (!icon.empty()) MakeDecor(tile.gameObject(), "Icon", icon, {}, Size(136, 136));
    // Captions that wrap grow downwards, away from the tile. The tiles stand 250 apart:
    // a caption keeps clear of its neighbours' and shrinks rather than touch them.
    engine::Text& caption =
        MakeWord(words, slot, "txv" + name.substr(3), key, Offset(0, -150), Size(232, 84), 36, ToColor(Ui::text));
    caption.verticalAlignment = engine::TextVAlign::Top;
    return tile;
}

void FeatureTiles(engine::GameObject& root, MenuManager& menu) {
    Localisation::LanguageManager& words = menu.Languages();
    engine::GameObject& row = MakeNode(root, "Tiles", CanvasPoint(540, kTilesY));
    engine::Button& themes = Tile(words, row, "btnThemes", "", "thm", -375, Ui::accentBlue);
    engine::Image& preview =
        MakeDecor(themes.gameObject(), "imgThemePreview", "Sprites/Dice/shop/t0", Offset(0, 4), Size(176, 176));
    menu.imgThemePreview = &preview;
    themes.AddListener(Parts::OnMenu(menu, &MenuManager::ShowThemes));

    engine::Button& daily = Tile(words, row, "btnDailyReward", "Sprites/UI/calendar", "drew", -125, Ui::accentPink);
    engine::Image& due = MakeDecor(daily.gameObject(), "imgDailyRewardDue", "Sprites/UI/circle", Offset(78, 78),
                                   Size(58, 58), ToColor(Ui::priceRed));
    MakeLabel(due.gameObject(), "Mark", "!", {}, Size(58, 58), 40, ToColor(Ui::text));
    menu.imgDailyRewardDue = &due.gameObject();
    daily.AddListener(Parts::OnMenu(menu, &MenuManager::BtnDailyReward));

    engine::Button& free = Tile(words, row, "btnFreeCoin", "Sprites/UI/coin", "fcn", 125, Palette::colors0[2]);
    if (auto* icon = free.gameObject().Find("Icon")) icon->localPosition = Offset(-14, 10);
    MakeDecor(free.gameObject(), "Video", "Sprites/UI/video", Offset(46, -46), Size(92, 92));
    free.AddListener(Parts::OnMenu(menu, &MenuManager::BtnFreeCoin));

    engine::Button& cup = Tile(words, row, "btnTournament", "Sprites/UI/tournament", "tour", 375, Palette::colors0[5]);
    cup.AddListener(Parts::OnMenu(menu, &MenuManager::ShowTournament));
    engine::GameObject& slot = *row.Find("btnTournamentSlot");
    menu.txvTournamentTimer =
        &MakeLabel(slot, "txvTournamentTimer", "", Offset(0, -206), Size(250, 44), 32, ToColor(Ui::coinGold));
    engine::Text& finished = MakeWord(words, slot, "txvTournamentFinished", "fnsh", Offset(0, -206), Size(232, 44), 34,
                                      ToColor(Ui::textMuted));
    menu.txvTournamentFinished = &finished;
    PopIn(row, 0.15f);
}

void BottomRow(engine::GameObject& root, MenuManager& menu) {
    engine::GameObject& row = MakeNode(root, "BottomRow", CanvasPoint(540, kBottomRowY));
    const float d = engine::Px(124);
    engine::Button& share =
        MakeRoundButton(row, "btnShare", "Sprites/UI/share", Offset(-270, 0), d, ToColor(Ui::panel));
    share.AddListener(Parts::OnMenu(menu, &MenuManager::BtnShare));
    engine::Image& badge =
        MakeDecor(share.gameObject(), "imgCoinInShare", "Sprites/UI/coin", Offset(44, 44), Size(64, 64));
    badge.gameObject().SetActive(false);
    menu.imgCoinInShare = &badge.gameObject();
    MakeRoundButton(row, "btnRate", "Sprites/UI/rate", Offset(-90, 0), d, ToColor(Ui::panel))
        .AddListener(Parts::OnMenu(menu, &MenuManager::BtnRateUs));
    MakeRoundButton(row, "btnLeaderboard", "Sprites/UI/leaderboard", Offset(90, 0), d, ToColor(Ui::panel))
        .AddListener(Parts::OnMenu(menu, &MenuManager::ShowLeaderBoard));
    MakeRoundButton(row, "btnPrivacy", "Sprites/UI/privacy", Offset(270, 0), d, ToColor(Ui::panel))
        .AddListener(Parts::OnMenu(menu, &MenuManager::BtnPrivacy));
    PopIn(row, 0.2f);
}

// Slides a panel in from the right edge or out to it.
engine::AnimClip SlideClip(engine::ObjectRef panel, bool in) {
    engine::AnimClip clip;
    clip.duration = kSlideSeconds;
    const float width = engine::Px(engine::kCanvasWidth);
    clip.sample = [panel, in, width](engine::GameObject&, float t) {
        engine::GameObject* p = panel.Get();
        if (!p) return;
        if (in && t <= 0) p->SetActive(true);
        const float k =
            in ? 1 - engine::Evaluate(engine::Ease::OutCubic, t) : engine::Evaluate(engine::Ease::InCubic, t);
        p->localPosition = {width * k, 0};
    };
    if (!in) {
        clip.onEnd = [panel](engine::GameObject&) {
            if (engine::GameObject* p = panel.Get()) {
                p->SetActive(false);
                p->localPosition = {0, 0};
            }
        };
    }
    return clip;
}

void ThemeAnimator(engine::GameObject& root, MenuManager& menu) {
    // The animator sits on a node of its own, because the panels it moves are switched off between
    // slides.
    engine::GameObject& holder = MakeNode(root, "themeAnim", {});
    auto& anim = holder.AddComponent<engine::Animator>();
    // Each clip copies the panel reference as it stands now, so the panels must already be
    // assigned. An unset one leaves a clip that runs without effect.
    anim.AddClip(MenuManager::Show, SlideClip(menu.pnlTheme, true));
    anim.AddClip(MenuManager::Hide, SlideClip(menu.pnlTheme, false));
    anim.AddClip(MenuManager::ShowTournamentPanel, SlideClip(menu.pnlTournamentAnimated, true));
    anim.AddClip(MenuManager::HideTournament, SlideClip(menu.pnlTournamentAnimated, false));
    menu.themeAnim = &anim;
}

}  // namespace

namespace Parts {

std::function<void()> OnMenu(MenuManager& menu, void (MenuManager::*action)()) {
    // The Ref is tested at click time, as a button may outlive the manager. Only actions without
    // arguments fit this signature, so the language list below writes out the same steps itself.
    return [m = engine::Ref<MenuManager>(&menu), action] {
        if (!m) return;
        m->BtnSoundPlay();
        ((*m).*action)();
    };
}

}  // namespace Parts

MenuManager& BuildMenuScene(const std::shared_ptr<MenuScreen>& screen) {
    // Built inactive and activated at the end, so the controller enters the menu with
    // every field wired.
    engine::GameObject& root = engine::CreateObject("MenuManager");
    root.SetActive(false);
    auto& menu = root.AddComponent<MenuManager>();
    menu.screen = screen;
    root.AddComponent<Services::MessageServiceInit>().hub = &screen->services.messages;

    Background(root);
    engine::GameObject& main = MakeNode(root, "Main", {});
    Title(main, menu);
    ScoreCard(main, menu);
    PlayButton(main, menu);
    FeatureTiles(main, menu);
    BottomRow(main, menu);

    engine::GameObject& panels = MakeNode(root, "Panels", {});
    Parts::BuildThemePanel(panels, menu);
    if (screen->tournament) screen->tournament(panels, menu);
    TopBar(root, menu);
    ThemeAnimator(root, menu);

    engine::GameObject& dialogs = MakeNode(root, "Dialogs", {});
    Parts::BuildPrivacyDialog(dialogs, menu);
    Parts::BuildRateUsDialog(dialogs, menu);
    menu.dialogDailyReward = &Parts::BuildDailyRewardDialog(dialogs, menu);
    Parts::BuildEnoughCoinsDialog(dialogs, menu);
    Parts::BuildQuitDialog(dialogs, menu);
    Parts::BuildSettingsDialog(dialogs, menu);
    Parts::BuildCoinDialog(dialogs, menu);
    Parts::BuildLoadingDialog(dialogs, menu);

    const engine::Ref<MenuManager> m(&menu);
    menu.gobLanguages = &Parts::BuildLanguageDrop(
        menu.Languages(), root, "gobLanguages", "btnLang", CanvasPoint(580, kTopBarY + 290),
        [m](int i) {
            if (m) {
                m->BtnSoundPlay();
                m->SelectLanguage(i);
            }
        },
        [m] {
            if (m) m->HideLanguageDrops();
        });

    screen->shown = &menu;
    root.SetActive(true);
    return menu;
}

}  // namespace Menu

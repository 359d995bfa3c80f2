// The menu's smaller dialogs and the language lists.
#include <string>

#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/localisation/LanguageManager.h"
#include "game/localisation/Word.h"
#include "game/menu/CoinDialog.h"
#include "game/menu/LanguageDrop.h"
#include "game/menu/MenuManager.h"
#include "game/menu/MenuSceneParts.h"
#include "game/services/Services.h"
#include "game/ui/DialogEvent.h"
#include "game/ui/DialogFactory.h"
#include "game/ui/Kit.h"
#include "game/ui/ToggleButton.h"

namespace Menu::Parts {
namespace {
using namespace Kit;
using engine::Vec2;
namespace Ui = Palette::Ui;

// Runs the menu's button sound first.
std::function<void()> WithSound(MenuManager& menu, std::function<void()> fn) {
    // The menu is held through a Ref, so if it is gone the sound is skipped but the action still
    // runs. An empty action is allowed and leaves just the sound.
    return [m = engine::Ref<MenuManager>(&menu), fn = std::move(fn)] {
        if (m) m->BtnSoundPlay();
        if (fn) fn();
    };
}

// Returns the text so that a caller can adjust it afterwards, as the rating dialog does to replace
// the default 4.3 by 0.9 box.
engine::Text& Title(Localisation::LanguageManager& words, engine::GameObject& panel, const std::string& key, float y,
                    float fontPx = 58) {
    engine::Text& t = MakeWord(words, panel, "Title", key, {0, y}, {4.3f, 0.9f}, fontPx, ToColor(Ui::text));
    Embolden(t);
    return t;
}

engine::Text& Body(Localisation::LanguageManager& words, engine::GameObject& panel, const std::string& name,
                   const std::string& key, float y, Vec2 box, float fontPx = 38) {
    return MakeWord(words, panel, name, key, {0, y}, box, fontPx, ToColor(Ui::textMuted));
}

// Looks up "slang" in the table of the given language, not the current one, so a list entry reads
// the same whatever language is active. Keys and values are parallel lists; the loop stops at the
// shorter one, and a missing entry falls back to LanguageName.
std::string LanguageOwnName(const Localisation::LanguageManager& languages, Localisation::LanguageTypes t) {
    const auto& keys = languages.Keys();
    const auto& values = languages.Values(t);
    for (size_t i = 0; i < keys.size() && i < values.size(); ++i)
        if (keys[i] == "slang") return values[i];
    return std::string(Localisation::LanguageName(t));
}

}  // namespace

// Builds a closed list centred on `local`. A tapped entry passes its index to `select`, and a tap
// beside the list calls `close`; neither path hides the list here, so the callbacks have to do it.
// `covers` is left empty for the caller to fill in, and an empty one hides nothing.
engine::GameObject& BuildLanguageDrop(Localisation::LanguageManager& words, engine::GameObject& parent,
                                      const std::string& name, const std::string& entryPrefix, Vec2 local,
                                      std::function<void(int)> select, std::function<void()> close, float entryHeight) {
    engine::GameObject& drop = MakeNode(parent, name, local);
    // Switched off before the component is added, so the list starts closed and is filled in while
    // hidden.
    drop.SetActive(false);
    auto& list = drop.AddComponent<LanguageDrop>();
    list.languages = &words;

    // A tap anywhere beside the list closes it.
    engine::Image& catcher =
        MakeImage(drop, "Catcher", "", {}, {engine::Px(engine::kCanvasWidth) * 3, 30}, engine::Color(0, 0, 0, 0.25f));
    // Moved to the origin by position rather than by local offset, so the tap area is centred on
    // the screen wherever the list itself stands. It is made before the list, which therefore lies
    // over it.
    catcher.gameObject().SetPosition({0, 0});
    catcher.gameObject().AddComponent<engine::Button>().AddListener(std::move(close));

    constexpr float kEntryW = 340;
    // Four entries plus a margin of 16 above and below: with an entry height of 80 this is 80 * 4
    // + 32 = 352 canvas pixels.
    const float listH = engine::Px(entryHeight * LanguageDrop::kEntries + 32);
    MakeShadow(drop, "Shadow", {}, {engine::Px(kEntryW + 32), listH});
    MakeImage(drop, "List", "Sprites/UI/round", {}, {engine::Px(kEntryW + 32), listH}, ToColor(Ui::board), 24);
    for (int i = 0; i < LanguageDrop::kEntries; ++i) {
        const auto type = static_cast<Localisation::LanguageTypes>(i);
        // Spreads the entries evenly around the list's centre, first one on top. With a height of
        // 80 the centres are at 120, 40, -40 and -120; the buttons are 12 shorter than that step,
        // which leaves the gaps between them.
        const float y = engine::Px((1.5f - static_cast<float>(i)) * entryHeight);
        engine::Button& entry = MakePillButton(words, drop, entryPrefix + std::to_string(i), "", "", {0, y},
                                               Size(kEntryW, entryHeight - 12), ToColor(Ui::panel));
        // A plain label rather than a translated word, because the name must stay put when the
        // current language changes. Text shaping, size and font below all follow the entry's own
        // language, so a font named after each LanguageName has to exist.
        engine::Text& label =
            MakeLabel(entry.gameObject(), "Name", Localisation::Word::ShownText(type, LanguageOwnName(words, type)),
                      Offset(-20, 0), Size(kEntryW - 110, entryHeight - 12),
                      type == Localisation::LanguageTypes::hi ? 50 : 40, ToColor(Ui::text), engine::FontStyle::Bold);
        label.font = "Fonts/" + std::string(Localisation::LanguageName(type));
        engine::Image& tick = MakeDecor(entry.gameObject(), "Tick", "Sprites/UI/tick", Offset(kEntryW / 2 - 46, 0),
                                        Size(52, 52), ToColor(Ui::accent));
        // The slot must equal the enum value, because LanguageDrop::OnEnable compares this index
        // with the current language.
        list.ticks[static_cast<size_t>(i)] = &tick.gameObject();
        // `select` is copied because each entry's listener needs its own, while `close` above has
        // a single user and can be moved.
        entry.AddListener([select, i] {
            if (select) select(i);
        });
    }
    return drop;
}

// The language list is built last: it has to lie over the rows beneath it, and it needs the
// privacy button to exist before it can name it as covered.
void BuildSettingsDialog(engine::GameObject& parent, MenuManager& menu) {
    Localisation::LanguageManager& words = menu.Languages();
    // Tall enough that the language list opens under its button inside the panel.
    const Vec2 size{4.8f, 5.9f};
    engine::GameObject& dialog = MakeDialogShell(parent, "dialogSettings", size);
    engine::GameObject& panel = DialogPanel(dialog);
    AddDialogBadge(panel, "Sprites/UI/settings", Ui::accentBlue, size.y);
    const engine::Ref<MenuManager> m(&menu);

    const SoundSwitches switches = AddSoundSwitchRows(dialog, menu.Store(), words,
                                                      {.iconX = -1.85f,
                                                       .iconSide = 0.56f,
                                                       .labelX = -0.5f,
                                                       .labelBox = {2.0f, 0.6f},
                                                       .switchX = 1.55f,
                                                       .musicY = 1.4f,
                                                       .soundY = 0.5f});
    // The positive side of a switch turns sound on and the negative side turns it off. The
    // listeners pass through the menu, which forwards to the sound manager.
    switches.music.onClickPos = WithSound(menu, [m] {
        if (m) m->BtnUnMuteMusic();
    });
    switches.music.onClickNeg = WithSound(menu, [m] {
        if (m) m->BtnMuteMusic();
    });
    switches.sound.onClickPos = WithSound(menu, [m] {
        if (m) m->BtnUnMuteSoundEffects();
    });
    switches.sound.onClickNeg = WithSound(menu, [m] {
        if (m) m->BtnMuteSoundEffects();
    });
    MakeDecor(panel, "lblLanguageIcon", "Sprites/UI/language", {-1.85f, -0.4f}, {0.56f, 0.56f});
    MakeWord(words, panel, "lblLanguage", "wlang", {-0.5f, -0.4f}, {2.0f, 0.6f}, 40, ToColor(Ui::text)).alignment =
        engine::TextAlign::Left;

    engine::Button& lang =
        MakePillButton(words, panel, "btnLanguageSetting", "", "", {1.3f, -0.4f}, {1.75f, 0.66f}, ToColor(Ui::board));
    // The key "slang" makes the button show the current language's own name. The menu keeps the
    // reference so that ResetLanguageLabels can translate it again after a change.
    menu.txvLanguageSelectedSetting = &MakeWord(words, lang.gameObject(), "txvLanguageSelectedSetting", "slang", {},
                                                {1.6f, 0.6f}, 40, ToColor(Ui::text));
    lang.AddListener(OnMenu(menu, &MenuManager::BtnLanguageSetting));

    engine::Button& privacy = MakePillButton(words, panel, "btnSettingsPrivacy", "prpo", "Sprites/UI/privacy",
                                             {0, -1.95f}, {3.8f, 0.8f}, ToColor(Ui::accentBlue), 42);
    privacy.AddListener(OnMenu(menu, &MenuManager::BtnPrivacy));
    // Closing just hides the dialog. A language list still open inside it is switched off by
    // BtnOpenSettings before the next showing.
    AddCloseButton(panel, "btnSettingsClose", size, WithSound(menu, HideOf(dialog)));

    // Four entries of 80 below the language button (its lower edge at -0.73), clear of
    // the panel's edge; the privacy button under it hides while it is open.
    constexpr float kSettingsEntryH = 80;
    // The button's centre is at -0.4 and half its height of 0.66 is 0.33; a gap of 0.06 puts the
    // list's top at -0.79. The node is placed by its centre, so half the list's height is taken
    // off as well.
    const float listTop = -0.4f - 0.33f - 0.06f;
    const float listHalf = engine::Px(kSettingsEntryH * LanguageDrop::kEntries + 32) / 2;
    menu.gobLanguagesSetting = &BuildLanguageDrop(
        words, panel, "gobLanguagesSetting", "btnLangSetting", {1.3f, listTop - listHalf},
        [m](int i) {
            if (m) {
                m->BtnSoundPlay();
                m->SelectLanguageSetting(i);
            }
        },
        [m] {
            if (m) m->HideLanguageDrops();
        },
        kSettingsEntryH);
    // Set after building because the shared builder does not know what lies under a list.
    if (auto* drop = menu.gobLanguagesSetting->GetComponent<LanguageDrop>()) drop->covers = &privacy.gameObject();
    menu.dialogSettings = &dialog;
}

void BuildRateUsDialog(engine::GameObject& parent, MenuManager& menu) {
    Localisation::LanguageManager& words = menu.Languages();
    // The "no" button keeps a clear gap from the rating button and from the panel's edge.
    const Vec2 size{4.8f, 5.3f};
    engine::GameObject& dialog = MakeDialogShell(parent, "dialogRateUs", size);
    engine::GameObject& panel = DialogPanel(dialog);
    AddDialogBadge(panel, "Sprites/UI/rate", Palette::colors0[2], size.y);
    // One line under the badge: a longer title shrinks instead of wrapping into it.
    Title(words, panel, "enj", 1.45f, 52).size = {4.3f, 0.62f};
    // Five decorative stars centred on the panel, at x = -1.48, -0.74, 0, 0.74 and 1.48. They are
    // 0.64 wide, so 0.1 stays free between neighbours, and they take no taps of their own here.
    for (int i = 0; i < 5; ++i)
        MakeDecor(panel, "Star" + std::to_string(i), "Sprites/UI/star", {(static_cast<float>(i) - 2) * 0.74f, 0.45f},
                  {0.64f, 0.64f});
    Body(words, panel, "txvRateText", "shr", -0.38f, {4.3f, 0.7f});
    MakePillButton(words, panel, "btnRateUs", "rus", "Sprites/UI/rate", {0, -1.15f}, {3.4f, 0.84f}, ToColor(Ui::accent))
        .AddListener(OnMenu(menu, &MenuManager::BtnRateUs));
    // Both this button and the close button use HideDialogRating instead of a plain hide, because
    // turning the rating down must also clear the first-install flag.
    MakePillButton(words, panel, "btnRateLater", "no", "", {0, -2.05f}, {2.4f, 0.66f}, ToColor(Ui::disabled), 40)
        .AddListener(OnMenu(menu, &MenuManager::HideDialogRating));
    AddCloseButton(panel, "btnRateClose", size, OnMenu(menu, &MenuManager::HideDialogRating));
    menu.dialogRateUs = &dialog;
}

// "Yes" leaves the dialog up while BtnQuit shows its goodbye and waits; "no" merely hides it.
void BuildQuitDialog(engine::GameObject& parent, MenuManager& menu) {
    Localisation::LanguageManager& words = menu.Languages();
    const Vec2 size{4.6f, 3.9f};
    engine::GameObject& dialog = MakeDialogShell(parent, "dialogQuit", size);
    engine::GameObject& panel = DialogPanel(dialog);
    AddDialogBadge(panel, "Sprites/UI/home", Ui::priceRed, size.y);
    Title(words, panel, "qg", size.y / 2 - 0.98f);
    Body(words, panel, "txvQuitText", "exit", 0.12f, {4.1f, 0.9f});
    MakePillButton(words, panel, "btnQuitYes", "yes", "", {-1.05f, -1.1f}, {1.85f, 0.82f}, ToColor(Ui::priceRed))
        .AddListener(OnMenu(menu, &MenuManager::BtnQuit));
    MakePillButton(words, panel, "btnQuitNo", "no", "", {1.05f, -1.1f}, {1.85f, 0.82f}, ToColor(Ui::accent))
        .AddListener(WithSound(menu, HideOf(dialog)));
    menu.dialogQuit = &dialog;
}

// Has no close button: the accept button or the back key hides it, while the policy button opens
// the page and leaves the dialog in place.
void BuildPrivacyDialog(engine::GameObject& parent, MenuManager& menu) {
    Localisation::LanguageManager& words = menu.Languages();
    const Vec2 size{4.8f, 5.2f};
    engine::GameObject& dialog = MakeDialogShell(parent, "dialogPrivacy", size);
    engine::GameObject& panel = DialogPanel(dialog);
    AddDialogBadge(panel, "Sprites/UI/privacy", Ui::accentBlue, size.y);
    Title(words, panel, "prpo", size.y / 2 - 0.92f);
    Body(words, panel, "txvPrivacyText", "accpr", 0.45f, {4.3f, 1.7f}, 40);
    MakePillButton(words, panel, "btnPrivacyPolicy", "prpo", "Sprites/UI/privacy", {0, -0.95f}, {3.6f, 0.74f},
                   ToColor(Ui::accentBlue), 40)
        .AddListener(OnMenu(menu, &MenuManager::BtnPrivacy));
    MakePillButton(words, panel, "btnPrivacyAccept", "acc", "Sprites/UI/tick", {0, -1.9f}, {3.6f, 0.84f},
                   ToColor(Ui::accent))
        .AddListener(WithSound(menu, HideOf(dialog)));
    menu.dialogPrivacy = &dialog;
}

void BuildEnoughCoinsDialog(engine::GameObject& parent, MenuManager& menu) {
    Localisation::LanguageManager& words = menu.Languages();
    const Vec2 size{4.6f, 4.5f};
    engine::GameObject& dialog = MakeDialogShell(parent, "dialogEnoughCoins", size);
    engine::GameObject& panel = DialogPanel(dialog);
    AddDialogBadge(panel, "Sprites/UI/lock", Ui::panel, size.y);
    Title(words, panel, "wrng", size.y / 2 - 0.92f);
    MakeDecor(panel, "Glow", "Sprites/UI/glow", {0, 0.6f}, {2.2f, 1.6f}, ToColor(Ui::coinGold, 0.35f));
    MakeDecor(panel, "Coin", "Sprites/UI/coin", {0, 0.6f}, {1.0f, 1.0f});
    Body(words, panel, "txvEnoughText", "eno", -0.42f, {4.1f, 0.9f});
    const engine::Ref<MenuManager> m(&menu);
    const auto hide = HideOf(dialog);
    MakePillButton(words, panel, "btnEnoughFreeCoin", "fcn", "Sprites/UI/video", {0, -1.55f}, {3.4f, 0.84f},
                   ToColor(Ui::accentPink))
        .AddListener(WithSound(menu, [m, hide] {
            // Hides this dialog before asking for the video, so that the loading dialog does not
            // come up on top of it. `hide` works on the dialog alone and runs even if the menu is
            // gone.
            hide();
            if (m) m->BtnFreeCoin();
        }));
    AddCloseButton(panel, "btnEnoughCoinsClose", size, WithSound(menu, hide));
    menu.dialogEnoughCoins = &dialog;
}

void BuildCoinDialog(engine::GameObject& parent, MenuManager& menu) {
    Localisation::LanguageManager& words = menu.Languages();
    const Vec2 size{4.4f, 4.5f};
    engine::GameObject& dialog = MakeDialogShell(parent, "dialogCoin", size);
    engine::GameObject& panel = DialogPanel(dialog);
    Title(words, panel, "yrrew", 1.65f);
    MakeDecor(panel, "Glow", "Sprites/UI/glow", {0, 0.5f}, {2.8f, 2.2f}, ToColor(Ui::coinGold, 0.5f));
    MakeDecor(panel, "Coin", "Sprites/UI/coin", {0, 0.5f}, {1.3f, 1.3f});
    auto& coin = dialog.AddComponent<CoinDialog>();
    // The "0" is a placeholder; ShowDialogCoin writes the real amount before it switches the
    // dialog on.
    engine::Text& amount = MakeLabel(panel, "txvCoinCount", "0", {0, -0.62f}, {4.0f, 0.8f}, 96, ToColor(Ui::coinGold));
    amount.outlineColor = engine::Color(0, 0, 0, 0.3f);
    amount.outlineWidth = 3;
    coin.txvCoinCount = &amount;
    coin.menu = &menu;
    // Copied once at this point, so the menu's themeManager must be filled in before this builder
    // runs.
    coin.themes = menu.themeManager;
    const engine::Ref<CoinDialog> c(&coin);
    MakePillButton(words, panel, "btnCoinClaim", "cl", "Sprites/UI/tick", {0, -1.6f}, {2.9f, 0.84f},
                   ToColor(Ui::accent))
        .AddListener(WithSound(menu, [c] {
            // Claiming takes the same route as the back key, which also ends in
            // CoinDialog::OnBackPress, so both ways of leaving behave alike. The coins were
            // already added to the store by then.
            if (c) c->OnBackPress();
        }));
    menu.dialogCoin = &dialog;
}

void BuildLoadingDialog(engine::GameObject& parent, MenuManager& menu) {
    Localisation::LanguageManager& words = menu.Languages();
    // Must be stored before the first video request, because the menu's rewarded placement takes
    // this reference when it is created.
    menu.dialogLoadingAd = &MakeLoadingAdDialog(words, parent, "dialogLoadingAd");
}

}  // namespace Menu::Parts

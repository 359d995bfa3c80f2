/*
 * Runs the menu: enabling it refreshes the display, starts the music and picks what to offer, and
 * from then on button presses and the back key show and hide dialogs. The store holds the lasting
 * state; UpdateUi reads it and passes numbers to a short counting coroutine and the tournament end
 * to a repeating timer. Delayed work is started and cancelled by name. Rewards go into the store
 * first and are then shown by the coin dialog. The screen must be set before the menu is enabled,
 * since the services are reached through it.
 */
#include "game/menu/MenuManager.h"

#include <charconv>
#include <cstdlib>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "game/ads/InterstitialPlacement.h"
#include "game/ads/RewardedPlacement.h"
#include "game/localisation/LanguageManager.h"
#include "game/localisation/Word.h"
#include "game/menu/CoinDialog.h"
#include "game/menu/MenuScene.h"
#include "game/menu/ThemeManager.h"
#include "game/persistence/Keys.h"
#include "game/persistence/Spp.h"
#include "game/services/G.h"
#include "game/services/Leader.h"
#include "game/services/Services.h"
#include "game/services/Settings.h"
#include "game/services/SoundManager.h"
#include "game/services/Toast.h"
#include "game/ui/DialogEvent.h"
#include "platform/ads/AdNetwork.h"
#include "platform/gameservices/LeaderboardOverlay.h"
#include "platform/system/SystemBridge.h"

namespace Menu {

// These serve as animator triggers, and Hide is also compared with the name of the playing clip in
// IsThemePanelShown, so the clip and its trigger must share that text.
const std::string MenuManager::Show = "show";
const std::string MenuManager::Hide = "hide";
const std::string MenuManager::HideTournament = "hide tournament";
const std::string MenuManager::ShowTournamentPanel = "show tournament";

namespace {

constexpr int kGamePlayScene = 2;
constexpr double kCountSeconds = 0.3;
constexpr double kRatingDelay = 1.0;
constexpr double kDailyRewardDelay = 2.0;
constexpr double kTournamentPeriod = 60.0;
constexpr double kTournamentEndCheck = 0.1;
constexpr double kThemeSlideSeconds = 0.35;  // the shop's slide out (MenuScene's 0.32 s)
constexpr int kLanguageNameSize = 40;
constexpr double kQuitDelay = 1.2;

// Accepts a text that is a number from start to end. An empty label, "12a" or a value too large
// for int gives 0, so a count then starts as if from zero.
int ShownNumber(const std::string& text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() ? value : 0;
}

}  // namespace

MenuManager::MenuManager() = default;
MenuManager::~MenuManager() = default;

SPP::Spp& MenuManager::Store() const { return screen->services.spp; }
Localisation::LanguageManager& MenuManager::Languages() const { return screen->services.languages; }

// ------------------------------------------------------------------------- lifecycle

void MenuManager::OnEnable() {
    // A best score brought back by the leaderboard shows at once.
    screen->services.leader.SetMenuRefresh([self = engine::Ref<MenuManager>(this)] {
        // The leader service may call this later, so the menu is reached through a checked Ref;
        // OnDisable takes the callback back.
        if (self) self->UpdateUi();
    });
    UpdateUi();
    screen->services.sound.PlayMusic();
    // Range leaves out its upper end, so this is a chance of 1 in 20, drawn again whenever the
    // menu is enabled. BtnShare pays its bonus just while this badge is on.
    if (auto* badge = imgCoinInShare.Get()) badge->SetActive(engine::Random::Range(0, 20) == 10);

    SPP::Spp& spp = Store();
    // The flag is cleared by the interstitial's callback in RequestInterstitial; after that the
    // menu opens without the offers below.
    if (!spp.IsFirstMenuForAd) return;
    if (spp.GetIsFirstInstall() == 0) {
        RequestInterstitial();
        // The draw comes first, so IsDateOfComment is called in about one case out of three. The
        // rating dialog is due after 1 second and the daily reward after 2, so when both apply the
        // reward opens second.
        if (engine::Random::Range(0, 3) == 1 && spp.IsDateOfComment())
            Invoke(kShowRatingUsDialog, kRatingDelay, [this] { ShowRatingUsDialog(); });
        // Goes through OfferDailyReward rather than opening directly, because the player may have
        // entered the theme shop during the delay.
        if (spp.IsDailyRewardDate()) Invoke(kOpenDailyRewardDialog, kDailyRewardDelay, [this] { OfferDailyReward(); });
    } else if (spp.GetIsFirstGame()) {
        ShowDialog(dialogPrivacy);
    }
    HideLanguageDrops();
    ResetLanguageLabels();
}

void MenuManager::OnDisable() {
    // Stops the repeating timer and withdraws the refresh callback, so neither updates a disabled
    // menu. OnEnable sets up both again.
    CancelInvoke(kCheckTournamentTime);
    screen->services.leader.SetMenuRefresh({});
}

void MenuManager::Update() {
    // Comes before the key check, which returns early on nearly all frames.
    FollowStoredTournamentEnd();
    if (!engine::BackKeyDown()) return;
    // A video or the leaderboard screen covers the menu as a screen of its own: the back
    // key belongs to it. A video does not let itself be closed early that way, and the
    // leaderboard closes.
    if (screen->services.ads.IsShowing()) return;
    if (auto* board = screen->services.gameServices.ShownBoard()) return board->Close();
    OnBackPress();
}

// -------------------------------------------------------------------------- display

void MenuManager::UpdateUi() {
    // Can be called at any time: running counts are replaced, and the old tournament timer is
    // cancelled before a new one is scheduled, so two never run side by side.
    SPP::Spp& spp = Store();
    CountTo(txvCoinCount, spp.GetCoin(), _coinCount);
    CountTo(txvTopScoreCount, spp.GetScore(), _topScoreCount);
    ShowActiveTheme();
    if (auto* due = imgDailyRewardDue.Get()) due->SetActive(spp.IsDailyRewardDate());

    CancelInvoke(kCheckTournamentTime);
    ShowTournamentTime(true);

    if (screen && screen->IsTournament) {
        // Cleared before the tournament opens; otherwise the next refresh would open it again.
        screen->IsTournament = false;
        ShowTournament();
    }
}

void MenuManager::ShowActiveTheme() {
    // With theme 3, the preview becomes "Sprites/Dice/shop/t3" and a title die with face 5 becomes
    // "Sprites/Dice/t3/5".
    const std::string theme = std::to_string(Store().GetActiveTheme());
    if (auto* preview = imgThemePreview.Get()) preview->sprite = "Sprites/Dice/shop/t" + theme;
    for (const auto& [image, face] : imgTitleDice)
        if (auto* die = image.Get()) die->sprite = "Sprites/Dice/t" + theme + "/" + std::to_string(face);
}

// Passes false because this is the repeating call itself; true would schedule another repeat at
// each tick.
void MenuManager::CheckTournamentTime() { ShowTournamentTime(false); }

void MenuManager::FollowStoredTournamentEnd() {
    // A tenth of a second is at once for a player and spares the store a read each frame.
    const double now = engine::Time::time();
    if (now < _nextTournamentEndCheck) return;
    _nextTournamentEndCheck = now + kTournamentEndCheck;
    // Compares the raw stored text with the one last displayed, so an end written by other code is
    // noticed. On a difference the timer is restarted to count from the new end.
    if (Store().Store().GetString(SPP::Keys::TournamentDate) == _shownTournamentEnd) return;
    CancelInvoke(kCheckTournamentTime);
    ShowTournamentTime(true);
}

// Shows either the remaining time or the finished label, never both. With `schedule` set, the text
// is rewritten at once and then every 60 seconds; zero or less means there is nothing to count, so
// no repeat is started.
void MenuManager::ShowTournamentTime(bool schedule) {
    const int s = Store().GetTournamentDate();
    // After the read, which may clear an end it cannot use.
    _shownTournamentEnd = Store().Store().GetString(SPP::Keys::TournamentDate);
    engine::GameObject* timer = txvTournamentTimer.gameObject();
    engine::GameObject* finished = txvTournamentFinished.gameObject();
    if (s <= 0) {
        if (timer) timer->SetActive(false);
        if (finished) finished->SetActive(true);
        return;
    }
    if (timer) timer->SetActive(true);
    if (auto* t = txvTournamentTimer.Get()) t->text = Services::G::SecondsToString2(s);
    if (finished) finished->SetActive(false);
    if (schedule) InvokeRepeating(kCheckTournamentTime, 0, kTournamentPeriod, [this] { CheckTournamentTime(); });
}

// The handle belongs to one label, so a new coin count stops the old coin count but leaves the
// score running. Without the stop, two coroutines would write to the same text in turn.
void MenuManager::CountTo(engine::Ref<engine::Text> text, int target, engine::TaskHandle& handle) {
    if (!text) return;
    // A newer count replaces one still running on the same label.
    handle.Stop();
    handle = StartCoroutine(UpdateTextNumber(text, target, kCountSeconds));
}

// Counts from the number the label shows now to the target. The Ref is taken by value because the
// coroutine outlives the call that started it.
engine::Task MenuManager::UpdateTextNumber(engine::Ref<engine::Text> text, int targetNumber, double time) {
    if (!text) co_return;
    if (targetNumber == 0) {
        text->text = "0";
        co_return;
    }
    // From "0" to 500 the start is moved to 465; from 600 down to 500 it is moved to 535. A nearer
    // start is kept as it is.
    int from = ShownNumber(text->text);
    // At most 35 visible steps: a long way starts 35 short of the target.
    if (from < targetNumber - 35) from = targetNumber - 35;
    else if (from > targetNumber + 35) from = targetNumber + 35;
    // By game time rather than a wait per step, so the count ends on time at any frame rate.
    const double start = engine::Time::time();
    for (;;) {
        co_await engine::NextFrame();
        // The label can be destroyed during the wait, so it is checked again after every frame.
        if (!text) co_return;
        // The share of the time that has passed. A duration of zero or less counts as finished,
        // which also avoids the division.
        const double k = time > 0 ? (engine::Time::time() - start) / time : 1;
        if (k >= 1) break;
        // Going from 465 to 500, half the time gives 465 + int(17.5) = 482. The fraction is cut
        // off, so the exact target is written after the loop.
        text->text = std::to_string(from + static_cast<int>((targetNumber - from) * k));
    }
    text->text = std::to_string(targetNumber);
}

// -------------------------------------------------------------------------- dialogs

bool MenuManager::IsShown(const engine::ObjectRef& dialog) const {
    // A DialogEvent, where the dialog has one, decides instead of the active flag. A missing
    // dialog counts as not shown, so callers need no check of their own.
    const engine::GameObject* d = dialog.Get();
    if (!d) return false;
    if (const auto* ev = d->GetComponent<Kit::DialogEvent>()) return ev->IsShown();
    return d->activeSelf();
}

void MenuManager::ShowDialog(const engine::ObjectRef& dialog) {
    if (auto* d = dialog.Get()) d->SetActive(true);
}

// Closes through the DialogEvent's back-press path when there is one; a plain object is switched
// off directly.
void MenuManager::HideDialog(const engine::ObjectRef& dialog) {
    auto* d = dialog.Get();
    if (!d) return;
    if (auto* ev = d->GetComponent<Kit::DialogEvent>()) ev->OnBackPress();
    else d->SetActive(false);
}

void MenuManager::BtnOpenSettings() {
    // A list left open when the settings were closed does not come back with them.
    if (auto* d = gobLanguagesSetting.Get(); d && d->activeSelf()) d->SetActive(false);
    ShowDialog(dialogSettings);
}

// Looks at the whole hierarchy, not the list's own flag, so a list left on inside a hidden
// settings dialog counts as closed.
bool MenuManager::IsDropShown(const engine::ObjectRef& drop) {
    const engine::GameObject* d = drop.Get();
    return d && d->activeInHierarchy();
}

void MenuManager::ShowRatingUsDialog() { ShowDialog(dialogRateUs); }

void MenuManager::OpenDailyRewardDialog() { ShowDialog(dialogDailyReward); }

void MenuManager::OfferDailyReward() {
    // The offer is put off while the theme shop is open; HideThemes sees the flag and makes it
    // again.
    if (IsThemePanelShown()) {
        _dailyRewardWaits = true;
        return;
    }
    OpenDailyRewardDialog();
}

void MenuManager::BtnDailyReward() { OpenDailyRewardDialog(); }

void MenuManager::ShowEnoughCoinsDialog() { ShowDialog(dialogEnoughCoins); }

void MenuManager::ShowLoadingAdDialog() { ShowDialog(dialogLoadingAd); }

void MenuManager::HideLoadingAdDialog() {
    if (auto* d = dialogLoadingAd.Get())
        if (auto* ev = d->GetComponent<Kit::DialogEvent>()) ev->HideDialog();
}

void MenuManager::ShowDialogCoin(int coinCount) {
    auto* d = dialogCoin.Get();
    if (!d) return;
    // The amount is set before the dialog is switched on, so it never appears with an earlier
    // number.
    if (auto* coin = d->GetComponent<CoinDialog>()) coin->SetTxvCoinCount(coinCount);
    d->SetActive(true);
}

void MenuManager::ClearFirstInstallAndCheckComment() {
    SPP::Spp& spp = Store();
    spp.SetIsFirstInstall(0);
    // The answer is dropped; the call is made for its effect on the store.
    spp.IsDateOfComment();
}

void MenuManager::HideDialogRating() {
    ClearFirstInstallAndCheckComment();
    HideDialog(dialogRateUs);
}

// ----------------------------------------------------------------------- theme panel

bool MenuManager::IsThemePanelShown() const {
    const engine::GameObject* panel = pnlTheme.Get();
    if (!panel || !panel->activeSelf()) return false;
    const engine::Animator* anim = themeAnim.Get();
    // A panel sliding out is still active but already counts as hidden, so a back press during the
    // slide goes to what lies beneath.
    return !(anim && anim->IsPlaying() && anim->currentClip() == Hide);
}

void MenuManager::ShowThemes() {
    Services::G::LogEvent(screen->services.analytics, Services::AnalyticsEvents::Open_Themes);
    if (auto* anim = themeAnim.Get()) anim->SetTrigger(Show);
}

void MenuManager::HideThemes() {
    if (auto* anim = themeAnim.Get()) anim->SetTrigger(Hide);
    if (!_dailyRewardWaits) return;
    // Cleared before the offer is made again. If the shop is open once more when the delay ends,
    // OfferDailyReward sets the flag anew and the reward keeps waiting.
    _dailyRewardWaits = false;
    // Once the shop has slid away; claimed meanwhile (another day's visit), it stays away.
    if (Store().IsDailyRewardDate()) Invoke(kOpenDailyRewardDialog, kThemeSlideSeconds, [this] { OfferDailyReward(); });
}

void MenuManager::HideTournamentAnim() {
    if (auto* anim = themeAnim.Get()) anim->SetTrigger(HideTournament);
    UpdateUi();
}

// ---------------------------------------------------------------------------- actions

void MenuManager::StartGame() { engine::LoadScene(kGamePlayScene); }

void MenuManager::BtnSoundPlay() { screen->services.sound.PlayBtn(); }

void MenuManager::ShowLeaderBoard() {
    // Reports the best score, opens the leaderboard and logs Open_Leaderboard.
    screen->services.leader.BtnLeaderBoard();
}

void MenuManager::BtnMuteMusic() { screen->services.sound.SwitchMusic(false); }

void MenuManager::BtnUnMuteMusic() { screen->services.sound.SwitchMusic(true); }

void MenuManager::BtnMuteSoundEffects() { screen->services.sound.SwitchSoundEffects(false); }

void MenuManager::BtnUnMuteSoundEffects() { screen->services.sound.SwitchSoundEffects(true); }

void MenuManager::BtnRateUs() {
    Services::G::LogEvent(screen->services.analytics, Services::AnalyticsEvents::Click_Rate_Us);
    HideDialog(dialogRateUs);
    Services::G::GoToGooglePage(screen->services.bridge, screen->services.settings);
    ClearFirstInstallAndCheckComment();
}

void MenuManager::BtnQuit() {
    // Written at once rather than with the delayed quit, so the flag is stored before the program
    // ends.
    Store().SetIsFirstInstall(0);
    Services::Toast::ShowWord(screen->services.languages, "bye");
    engine::Log::Write("Quit requested");
    // Long enough for the goodbye to be read.
    if (screen && screen->quit) Invoke("QuitApplication", kQuitDelay, screen->quit);
}

void MenuManager::BtnShare() {
    Services::G::LogEvent(screen->services.analytics, Services::AnalyticsEvents::CliCk_Share);
    Localisation::LanguageManager& language = screen->services.languages;
    // The page may be missing; the shared text then ends after the download line without an
    // address.
    const auto page =
        Services::G::StorePageAddresses(screen->services.settings, screen->services.settings.ApplicationId());
    std::string body = language.GetTranslate("txshr");
    body += std::to_string(Store().GetScore()) + "\n\n";
    body += language.GetTranslate("dlnk");
    body += "\n" + (page ? page->web : std::string());
    Services::G::ShareText(screen->services.bridge, language, "Quorvel Game", body);

    engine::GameObject* badge = imgCoinInShare.Get();
    if (badge && badge->activeSelf()) {
        // The badge goes off before the coins are added, so sharing again pays nothing until a
        // later enabling draws the badge again.
        badge->SetActive(false);
        Store().AddCoin(kShareBonus);
        ShowDialogCoin(kShareBonus);
    }
}

void MenuManager::BtnPrivacy() {
    const std::string url = screen->services.settings.ServerAddress() + kPrivacyPath;
    // When the page cannot be opened, its address goes to the log instead.
    if (!screen->services.bridge.OpenUrl(url)) engine::Log::Write("Privacy policy: " + url);
}

void MenuManager::ShowTournament() {
    engine::GameObject* dialog = gobTournament.Get();
    if (!dialog) {
        // The tournament screens join the menu when their module is built in.
        Services::Toast::ShowWord(screen->services.languages, "trna");
        return;
    }
    dialog->SetActive(true);
    Services::G::LogEvent(screen->services.analytics, Services::AnalyticsEvents::Open_Tournament);
}

// --------------------------------------------------------------------------- language

void MenuManager::BtnLanguage() { ShowDialog(gobLanguages); }

void MenuManager::BtnLanguageSetting() { ShowDialog(gobLanguagesSetting); }

void MenuManager::HideLanguageDrops() {
    for (const engine::ObjectRef* drop : {&gobLanguages, &gobLanguagesSetting})
        if (auto* d = drop->Get(); d && d->activeSelf()) d->SetActive(false);
}

void MenuManager::SelectLanguage(int idx) { ChangeLanguage(idx, gobLanguages); }

void MenuManager::SelectLanguageSetting(int idx) { ChangeLanguage(idx, gobLanguagesSetting); }

void MenuManager::ChangeLanguage(int idx, const engine::ObjectRef& fromDrop) {
    // The event lookup also checks the range: an index it does not know returns here, before the
    // cast to LanguageTypes and before anything changes.
    const auto event = Services::LanguageSelectEvent(idx);
    if (!event) return;
    screen->services.languages.OnChangeLanguageTo(static_cast<Localisation::LanguageTypes>(idx));
    // Must follow the language change, because the labels are translated with whatever language is
    // current. The ticks need no update; they are set when a list next opens.
    ResetLanguageLabels();
    Services::G::LogEvent(screen->services.analytics, *event);
    if (auto* d = fromDrop.Get()) d->SetActive(false);
}

void MenuManager::ResetLanguageLabels() {
    for (const auto* label : {&txvLanguageSelected, &txvLanguageSelectedSetting})
        if (auto* o = label->gameObject())
            if (auto* word = o->GetComponent<Localisation::Word>()) word->TranslateThis("slang", kLanguageNameSize);
}

// ---------------------------------------------------------------------------- back key

void MenuManager::OnBackPress() {
    // The first match takes the press and returns, so one press closes one thing. The order of
    // these checks is the priority when several are open: settings come before the quit dialog,
    // and dialogs before the language lists.
    if (IsShown(dialogSettings)) return HideDialog(dialogSettings);
    if (IsShown(dialogQuit)) return HideDialog(dialogQuit);
    // Not a plain hide: backing out of the rating must be recorded just like its "no" button.
    if (IsShown(dialogRateUs)) return HideDialogRating();
    if (IsThemePanelShown()) return HideThemes();
    if (IsShown(dialogLoadingAd)) return HideDialog(dialogLoadingAd);
    if (IsShown(dialogPrivacy)) return HideDialog(dialogPrivacy);
    if (IsShown(dialogEnoughCoins)) return HideDialog(dialogEnoughCoins);
    if (IsShown(dialogDailyReward)) return HideDialog(dialogDailyReward);
    if (IsShown(dialogCoin)) {
        if (auto* coin = dialogCoin->GetComponent<CoinDialog>()) return coin->OnBackPress();
        return HideDialog(dialogCoin);
    }
    // The settings list counts only while its dialog is up: one left open inside closed
    // settings must not swallow a back press.
    if (IsDropShown(gobLanguages)) return gobLanguages->SetActive(false);
    if (IsDropShown(gobLanguagesSetting)) return gobLanguagesSetting->SetActive(false);
    if (IsShown(gobTournament)) {
        // A tournament callback, when set, takes over the press completely; the plain hide is the
        // fallback without one.
        if (onTournamentBack) return onTournamentBack();
        return HideDialog(gobTournament);
    }
    if (IsShown(pnlTournamentAnimated)) {
        if (onTournamentPanelBack) return onTournamentPanelBack();
        return HideTournamentAnim();
    }
    SPP::Spp& spp = Store();
    // Nothing is open here. A flag still at 1 or a due comment date brings the rating dialog
    // first; dismissing it clears the flag, so a later press can reach the quit dialog.
    if (spp.GetIsFirstInstall() == 1 || spp.IsDateOfComment()) ShowRatingUsDialog();
    else ShowDialog(dialogQuit);
}

// ---------------------------------------------------------------------- advertising

void MenuManager::BtnFreeCoin() { RequestVideo(); }

void MenuManager::RequestVideo() {
    // Created on first use, when the loading dialog it takes has been built, and kept for later
    // requests.
    if (!_rewardedAd) {
        const engine::Ref<MenuManager> self(this);
        _rewardedAd = std::make_unique<Ads::RewardedPlacement>(
            screen->services, Ads::RewardedPlacement::Config{.loading = Ads::LoadingDialog::Of(dialogLoadingAd),
                                                             .requestEvent = Services::AnalyticsEvents::Menu_Video,
                                                             .reward = [self] {
                                                                 // The reward can arrive long after the request, so
                                                                 // the menu is checked before it is used.
                                                                 if (self) self->HandleUserEarnedReward();
                                                             }});
    }
    _rewardedAd->RequestVideo();
}

void MenuManager::HandleUserEarnedReward() {
    if (IsShown(dialogLoadingAd)) HideLoadingAdDialog();
    // Range leaves out its upper end, hence the + 1 that makes kVideoCoinsMax itself possible.
    const int coins = engine::Random::Range(kVideoCoinsMin, kVideoCoinsMax + 1);
    Store().AddCoin(coins);
    ShowDialogCoin(coins);
}

void MenuManager::RequestInterstitial() {
    if (!_interstitial) {
        _interstitial = std::make_unique<Ads::InterstitialPlacement>(
            screen->services, [&store = Store(), &analytics = screen->services.analytics] {
                store.IsFirstMenuForAd = false;
                Services::G::LogEvent(analytics, Services::AnalyticsEvents::Menu_Banner);
            });
    }
    _interstitial->RequestInterstitial();
}

}  // namespace Menu

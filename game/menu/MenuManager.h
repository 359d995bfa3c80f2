#pragma once
// The menu scene's controller: coins and top score, the tournament's time left, every
// menu dialog, starting the game, sharing, rating, the privacy page, the music and sound
// switches, the language, and the coins of the menu's rewarded video and share bonus.
//
// Dialogs are objects with a DialogEvent: shown by activating them, hidden through
// OnBackPress / HideDialog so that each leaves through its "hide" animation.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Ads {
class InterstitialPlacement;
class RewardedPlacement;
}  // namespace Ads

namespace SPP {
class Spp;
}
namespace Localisation {
class LanguageManager;
}

namespace Menu {

class ThemeManager;
struct MenuScreen;

class MenuManager : public engine::Component {
public:
    // Animator triggers of themeAnim.
    static const std::string Show;
    static const std::string Hide;
    static const std::string HideTournament;
    // Slides the tournament panel in (fired by the tournament dialog on a good reply).
    static const std::string ShowTournamentPanel;
    // Names of the timed calls.
    static constexpr const char* kCheckTournamentTime = "CheckTournamentTime";
    static constexpr const char* kShowRatingUsDialog = "ShowRatingUsDialog";
    static constexpr const char* kOpenDailyRewardDialog = "OpenDailyRewardDialog";

    static constexpr int kShareBonus = 200;
    static constexpr int kVideoCoinsMin = 110;  // inclusive
    static constexpr int kVideoCoinsMax = 129;  // inclusive
    static constexpr const char* kPrivacyPath = "/Quorvel/privacy_policy.html";

    MenuManager();
    ~MenuManager() override;

    // --- wired to scene objects ---
    engine::Ref<engine::Text> txvCoinCount;
    engine::Ref<engine::Text> txvTopScoreCount;
    engine::ObjectRef dialogSettings;
    engine::ObjectRef dialogRateUs;
    engine::ObjectRef dialogQuit;
    engine::ObjectRef dialogLoadingAd;
    engine::ObjectRef dialogPrivacy;
    engine::ObjectRef dialogEnoughCoins;
    engine::ObjectRef dialogDailyReward;
    engine::ObjectRef dialogCoin;
    engine::ObjectRef pnlTheme;
    engine::Ref<ThemeManager> themeManager;  // the shop on pnlTheme
    // What the program gave the menu (MenuScene.h); set before the menu is activated.
    std::shared_ptr<MenuScreen> screen;
    SPP::Spp& Store() const;                           // the stored values, of screen->services
    Localisation::LanguageManager& Languages() const;  // the languages, of screen->services
    engine::ObjectRef gobTournament;
    engine::ObjectRef pnlTournamentAnimated;
    engine::ObjectRef imgCoinInShare;
    engine::ObjectRef gobLanguages;
    engine::ObjectRef gobLanguagesSetting;
    engine::Ref<engine::Text> txvLanguageSelected;
    engine::Ref<engine::Text> txvLanguageSelectedSetting;
    engine::Ref<engine::Text> txvTournamentTimer;
    engine::Ref<engine::Text> txvTournamentFinished;
    engine::Ref<engine::Animator> themeAnim;
    // Scene extras: the badge of a due daily reward and the active theme's pictures.
    engine::ObjectRef imgDailyRewardDue;
    engine::Ref<engine::Image> imgThemePreview;
    std::vector<std::pair<engine::Ref<engine::Image>, int>> imgTitleDice;  // image, face
    // The back actions of the tournament dialog and panel (their own OnBackPress);
    // unset, they are hidden like any dialog.
    std::function<void()> onTournamentBack;
    std::function<void()> onTournamentPanelBack;

    // --- bound to the scene's buttons ---
    void StartGame();
    void BtnSoundPlay();
    void ShowLeaderBoard();
    void BtnMuteMusic();
    void BtnUnMuteMusic();
    void BtnMuteSoundEffects();
    void BtnUnMuteSoundEffects();
    void BtnOpenSettings();
    void HideDialogRating();
    void BtnRateUs();
    void BtnQuit();
    void BtnShare();
    void BtnPrivacy();
    void ShowThemes();
    void BtnFreeCoin();
    void BtnDailyReward();
    void BtnLanguage();
    void BtnLanguageSetting();
    void SelectLanguage(int idx);
    void SelectLanguageSetting(int idx);
    void HideLanguageDrops();
    void ShowTournament();
    void OnBackPress();

    // --- called by the other screens ---
    void UpdateUi();
    // The themes tile and the title's floating dice in the active theme (part of UpdateUi;
    // the shop calls it when a theme is chosen).
    void ShowActiveTheme();
    void ShowDialogCoin(int coinCount);
    void ShowEnoughCoinsDialog();
    void ShowLoadingAdDialog();
    void HideLoadingAdDialog();
    void HideTournamentAnim();
    void HandleUserEarnedReward();
    // The menu's advertising: the free-coin video and the once-a-run interstitial.
    void RequestVideo();
    void RequestInterstitial();

    // Frame-stepped count of a number label towards `targetNumber` in at most 35 steps.
    static engine::Task UpdateTextNumber(engine::Ref<engine::Text> text, int targetNumber, double time);

    bool IsThemePanelShown() const;
    bool IsShown(const engine::ObjectRef& dialog) const;
    // A language list is shown while it and the dialog around it are active.
    static bool IsDropShown(const engine::ObjectRef& drop);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void ShowRatingUsDialog();
    void OpenDailyRewardDialog();
    // The daily reward that comes by itself: it waits while the theme shop is open and
    // comes when the shop has closed (if still due).
    void OfferDailyReward();
    void HideThemes();
    void CheckTournamentTime();
    // The tile's timer follows a tournament end stored while the menu shows (a reply
    // that comes late, after its screen was left).
    void FollowStoredTournamentEnd();
    void ShowTournamentTime(bool schedule);
    void ChangeLanguage(int idx, const engine::ObjectRef& fromDrop);
    void ResetLanguageLabels();
    void ClearFirstInstallAndCheckComment();
    static void ShowDialog(const engine::ObjectRef& dialog);
    static void HideDialog(const engine::ObjectRef& dialog);
    void CountTo(engine::Ref<engine::Text> text, int target, engine::TaskHandle& handle);

    std::unique_ptr<Ads::InterstitialPlacement> _interstitial;
    std::unique_ptr<Ads::RewardedPlacement> _rewardedAd;
    engine::TaskHandle _coinCount;
    engine::TaskHandle _topScoreCount;
    bool _dailyRewardWaits = false;
    std::string _shownTournamentEnd;  // the stored end the timer shows
    double _nextTournamentEndCheck = 0;
};

}  // namespace Menu

// The menu controller: what entering schedules, the back key's order, the switches, the
// language lists, sharing, the free-coin video, the privacy page and the tournament timer.
#include <array>
#include <cmath>
#include <functional>

#include "MenuFixture.h"
#include "engine/Scene.h"
#include "engine/ui/Image.h"
#include "game/persistence/DateText.h"
#include "game/menu/MenuSetup.h"
#include "game/persistence/Keys.h"
#include "game/services/MessageServiceInit.h"
#include "game/services/SoundManager.h"
#include "game/ui/ToggleButton.h"
#include "platform/gameservices/LeaderboardOverlay.h"
#include "platform/push/PushService.h"
#include "support/Recorded.h"

namespace menutest {
namespace {

using Menu::MenuManager;

// Builds the menu on fresh storage prepared by `prepare` with one seed after another
// until `wanted` holds (the share badge and the rating prompt are drawn by chance).
bool EnterUntil(MenuTest& t, const std::function<void()>& prepare, const std::function<bool()>& wanted) {
    // The order inside the loop matters: Fresh empties the storage and seeds with 1, so `prepare`
    // and the loop's own seed must come after it, and both before the build that draws the
    // chances. No frame runs before `wanted` is asked, so on success the caller gets a menu whose
    // delayed prompts still have their full wait ahead. After 499 seeds without a match the result
    // is false.
    for (std::uint64_t seed = 1; seed < 500; ++seed) {
        t.Fresh();
        prepare();
        engine::Random::Seed(seed);
        Menu::BuildMenuScene(t.screen);
        if (wanted()) return true;
    }
    return false;
}

// ------------------------------------------------------------------ entering the menu

TEST_F(MenuTest, FreshInstallShowsThePrivacyNoticeAndSchedulesNothing) {
    // The store is left as the reset made it, which is what a first install looks like. The settle
    // time is kept under one second so that a prompt scheduled by mistake would still be pending
    // when IsInvoking is asked.
    Enter(0.2);
    EXPECT_TRUE(Shown("dialogPrivacy"));
    EXPECT_FALSE(menu().IsInvoking(MenuManager::kShowRatingUsDialog));
    EXPECT_FALSE(menu().IsInvoking(MenuManager::kOpenDailyRewardDialog));
    // Long enough to pass both prompt delays, one second for the rating and two for the reward.
    Run(3);
    EXPECT_FALSE(Active("dialogRateUs"));
    EXPECT_FALSE(Active("dialogDailyReward"));
    for (const auto& e : fixture::TheServices().ads.TakeEvents())
        EXPECT_EQ(e.find("interstitial"), std::string::npos) << e;
}

TEST_F(MenuTest, BothPromptsDueShowTheRatingAfterOneSecondAndTheRewardOnTopAfterTwo) {
    // The rating prompt is drawn by chance even when it is due, so seeds are tried until it is
    // scheduled. The last comment is dated four days back to make it due.
    ASSERT_TRUE(EnterUntil(
        *this,
        [] {
            spp().SetIsFirstInstall(0);
            fixture::Prefs().SetString(SPP::Keys::DateOfComment,
                                       SPP::DateText::Format(engine::WallClock::Now() - std::chrono::hours(24 * 4)));
        },
        [] { return menu().IsInvoking(MenuManager::kShowRatingUsDialog); }));
    EXPECT_TRUE(menu().IsInvoking(MenuManager::kOpenDailyRewardDialog));
    // 57 frames, just short of the rating's second. The next 6 bring the total to 1.05 s and past
    // it, and another 60 reach 2.05 s, past the reward's two seconds.
    Run(0.95);
    EXPECT_FALSE(Active("dialogRateUs"));
    Run(0.1);
    EXPECT_TRUE(Active("dialogRateUs"));
    EXPECT_FALSE(Active("dialogDailyReward"));
    Run(1.0);
    EXPECT_TRUE(Active("dialogDailyReward"));
    // Later siblings are drawn over earlier ones, so the higher index puts the reward in front of
    // the rating.
    EXPECT_GT(Find("dialogDailyReward")->GetSiblingIndex(), Find("dialogRateUs")->GetSiblingIndex());
    bool requested = false;
    for (const auto& e : fixture::TheServices().ads.TakeEvents()) requested |= e == "interstitial load";
    EXPECT_TRUE(requested);
}

TEST_F(MenuTest, OnceTheInterstitialWasShownReEnteringSchedulesNothing) {
    Returning();
    // Only 6 frames, so a prompt scheduled by the build would not have fired yet and would still
    // be found; the three seconds below then outlast both delays.
    Enter(0.1);
    EXPECT_FALSE(menu().IsInvoking(MenuManager::kOpenDailyRewardDialog));
    Run(3);
    EXPECT_FALSE(Active("dialogDailyReward"));
    EXPECT_FALSE(Active("dialogPrivacy"));
}

TEST_F(MenuTest, TheShareBadgeIsOneVisitInTwenty) {
    int shown = 0;
    // One in twenty makes about 10 of 200 visits, and the bounds of 3 and 25 leave wide room
    // around that. The seeds are fixed, so the count is the same on every run of the same build.
    // Each seed is set after SetUp, which sets its own.
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        SetUp();
        Returning();
        engine::Random::Seed(seed);
        Menu::BuildMenuScene(screen);
        shown += Active("imgCoinInShare") ? 1 : 0;
    }
    EXPECT_GE(shown, 3);
    EXPECT_LE(shown, 25);
}

// ------------------------------------------------------------------------- back key

struct BackCase {
    // Names the case in failure messages; the text "quit" also exempts its case from the check
    // that no quit dialog appeared.
    const char* what;
    // Brings up one screen over the bare menu. It is handed the manager because the themes, the
    // coins and the language lists open through its methods, while the other dialogs are simply
    // set active.
    std::function<void(MenuManager&)> show;
    std::function<bool()> gone;  // what the back key must have closed
    double settle = 0.4;         // from showing to the back key
};

TEST_F(MenuTest, BackClosesTheFrontmostInTheTablesOrder) {
    // Shown also asks the DialogEvent, so a dialog whose object is still active but which no
    // longer counts as shown passes as closed. The name is captured as a pointer, which holds
    // because the callers pass string literals.
    auto dialog = [](const char* name) { return [name] { return !Shown(name); }; };
    auto show = [](const char* name) { return [name](MenuManager&) { Find(name)->SetActive(true); }; };
    const std::vector<BackCase> cases = {
        {"settings", show("dialogSettings"), dialog("dialogSettings")},
        {"quit", show("dialogQuit"), dialog("dialogQuit")},
        {"rating", show("dialogRateUs"), [] { return !Shown("dialogRateUs") && spp().GetIsFirstInstall() == 0; }},
        {"themes", [](MenuManager& m) { m.ShowThemes(); }, [] { return !menu().IsThemePanelShown(); }},
        {"loading", show("dialogLoadingAd"), dialog("dialogLoadingAd")},
        {"privacy", show("dialogPrivacy"), dialog("dialogPrivacy")},
        {"not enough coins", show("dialogEnoughCoins"), dialog("dialogEnoughCoins")},
        {"daily reward", show("dialogDailyReward"), dialog("dialogDailyReward")},
        {"coins granted", [](MenuManager& m) { m.ShowDialogCoin(5); }, dialog("dialogCoin")},
        {"language list", [](MenuManager& m) { m.BtnLanguage(); }, [] { return !Active("gobLanguages"); }},
        // Only while the settings leave can their list come next: while they are up they
        // come first, and once they are gone the list inside them is not shown.
        {"settings language list",
         [](MenuManager& m) {
             m.BtnOpenSettings();
             m.BtnLanguageSetting();
             Run(0.4);
             // Starts the settings' leave without waiting for it. The case's own settle of 0.05 s
             // is 3 frames, so the back key arrives while they are leaving; the usual 0.4 s would
             // be 24 frames.
             Find("dialogSettings")->GetComponent<Kit::DialogEvent>()->HideDialog();
         },
         [] { return !Active("gobLanguagesSetting"); }, 0.05},
    };
    for (const BackCase& c : cases) {
        SetUp();
        // Returning is not used here: it would clear the first-install flag, and the rating case
        // has to see the back key clear it.
        spp().SetIsFirstGame(false);
        spp().IsFirstMenuForAd = false;
        Enter();
        c.show(menu());
        Run(c.settle);
        Back();
        EXPECT_TRUE(c.gone()) << c.what;
        Run(0.5);
        // Half a second later the quit dialog must not have come up as well, which would mean that
        // one key press both closed the screen and reached the bare menu.
        EXPECT_FALSE(Active("dialogQuit") && std::string(c.what) != "quit") << c.what << ": one back, one action";
        TearDown();
    }
}

TEST_F(MenuTest, BackOnTheBareMenuAsksForARatingOnAFreshInstallElseOffersToQuit) {
    // The first-install flag stays set, and that alone sends the first back key to the rating.
    // Dismissing it clears the flag, so the same key then leads to the quit dialog.
    spp().SetIsFirstGame(false);
    spp().IsFirstMenuForAd = false;
    Enter();
    Back();
    EXPECT_TRUE(Shown("dialogRateUs"));
    Back();  // dismissing clears the first-install flag
    Run(0.5);
    EXPECT_EQ(spp().GetIsFirstInstall(), 0);
    Back();
    EXPECT_TRUE(Shown("dialogQuit"));
    EXPECT_FALSE(Active("dialogRateUs"));
    Back();
    Run(0.5);
    EXPECT_FALSE(Active("dialogQuit"));
}

TEST_F(MenuTest, SettingsComeBeforeTheLanguageListOpenedInsideThem) {
    Returning();
    Enter();
    Press("btnSettings");
    Press("btnLanguageSetting");
    Back();
    EXPECT_FALSE(Shown("dialogSettings"));
    Run(0.6);
    // The list went with its dialog: the next back acts on the bare menu.
    Back();
    EXPECT_TRUE(Shown("dialogQuit"));
    Back();
    Run(0.6);
    // Opening the settings again tells a closed list from one merely hidden with its parent: had
    // its own active flag stayed set, it would now be active in the hierarchy.
    Press("btnSettings");
    EXPECT_FALSE(Find("gobLanguagesSetting")->activeInHierarchy());
}

// The settings' language list opens inside its panel, and the privacy button it stands
// over hides while it is open.
TEST_F(MenuTest, TheSettingsLanguageListOpensInsideItsPanel) {
    Returning();
    Enter();
    Press("btnSettings");
    Run(1.0);
    Press("btnLanguageSetting");
    Run(0.5);
    // Turns centre and size into left, bottom, right, top, with y growing upwards: a centre x of
    // 500 and a width of 200 give 400 and 600. Rotation is read but not applied, so the boxes are
    // compared as upright ones.
    auto box = [](const engine::GameObject& o) {
        engine::Vec2 c, size;
        float rotation = 0;
        o.GetComponent<engine::Image>()->CanvasBox(c, size, rotation);
        return std::array<float, 4>{c.x - size.x / 2, c.y - size.y / 2, c.x + size.x / 2, c.y + size.y / 2};
    };
    engine::GameObject* list = Find("gobLanguagesSetting")->Find("List");
    ASSERT_NE(list, nullptr);
    const auto inner = box(*list);
    // The panel is taken as the object two levels above List. Both need an Image, and another
    // layer put between them would make the test compare with the wrong box.
    const auto panel = box(*list->parent()->parent());
    EXPECT_GE(inner[0], panel[0]);
    EXPECT_GE(inner[1], panel[1]);
    EXPECT_LE(inner[2], panel[2]);
    EXPECT_LE(inner[3], panel[3]);
    EXPECT_FALSE(Active("btnSettingsPrivacy"));
    // Picking an entry closes the list, and closing it has to bring the privacy button back.
    Press("btnLangSetting3");
    EXPECT_TRUE(Active("btnSettingsPrivacy"));
}

TEST_F(MenuTest, SettingsClosedByTheirButtonWithTheListOpenLeaveTheBackKeyToTheMenu) {
    Returning();
    Enter();
    Press("btnSettings");
    Press("btnLanguageSetting");
    Press("btnSettingsClose");
    Run(0.6);
    // Must hold before the back key is sent: settings still on screen would take the key
    // themselves and the quit dialog would prove nothing.
    ASSERT_FALSE(Active("dialogSettings"));
    Back();
    EXPECT_TRUE(Shown("dialogQuit"));
}

TEST_F(MenuTest, TheBackKeyBelongsToAVideoOrTheLeaderboardOnScreen) {
    Returning();
    Enter();
    Press("btnFreeCoin");
    // One second takes the request past its loading dialog, so that the video itself is on screen
    // when the key comes.
    Run(1.0);
    ASSERT_TRUE(fixture::TheServices().ads.IsShowing());
    Back();
    Run(0.3);
    EXPECT_TRUE(fixture::TheServices().ads.IsShowing());
    EXPECT_FALSE(Active("dialogQuit"));
    Run(4);
    // The coins arrive only if the video ran to its end, so this also shows that the back key did
    // not cut it short.
    EXPECT_TRUE(Shown("dialogCoin"));
    EXPECT_FALSE(Active("dialogQuit"));
    Press("btnCoinClaim");
    Run(0.6);

    fixture::TheServices().gameServices.ShowLeaderboardUI("board");
    Step();
    Back();
    // The first key closes the board and goes no further; only the second reaches the menu and
    // offers to quit.
    EXPECT_EQ(fixture::TheServices().gameServices.ShownBoard(), nullptr);
    EXPECT_FALSE(Active("dialogQuit"));
    Back();
    EXPECT_TRUE(Shown("dialogQuit"));
}

TEST_F(MenuTest, QuitClearsTheFirstInstallFlagAndSaysGoodbye) {
    spp().SetIsFirstGame(false);
    spp().IsFirstMenuForAd = false;
    spp().SetIsFirstInstall(0);
    Enter();
    Back();
    Run(0.4);
    // Set again only now, with the quit dialog already up. Set any earlier, the back key would
    // have opened the rating instead, and left at 0 the check below could not tell whether the
    // button clears it.
    spp().SetIsFirstInstall(1);
    int quits = 0;
    screen->quit = [&] { ++quits; };
    Press("btnQuitYes");
    EXPECT_EQ(spp().GetIsFirstInstall(), 0);
    const auto toasts = support::Recorded().TakeShown();
    EXPECT_TRUE(Has(toasts, "Goodbye!!!"));
    EXPECT_EQ(quits, 0);  // the goodbye shows first
    Run(1.5);
    EXPECT_EQ(quits, 1);
}

// -------------------------------------------------------------------------- switches

TEST_F(MenuTest, SwitchesWriteTheStoreAndMuteTheChannels) {
    Returning();
    Enter();
    Press("btnSettings");
    Run(0.4);
    auto& sound = fixture::TheServices().sound;
    // Channel 8 follows the music switch and channel 2 the sound switch. Each press below checks
    // both, so a switch that muted the other's channel would fail.
    engine::AudioSource* music = sound.Channel(8);
    engine::AudioSource* btn = sound.Channel(2);
    ASSERT_TRUE(Find("tglMusic")->GetComponent<Kit::ToggleButton>()->isOn());

    Press("tglMusic");
    EXPECT_EQ(spp().GetMusic(), 0);
    EXPECT_TRUE(music->mute());
    EXPECT_FALSE(btn->mute());
    EXPECT_FALSE(Find("tglMusic")->GetComponent<Kit::ToggleButton>()->isOn());
    Press("tglMusic");
    EXPECT_EQ(spp().GetMusic(), 1);
    EXPECT_FALSE(music->mute());

    Press("tglSound");
    EXPECT_EQ(spp().GetSoundEffects(), 0);
    EXPECT_TRUE(btn->mute());
    EXPECT_FALSE(music->mute());
    Press("tglSound");
    EXPECT_EQ(spp().GetSoundEffects(), 1);
    EXPECT_FALSE(btn->mute());
}

TEST_F(MenuTest, StoredSwitchesOffShowOffWhenTheSettingsOpen) {
    Returning();
    spp().SetMusic(false);
    fixture::TheServices().sound.UseStore(spp());  // as the services are made on this store
    Enter();
    Press("btnSettings");
    // Only the single frame inside Press has run since the tap, so the toggles must take the
    // stored values as the dialog opens. Sound is left on to show that each one reads its own
    // value.
    EXPECT_FALSE(Find("tglMusic")->GetComponent<Kit::ToggleButton>()->isOn());
    EXPECT_TRUE(Find("tglSound")->GetComponent<Kit::ToggleButton>()->isOn());
    EXPECT_TRUE(fixture::TheServices().sound.Channel(8)->mute());
}

// -------------------------------------------------------------------------- language

TEST_F(MenuTest, ChoosingALanguageRetranslatesAtOnceStoresItAndClosesThatList) {
    Returning();
    Enter();
    const std::string englishTitle = TextOf("txvThemes");
    EXPECT_EQ(englishTitle, "themes");
    Press("btnLanguage");
    Press("btnLang3");
    EXPECT_EQ(spp().GetLanguage(), 3);
    EXPECT_EQ(TextOf("txvThemes"), "thèmes");
    EXPECT_EQ(menu().txvLanguageSelected->text, "français");
    // Both labels change whichever list was used, the menu's own and the one in the settings.
    EXPECT_EQ(menu().txvLanguageSelectedSetting->text, "français");
    EXPECT_FALSE(Active("gobLanguages"));
    // Reading the events also empties them, which is why the second choice can be compared with a
    // list holding Select_Hindi alone.
    EXPECT_EQ(Events(), std::vector<std::string>{"Select_French"});

    // Called on the manager directly: Press demands a button that is active in the hierarchy, and
    // the settings were not opened here.
    menu().BtnLanguageSetting();
    menu().SelectLanguageSetting(2);
    EXPECT_EQ(spp().GetLanguage(), 2);
    EXPECT_FALSE(Active("gobLanguagesSetting"));
    EXPECT_EQ(Events(), std::vector<std::string>{"Select_Hindi"});
}

TEST_F(MenuTest, AnUnlistedLanguageChangesNothing) {
    Returning();
    Enter();
    menu().BtnLanguage();
    // 4 lies just past the last index chosen above, 3, and -1 lies below the first. Neither may
    // store a language, report an event or close the list, so the player can still choose.
    for (int idx : {4, -1}) {
        menu().SelectLanguage(idx);
        EXPECT_EQ(spp().GetLanguage(), 0);
        EXPECT_TRUE(Active("gobLanguages"));
        EXPECT_TRUE(Events().empty());
    }
}

// ------------------------------------------------------------- share, video, privacy

TEST_F(MenuTest, SharingPaysTheBadgesBonusOnceAndOnlyWithTheBadge) {
    Returning();
    spp().SetScore(321);
    Enter();
    // The build draws the badge by chance, so the test sets it by hand, off and later on, to be
    // independent of the seed.
    Find("imgCoinInShare")->SetActive(false);
    Press("btnShare");
    EXPECT_EQ(spp().GetCoin(), 0);
    EXPECT_FALSE(Active("dialogCoin"));
    const auto copied = fixture::TheServices().bridge.TakeCopied();
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_NE(copied[0].find("My top score is : 321\n\nDownload link :\nhttps://"), std::string::npos) << copied[0];
    EXPECT_TRUE(Has(Events(), "CliCk_Share"));

    Find("imgCoinInShare")->SetActive(true);
    Press("btnShare");
    EXPECT_EQ(spp().GetCoin(), 200);
    EXPECT_FALSE(Active("imgCoinInShare"));
    EXPECT_TRUE(Active("dialogCoin"));
    // The bonus took the badge away, so another share adds nothing and the coins stay at 200.
    // Press clicks the object itself, which is why the coins dialog standing open does not block
    // it.
    Press("btnShare");
    EXPECT_EQ(spp().GetCoin(), 200);
}

TEST_F(MenuTest, TheFreeCoinVideoPaysBetween110And129) {
    Returning();
    Enter();
    int total = 0;
    // The amount is drawn anew for each video, so twelve are checked against the range, both ends
    // included. Their sum lies between 1320 and 1548.
    for (int i = 0; i < 12; ++i) {
        const int before = spp().GetCoin();
        menu().BtnFreeCoin();
        Run(4.5);
        const int paid = spp().GetCoin() - before;
        EXPECT_GE(paid, 110);
        EXPECT_LE(paid, 129);
        total += paid;
        ASSERT_TRUE(Active("dialogCoin"));
        Press("btnCoinClaim");
        Run(0.4);
    }
    // The coin label counts up to its value, so it gets time to finish before its text is compared
    // with the sum.
    Run(0.5);
    EXPECT_EQ(menu().txvCoinCount->text, std::to_string(total));
    const auto events = Events();
    EXPECT_EQ(std::count(events.begin(), events.end(), "Menu_Video"), 12);
}

TEST_F(MenuTest, AVideoThatFailsPaysNothingAndSaysSo) {
    Returning();
    Enter();
    // Has to be set before the press, because it applies to the next video requested.
    fixture::TheServices().ads.SetNextRewardedOutcome(platform::RewardedOutcome::ShowFail);
    Press("btnFreeCoin");
    EXPECT_TRUE(Active("dialogLoadingAd"));
    Run(3);
    EXPECT_EQ(spp().GetCoin(), 0);
    EXPECT_FALSE(Active("dialogLoadingAd"));
    EXPECT_TRUE(Has(support::Recorded().TakeShown(), "Error!! Please retry again!!!"));
}

TEST_F(MenuTest, PrivacyOpensTheServersPage) {
    Returning();
    Enter();
    Press("btnPrivacy");
    const auto opened = fixture::TheServices().bridge.TakeOpened();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].substr(0, 4), "http");
    EXPECT_NE(opened[0].find("/Quorvel/privacy_policy.html"), std::string::npos);
}

TEST_F(MenuTest, RatingOpensTheStorePageAndClearsTheFirstInstallFlag) {
    // With the first-install flag still set, the back key on the bare menu opens the rating dialog
    // that holds btnRateUs.
    spp().SetIsFirstGame(false);
    spp().IsFirstMenuForAd = false;
    Enter();
    Back();
    Run(0.4);
    Press("btnRateUs");
    EXPECT_EQ(spp().GetIsFirstInstall(), 0);
    EXPECT_TRUE(Has(Events(), "Click_Rate_Us"));
    const auto opened = fixture::TheServices().bridge.TakeOpened();
    ASSERT_FALSE(opened.empty());
    EXPECT_NE(opened[0].find("details?id="), std::string::npos);
}

TEST_F(MenuTest, PlayLoadsTheGameplayScene) {
    bool built = false;
    // A small scene registered under index 2 before the press, so that Play has something to load
    // and the test can see it being built.
    engine::World::Get().scenes().Register(2, "GamePlay", [&] { built = true; });
    Returning();
    Enter();
    Press("btnPlay");
    EXPECT_TRUE(built);
    EXPECT_EQ(engine::World::Get().scenes().activeScene(), 2);
}

// ---------------------------------------------------------------------- tournament

TEST_F(MenuTest, TheTournamentTimerCountsDownByTheMinuteAndThenShowsFinished) {
    Returning();
    // 90030 seconds, shown as days, hours and minutes with the seconds dropped: after half a
    // second 1 day, 1 hour and 0 minutes remain. The extra 30 seconds keep the reading away from a
    // minute's edge, so a minute later 89969.5 s give 01 : 00 : 59.
    spp().SetTournamentDate(25 * 3600 + 30);
    Enter(0.5);
    EXPECT_EQ(menu().txvTournamentTimer->text, "01 : 01 : 00");
    EXPECT_TRUE(Active("txvTournamentTimer"));
    EXPECT_FALSE(Active("txvTournamentFinished"));
    EXPECT_TRUE(menu().IsInvoking(MenuManager::kCheckTournamentTime));
    Run(60);
    EXPECT_EQ(menu().txvTournamentTimer->text, "01 : 00 : 59");
    // 25 hours are 90000 seconds and only 89969.5 were left, so the end has passed. The label
    // follows only when the next check by the minute runs, hence the 60 seconds of frames.
    Later(25 * kHour);
    Run(60);
    EXPECT_FALSE(Active("txvTournamentTimer"));
    EXPECT_TRUE(Active("txvTournamentFinished"));
}

// A tournament reply that comes after its screen was left stores the new week's end: the
// tile's timer shows it at once, and counts down from then on.
TEST_F(MenuTest, TheTimerFollowsATournamentEndStoredWhileTheMenuShows) {
    Returning();
    Enter();
    ASSERT_TRUE(Active("txvTournamentFinished"));
    // 7230 seconds, read as 0 days, 2 hours and 0 minutes. The menu is already up with no
    // countdown running, so the change has to be noticed within the 12 frames that follow.
    spp().SetTournamentDate(2 * 3600 + 30);
    Run(0.2);
    EXPECT_TRUE(Active("txvTournamentTimer"));
    EXPECT_FALSE(Active("txvTournamentFinished"));
    EXPECT_EQ(menu().txvTournamentTimer->text, "00 : 02 : 00");
    EXPECT_TRUE(menu().IsInvoking(MenuManager::kCheckTournamentTime));
}

// The daily reward that comes by itself two seconds into the menu does not pop over the
// theme shop: it comes once the shop has closed.
TEST_F(MenuTest, TheDailyRewardWaitsForTheThemeShopToClose) {
    ASSERT_TRUE(EnterUntil(
        *this, [] { spp().SetIsFirstInstall(0); },
        [] { return menu().IsInvoking(MenuManager::kOpenDailyRewardDialog); }));
    // Opened before any frame has run, well ahead of the reward's two seconds; the three seconds
    // below then carry the clock past that moment with the shop still up.
    menu().ShowThemes();
    Run(3.0);
    EXPECT_TRUE(menu().IsThemePanelShown());
    EXPECT_FALSE(Active("dialogDailyReward"));
    Back();
    Run(1.0);
    EXPECT_FALSE(menu().IsThemePanelShown());
    EXPECT_TRUE(Active("dialogDailyReward"));
}

TEST_F(MenuTest, NoTournamentShowsFinishedAndTheFlagIsConsumedByTheNextRefresh) {
    Returning();
    Enter();
    EXPECT_TRUE(Active("txvTournamentFinished"));
    EXPECT_FALSE(menu().IsInvoking(MenuManager::kCheckTournamentTime));
    screen->IsTournament = true;
    menu().UpdateUi();
    // The refresh takes the request and clears it, so one request is answered once and not again
    // at each later refresh.
    EXPECT_FALSE(screen->IsTournament);
    // No tournament screens in this build: a notice instead of a dead button.
    EXPECT_FALSE(support::Recorded().TakeShown().empty());
}

// A toast stands clear of every label on the menu, "finished" under the cup among them,
// whether its text takes one line or several.
TEST_F(MenuTest, AToastCoversNoLabelOfTheMenu) {
    Returning();
    Enter();
    ASSERT_TRUE(Active("txvTournamentFinished"));
    for (const std::string& text : {std::string("No video available"), std::string(160, 'x')}) {
        engine::ToastOverlay::Show(text, 2.0);
        const engine::DrawList list = engine::World::Get().BuildDrawList();
        // Guards the index below: on a shorter list size() - 2 would wrap around, being unsigned.
        // The toast is drawn last as two commands, its box and then its text.
        ASSERT_GE(list.commands.size(), 2U);
        const engine::SpriteCmd& toast = list.commands[list.commands.size() - 2].sprite;
        ASSERT_EQ(list.commands.back().text.text, text);
        EXPECT_LE(toast.center.y + toast.size.y / 2, engine::kCanvasHeight);
        bool sawFinished = false;
        // Leaves out the toast's own two commands. The sum on the left avoids an unsigned
        // subtraction.
        for (size_t i = 0; i + 2 < list.commands.size(); ++i) {
            const engine::DrawCmd& c = list.commands[i];
            if (c.kind != engine::DrawCmd::Kind::Text || c.text.text.empty()) continue;
            sawFinished = sawFinished || c.text.text == menu().txvTournamentFinished->text;
            // Two upright boxes are apart when their centres differ on one axis by at least half
            // the sum of their sizes: widths of 200 and 100 need 150. Touching edges count as
            // apart.
            const bool apart = std::abs(c.text.center.x - toast.center.x) >= (c.text.box.x + toast.size.x) / 2 ||
                               std::abs(c.text.center.y - toast.center.y) >= (c.text.box.y + toast.size.y) / 2;
            EXPECT_TRUE(apart) << "the toast covers \"" << c.text.text << "\" at y " << c.text.center.y;
        }
        // Without this the loop could pass by never meeting the label that matters most here.
        EXPECT_TRUE(sawFinished);
        // A line of text leaves the bottom row's round buttons free to press.
        if (text.size() < 40)
            for (const char* name : {"btnShare", "btnRate", "btnLeaderboard", "btnPrivacy"}) {
                const auto* button = Find(name)->GetComponent<engine::Image>();
                engine::Vec2 c, size;
                float rotation = 0;
                button->CanvasBox(c, size, rotation);
                // Y grows upwards, so the toast's lower edge must not lie below the button's upper
                // one. The 18 characters of the first text are checked; the 160 of the second are
                // not.
                EXPECT_GE(toast.center.y - toast.size.y / 2, c.y + size.y / 2) << "the toast covers " << name;
            }
        engine::ToastOverlay::Reset();
    }
}

// Code outside the menu's scene reaches the menu through the handle the scene is built
// with: set while the menu is loaded, empty once another scene replaced it, and a push
// message's request for the tournament lands on it even then.
TEST_F(MenuTest, TheMenuHandleFollowsItsSceneAndTakesAPushRequest) {
    Returning();
    engine::SceneManager& scenes = engine::World::Get().scenes();
    Menu::RegisterMenuScene(scenes, screen);
    scenes.Register(5, "Other", [] { engine::CreateObject("Other"); });
    // Loaded through the scene manager rather than by Enter, because the handle is to follow the
    // manager's change of scenes.
    scenes.LoadSceneNow(Menu::kMenuSceneIndex);
    Run(1.0);
    ASSERT_TRUE(screen->shown);
    EXPECT_EQ(screen->shown.Get(), &menu());

    scenes.LoadSceneNow(5);
    Run(0.1);
    // The menu went with its scene, and the handle must read as empty instead of pointing at it.
    // The screen lives on, since the test shares its ownership, and can still take the request.
    EXPECT_FALSE(screen->shown);
    EXPECT_FALSE(screen->IsTournament);
    platform::PushMessage message;
    message.messageId = "handle-1";
    message.data["Tournament"] = "1";
    EXPECT_TRUE(fixture::TheServices().push.Deliver(message));
    EXPECT_TRUE(screen->IsTournament);
    // The handler leads to this test's screen, so it is taken off before that screen is dropped.
    fixture::TheServices().messages.SetTournamentHandler(nullptr);
}

TEST_F(MenuTest, TheTournamentHookWiresItsDialog) {
    // Set before Enter, since building the scene calls the hook. It hands the manager its dialog
    // through gobTournament, inactive at first; the tile's button then opens that object and the
    // back key closes it.
    screen->tournament = [](engine::GameObject& parent, MenuManager& m) {
        engine::GameObject& dialog = engine::CreateObject("gobTournament", &parent);
        dialog.SetActive(false);
        m.gobTournament = &dialog;
    };
    Returning();
    Enter();
    Press("btnTournament");
    EXPECT_TRUE(Active("gobTournament"));
    EXPECT_TRUE(Has(Events(), "Open_Tournament"));
    Back();
    EXPECT_FALSE(Active("gobTournament"));
}

}  // namespace
}  // namespace menutest

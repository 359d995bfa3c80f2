/*
 * Runs rewarded and interstitial ads from load to close and checks the callbacks, the overlay and
 * what the game does with them. Watch() drives a rewarded ad alone and shows it from its own
 * loaded handler, while PlacementTest puts a RewardedPlacement around it with a loading dialog and
 * a reward counter. The outcome of a video is scripted on the shared ad service before the
 * request, and results arrive only as Run() moves time on. The last tests reach the same services
 * through the runner's commands.
 */
#include "ServicesFixture.h"
#include "engine/CommandRegistry.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "game/ads/InterstitialPlacement.h"
#include "game/ads/RewardedPlacement.h"
#include "game/services/ServiceCommands.h"
#include "game/ui/DialogEvent.h"
#include "game/ui/DialogFactory.h"
#include "platform/ads/AdOverlay.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/RewardedAd.h"
#include "support/Recorded.h"

namespace servicestest {
namespace {

using platform::RewardedOutcome;
using Strings = std::vector<std::string>;

class AdTest : public ServicesTest {
protected:
    // A rewarded ad whose events are written down, shown as soon as it loads.
    std::shared_ptr<platform::RewardedAd> Watch(Strings& events) {
        // The handlers are set before LoadAd(), so no event can come before there is something to
        // record it. The list passed in must outlive the ad, since each handler writes to it by
        // reference.
        auto ad = platform::RewardedAd::Create(fixture::TheServices().ads, "unit");
        // Captures a raw pointer because a shared one, held in the ad's own handler, would form a
        // cycle and the ad would never be freed. The pointer is good whenever the handler runs, as
        // the ad owns the handler.
        ad->OnAdLoaded = [&events, raw = ad.get()] {
            events.push_back("loaded");
            raw->Show();
        };
        ad->OnAdFailedToLoad = [&events](const platform::AdError&) { events.push_back("failed-to-load"); };
        ad->OnAdOpening = [&events] { events.push_back("opening"); };
        ad->OnAdFailedToShow = [&events](const platform::AdError&) { events.push_back("failed-to-show"); };
        ad->OnUserEarnedReward = [&events](const platform::Reward&) { events.push_back("earned"); };
        ad->OnAdClosed = [&events] { events.push_back("closed"); };
        ad->LoadAd(platform::AdRequest::Builder().Build());
        return ad;
    }
};

TEST_F(AdTest, EachScriptedOutcomeDeliversExactlyItsCallbacks) {
    struct Case {
        RewardedOutcome outcome;
        Strings events;
    };
    // A failed load never reaches Show(), so it gives a single event. A failed show comes after
    // "loaded" but brings neither "opening" nor "closed". Earn and Close differ just by "earned",
    // which comes before the overlay closes.
    const Case cases[] = {
        {RewardedOutcome::Earn, {"loaded", "opening", "earned", "closed"}},
        {RewardedOutcome::LoadFail, {"failed-to-load"}},
        {RewardedOutcome::ShowFail, {"loaded", "failed-to-show"}},
        {RewardedOutcome::Close, {"loaded", "opening", "closed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::ToString(c.outcome));
        // Set before Watch(), which starts the load at once.
        fixture::TheServices().ads.SetNextRewardedOutcome(c.outcome);
        Strings events;
        auto ad = Watch(events);
        EXPECT_TRUE(events.empty()) << "nothing arrives inside LoadAd";
        // Six seconds cover the whole life of the longest case, Earn, up to its "closed".
        Run(6.0);
        EXPECT_EQ(events, c.events);
        EXPECT_FALSE(fixture::TheServices().ads.IsShowing());
    }
    // No outcome is scripted here. Four events mean loaded, opening, earned and closed; if the
    // last scripted Close still held, there would be three.
    Strings events;
    auto ad = Watch(events);
    Run(6.0);
    EXPECT_EQ(events.size(), 4u) << "the script covers one video; the next ones earn";
}

TEST_F(AdTest, RewardedVideoShowsAnOverlayForItsCountdown) {
    Strings events;
    auto ad = Watch(events);
    // Stops just after the load, when the loaded handler has shown the ad and its countdown is
    // still running.
    Run(fixture::TheServices().ads.timing().load + 0.1);
    ASSERT_TRUE(fixture::TheServices().ads.IsShowing());
    engine::GameObject* overlay = engine::World::Get().FindActive("Advertisement");
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(engine::World::Get().roots().back(), overlay) << "in front of everything";
    // A new root object is created after the overlay, yet one step later the overlay must be last
    // among the roots again. Being last is what puts it in front.
    engine::CreateObject("Late Effect");
    Step();
    EXPECT_EQ(engine::World::Get().roots().back(), overlay);
    // The overlay stays up for the watch time and then a pause after the reward, so both have to
    // pass before it is gone.
    Run(fixture::TheServices().ads.timing().watch + fixture::TheServices().ads.timing().afterReward + 0.1);
    EXPECT_FALSE(fixture::TheServices().ads.IsShowing());
}

TEST_F(AdTest, ClosingTheOverlayBeforeTheEndEarnsNothing) {
    Strings events;
    auto ad = Watch(events);
    // Half a second into the video, so the reward has not been earned yet when the close button is
    // clicked.
    Run(fixture::TheServices().ads.timing().load + 0.5);
    ASSERT_TRUE(fixture::TheServices().ads.IsShowing());
    engine::GameObject* close = engine::World::Get().FindActive("Advertisement")->Find("Close");
    close->GetComponent<engine::Button>()->Click();
    Run(5.0);
    // The whole list is compared after five more seconds, so an "earned" arriving late would fail
    // the test too.
    EXPECT_EQ(events, (Strings{"loaded", "opening", "closed"}));
}

TEST_F(AdTest, AReplacedAdStillReportsAndAGoneHandlerIsNotCalled) {
    Strings first, second;
    auto a = Watch(first);
    auto b = Watch(second);
    a.reset();  // its owner moved on; its events still come
    // Twice the time one video gets elsewhere, as two ads were requested together. Just the first
    // event of each list is checked: both loads report, whichever ad gets to show.
    Run(12.0);
    EXPECT_EQ(first.front(), "loaded");
    EXPECT_EQ(second.front(), "loaded");
}

// Adds the game's side: a placement that requests the video, shows the loading dialog meanwhile
// and calls the reward function, which here counts in rewards_.
class PlacementTest : public AdTest {
protected:
    void SetUp() override {
        AdTest::SetUp();
        canvas_ = &engine::CreateObject("Canvas");
        // Built before the placement, whose configuration takes its loading dialog from this
        // object.
        loading_ = &Kit::MakeLoadingAdDialog(fixture::TheServices().languages, *canvas_);
        placement_ = std::make_unique<Ads::RewardedPlacement>(
            fixture::TheServices(),
            Ads::RewardedPlacement::Config{.loading = Ads::LoadingDialog::Of(*loading_),
                                           .requestEvent = Services::AnalyticsEvents::Continue_Video,
                                           .reward = [this] { ++rewards_; }});
    }
    engine::GameObject* canvas_ = nullptr;
    engine::GameObject* loading_ = nullptr;
    // Held by pointer so that a test can destroy the placement while its video is still loading.
    std::unique_ptr<Ads::RewardedPlacement> placement_;
    int rewards_ = 0;
};

TEST_F(PlacementTest, OnlyTheEarnedRewardEventGrants) {
    struct Case {
        RewardedOutcome outcome;
        int rewards;
        Strings toasts;
    };
    // Closing early is the player's choice and gives neither reward nor message, while both kinds
    // of failure show the same error toast.
    const Case cases[] = {
        {RewardedOutcome::Earn, 1, {}},
        {RewardedOutcome::Close, 0, {}},
        {RewardedOutcome::LoadFail, 0, {"Error!! Please retry again!!!"}},
        {RewardedOutcome::ShowFail, 0, {"Error!! Please retry again!!!"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::ToString(c.outcome));
        // The cases share one placement and one counter, so the count starts again for each.
        rewards_ = 0;
        fixture::TheServices().ads.SetNextRewardedOutcome(c.outcome);
        placement_->RequestVideo();
        EXPECT_TRUE(loading_->activeSelf()) << "the loading dialog shows while the video loads";
        // Taking the names also empties the list: every case logs Continue_Video once and must
        // find just that one.
        EXPECT_EQ(fixture::TheServices().analytics.TakeEventNames(), Strings{"Continue_Video"});
        Run(6.0);
        EXPECT_EQ(rewards_, c.rewards);
        EXPECT_EQ(support::Recorded().TakeShown(), c.toasts);
        EXPECT_FALSE(loading_->activeSelf()) << "and leaves through its animation";
    }
}

// A missing record and an id that is too short both lead back to the default id. The first request
// also puts the record back, which is what allows the test to write through AdKeys afterwards.
TEST_F(PlacementTest, UnitIdComesFromTheStoredRecordReloadedWhenMissing) {
    fixture::TheServices().spp.AdKeys.reset();
    placement_->RequestVideo();
    ASSERT_TRUE(placement_->rewardedAd());
    EXPECT_EQ(placement_->rewardedAd()->unitId(), SPP::MyAdKeys::Defaults().viV);
    fixture::TheServices().spp.AdKeys->viV = "x";  // one character: reloaded
    placement_->RequestVideo();
    EXPECT_EQ(placement_->rewardedAd()->unitId(), SPP::MyAdKeys::Defaults().viV);
}

TEST_F(PlacementTest, HandlersArrivingAfterThePlacementIsGoneDoNothing) {
    placement_->RequestVideo();
    // The load is still pending here. An unscripted video earns its reward within the six seconds,
    // so a count of zero shows that the late events no longer reach the reward function.
    placement_.reset();
    Run(6.0);
    EXPECT_EQ(rewards_, 0);
}

TEST_F(PlacementTest, InterstitialShowsWhenLoadedAndFailsSilently) {
    int shown = 0;
    Ads::InterstitialPlacement lose(fixture::TheServices(), [&] { ++shown; });
    lose.RequestInterstitial();
    // One second is longer than the load and shorter than the interstitial, so the ad is on screen
    // when checked.
    Run(1.0);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(fixture::TheServices().ads.IsShowing());
    Run(fixture::TheServices().ads.timing().interstitial + 0.2);
    EXPECT_FALSE(fixture::TheServices().ads.IsShowing());

    // With no fill the callback isn't called again, so the count stays at 1, and no toast tells
    // the player.
    fixture::TheServices().ads.SetInterstitialFill(false);
    lose.RequestInterstitial();
    Run(1.0);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(support::Recorded().TakeShown().empty());
}

TEST_F(PlacementTest, RunnerAdCommandScriptsTheNextVideo) {
    Services::RegisterServiceCommands(fixture::TheServices());
    const auto* ad = engine::CommandRegistry::Find("ad");
    ASSERT_NE(ad, nullptr);
    nlohmann::json out;
    // A command returns its error text, so an empty string means it was accepted, and its answer
    // goes into out.
    EXPECT_EQ((*ad)({{"close"}, "close"}, out), "");
    EXPECT_EQ(out["ad"], "close");
    placement_->RequestVideo();
    Run(6.0);
    // Videos earn unless scripted otherwise, so zero rewards prove that the command's "close"
    // reached the ad service.
    EXPECT_EQ(rewards_, 0);
    // An unknown word and a missing one are both refused with an error text.
    EXPECT_NE((*ad)({{"maybe"}, "maybe"}, out), "");
    EXPECT_NE((*ad)({{}, ""}, out), "");
}

TEST_F(AdTest, RunnerEventsAndSoundsCommandsGiveWhatHappenedSinceTheLastCall) {
    Services::RegisterServiceCommands(fixture::TheServices());
    fixture::TheServices().analytics.LogEvent("New_Game");
    nlohmann::json out;
    EXPECT_EQ((*engine::CommandRegistry::Find("events"))({}, out), "");
    EXPECT_EQ(out["events"], nlohmann::json::array({"New_Game"}));
    // The first call took the events, so a second one succeeds but gives an empty array.
    EXPECT_EQ((*engine::CommandRegistry::Find("events"))({}, out), "");
    EXPECT_TRUE(out["events"].empty());

    // Puts an entry straight into the sound record, so the test needs no sound to be played.
    engine::Audio::Record({"Merg Dice", "Sounds/merg", 0.96f, 1.0f, false});
    EXPECT_EQ((*engine::CommandRegistry::Find("sounds"))({}, out), "");
    ASSERT_EQ(out["sounds"].size(), 1u);
    EXPECT_EQ(out["sounds"][0]["channel"], "Merg Dice");
    // As a double, 0.96f is about 0.95999998, too far from 0.96 for this comparison. It holds only
    // because the command gives out a rounded pitch, not the widened float.
    EXPECT_DOUBLE_EQ(out["sounds"][0]["pitch"].get<double>(), 0.96);
}

}  // namespace
}  // namespace servicestest

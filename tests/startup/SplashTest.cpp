// The splash's start-up task: the bar runs 0..100 with two pauses at random points,
// signs in at the second, takes the time the step waits add up to, sends the start-up
// events and loads the menu; the persistent services it brings are made once.
#include <map>
#include <optional>

#include "StartupFixture.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/services/Leader.h"
#include "game/services/MessageServiceInit.h"
#include "game/services/SplashManager.h"
#include "support/Recorded.h"

namespace startuptest {
namespace {

using engine::World;

class SplashTest : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        auto& scenes = World::Get().scenes();
        scenes.Register(0, "Splash", [] { Services::BuildSplashScene(fixture::TheServices()); });
        scenes.Register(1, "Menu", [] { engine::CreateObject("MenuStub"); });
    }
    static std::string Label() {
        auto* o = World::Get().FindActive("txvSickBar");
        return o ? o->GetComponent<engine::Text>()->text : "";
    }
    static float Fill() {
        auto* o = World::Get().FindActive("imgSickBar");
        return o ? o->GetComponent<engine::Image>()->fillAmount : -1.f;
    }
    // Runs the splash to the menu (at most ten seconds of game time).
    static void RunToMenu() {
        for (int i = 0; i < 600 && World::Get().scenes().activeScene() != 1; ++i) Step();
    }
};

TEST_F(SplashTest, BarPausesTwiceSignsInAtTheSecondPauseAndLoadsTheMenu) {
    for (std::uint64_t seed : {1u, 7u, 2024u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        SetUp();
        engine::Random::Seed(seed);
        World::Get().scenes().LoadSceneNow(0);
        ASSERT_EQ(Label(), "0");
        EXPECT_FLOAT_EQ(Fill(), 0.f);

        // Millisecond frames, so each wait shows at its own length.
        constexpr double dt = 0.001;
        std::map<int, double> held;  // number shown -> how long
        int shown = 0, signInShown = -1, signInBefore = -1;
        double since = 0, menuAt = -1;
        for (int i = 0; i < 8000 && menuAt < 0; ++i) {
            Step(1, dt);
            const double now = World::Get().time();
            if (World::Get().scenes().activeScene() == 1) {
                menuAt = now;
                break;
            }
            const int number = std::stoi(Label());
            if (signInShown < 0 && fixture::TheServices().gameServices.IsActivated()) {
                signInShown = number;
                signInBefore = shown;
            }
            if (number != shown) {
                ASSERT_EQ(number, shown + 1) << "the bar skipped a step";
                held[shown] = now - since;
                shown = number;
                since = now;
                EXPECT_NEAR(Fill(), number * 0.01f, 1e-5f);
            }
        }
        ASSERT_GT(menuAt, 0) << "the menu never loaded";
        EXPECT_EQ(shown, 100);

        std::vector<int> pauses;
        for (const auto& [number, seconds] : held)
            if (seconds >= 0.19) pauses.push_back(number);
        ASSERT_EQ(pauses.size(), 2u);
        const int rand = pauses[0], rand2 = pauses[1];
        EXPECT_GE(rand, 15);
        EXPECT_LE(rand, 39);
        EXPECT_GE(rand2, 50);
        EXPECT_LE(rand2, 79);
        EXPECT_NEAR(held[rand], 0.03 + 0.2, 0.004);   // one step and the pause
        EXPECT_NEAR(held[rand2], 0.06 + 0.2, 0.004);  // the slower steps after the first pause
        EXPECT_NEAR(held[rand2 + 1], 0.01, 0.003);    // the fast steps after the second
        // Sign-in happens while rand2 is shown, just before the bar moves on.
        EXPECT_EQ(signInBefore, rand2);
        EXPECT_EQ(signInShown, rand2 + 1);

        // The step waits, plus the two pauses and the last 0.2 s before the menu.
        const double expected = 1.02 + 0.05 * rand2 - 0.03 * rand + 0.6;
        EXPECT_GE(menuAt, expected - 0.001);
        EXPECT_LE(menuAt, expected + 0.12);

        EXPECT_NE(World::Get().FindActive("MenuStub"), nullptr);
        EXPECT_EQ(World::Get().FindActive("Splash"), nullptr);
        EXPECT_TRUE(Has(support::Recorded().TakeLines(), "Login Sucess"));
        EXPECT_EQ(fixture::TheServices().analytics.TakeEventNames(),
                  (std::vector<std::string>{"Daily_Open", "New_Install"}));
        TearDown();
    }
}

TEST_F(SplashTest, MusicStartsAndPushMessagesAreWatchedAfterTheSplash) {
    World::Get().scenes().LoadSceneNow(0);
    Step();
    bool music = false;
    for (const auto& s : support::Recorded().TakePlayed()) music = music || s.clip == "Sounds/music";
    EXPECT_TRUE(music);
    RunToMenu();
    ASSERT_EQ(World::Get().scenes().activeScene(), 1);
    EXPECT_FALSE(fixture::TheServices().leader.gameObject().destroyed());
    EXPECT_TRUE(fixture::TheServices().push.HasMessageHandler());
    const auto topics = fixture::TheServices().push.Topics();
    EXPECT_NE(std::find(topics.begin(), topics.end(), "GooglePlayTopic"), topics.end());
    // The ad network is up even though no server answered.
    EXPECT_TRUE(fixture::TheServices().ads.IsInitialized());
}

TEST_F(SplashTest, NewInstallGoesOutOnlyWhileTheFirstInstallFlagIsSet) {
    struct Case {
        int flag;
        std::vector<std::string> events;
    };
    for (const Case& c : {Case{1, {"Daily_Open", "New_Install"}}, Case{0, {"Daily_Open"}}}) {
        SCOPED_TRACE("first-install flag " + std::to_string(c.flag));
        SetUp();
        fixture::TheServices().spp.SetIsFirstInstall(c.flag);
        World::Get().scenes().LoadSceneNow(0);
        RunToMenu();
        EXPECT_EQ(fixture::TheServices().analytics.TakeEventNames(), c.events);
        // The splash leaves the flag to the menu.
        EXPECT_EQ(fixture::TheServices().spp.GetIsFirstInstall(), c.flag);
        TearDown();
    }
}

// A browser page fetches the menu's assets while the splash counts: the full bar stays
// until they are in, then the menu loads in the next frame.
bool g_arriving = true;
TEST_F(SplashTest, FullBarWaitsForAssetsStillArrivingThenLoadsTheMenu) {
    g_arriving = true;
    engine::Resources::SetArrivingCheck([] { return g_arriving; });
    struct Uninstall {
        ~Uninstall() { engine::Resources::SetArrivingCheck(nullptr); }
    } uninstall;
    World::Get().scenes().LoadSceneNow(0);
    RunToMenu();
    EXPECT_EQ(World::Get().scenes().activeScene(), 0);
    EXPECT_EQ(Label(), "100");
    EXPECT_FLOAT_EQ(Fill(), 1.f);
    g_arriving = false;
    Step();
    EXPECT_EQ(World::Get().scenes().activeScene(), 1);
}

TEST_F(SplashTest, LoadingTheSplashAgainMakesNoSecondLeaderOrWatcher) {
    World::Get().scenes().LoadSceneNow(0);
    World::Get().scenes().LoadSceneNow(0);
    Step(2);
    EXPECT_EQ(World::Get().FindObjectsOfType<Services::Leader>(true).size(), 1u);
    EXPECT_EQ(World::Get().FindObjectsOfType<Services::MessageServiceInit>(true).size(), 1u);
}

}  // namespace
}  // namespace startuptest

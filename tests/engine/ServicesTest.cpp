// Resources by path, scenes by index, the random source, the wall clock and the log sink.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>

#include "EngineFixture.h"
#include "engine/Resources.h"
#include "engine/Recorder.h"
#include "engine/Scene.h"
#include "engine/ui/Toast.h"
#include "support/Recorded.h"

namespace enginetest {
namespace {
using namespace engine;
namespace fs = std::filesystem;

// Resources, WallClock and the installed recorder are process-wide state, so the tests that change
// them put them back before they end. ResourcesTest does so around a small asset folder of its
// own; Scenes registers two scenes whose builders count their runs, then moves between them with
// LoadScene, which asks, and Step, which runs the frame that carries it out. The random, clock and
// log tests use EngineTest under another name, which gives each group its own gtest suite.
class ResourcesTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        oldRoot_ = Resources::Root();
        base_ = fs::path(QUORVEL_TEST_SCRATCH) / ("resources-" + std::to_string(::getpid()));
        fs::create_directories(base_ / "assets" / "Fonts");
        fs::create_directories(base_ / "assets" / "Sounds");
        Touch(base_ / "assets" / "Fonts" / "en.ttf");
        Touch(base_ / "assets" / "Sounds" / "merg.wav");
        Touch(base_ / "assets" / "Sounds" / "notes.txt");
        // Lies beside the asset folder, not in it, so the escape tests aim at a file that exists
        // and a refusal is not just a missing file.
        Touch(base_ / "secret.png");
        Resources::SetRoot((base_ / "assets").string());
    }
    void TearDown() override {
        Resources::SetRoot(oldRoot_);
        fs::remove_all(base_);
        EngineTest::TearDown();
    }
    static void Touch(const fs::path& p) { std::ofstream(p) << "x"; }
    fs::path base_;
    std::string oldRoot_;
};

TEST_F(ResourcesTest, PathsResolveInsideTheAssetFolderWithTheUsualExtensions) {
    EXPECT_EQ(Resources::Resolve("Fonts/en"), (base_ / "assets" / "Fonts" / "en.ttf").string());
    EXPECT_EQ(Resources::Resolve("Sounds/merg"), (base_ / "assets" / "Sounds" / "merg.wav").string());
    EXPECT_EQ(Resources::Resolve("Sounds/notes.txt"), (base_ / "assets" / "Sounds" / "notes.txt").string());
    EXPECT_FALSE(Resources::Resolve("Sounds/missing"));
    EXPECT_FALSE(Resources::Resolve("Sounds"));  // a folder is no resource
    EXPECT_FALSE(Resources::Resolve(""));
    EXPECT_TRUE(Resources::Exists("Fonts/en"));
}

TEST_F(ResourcesTest, PathsCannotLeaveTheAssetFolder) {
    ASSERT_TRUE(fs::exists(base_ / "secret.png"));
    EXPECT_FALSE(Resources::Resolve("../secret"));
    // Fonts exists, so from assets/Fonts the two steps up would reach base_ and the secret file
    // there.
    EXPECT_FALSE(Resources::Resolve("Fonts/../../secret"));
    // Joining a root to an absolute path with the filesystem / operator yields the absolute path
    // alone, so putting the root in front does not confine it.
    EXPECT_FALSE(Resources::Resolve((base_ / "secret").string())) << "an absolute path escapes the root";
}

class Scenes : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto& s = world().scenes();
        s.Register(0, "Splash", [this] {
            ++built[0];
            CreateObject("splashLogo");
            GameObject& manager = CreateObject("GameManager");
            // The parent() of the new child is the manager, so the manager is the object marked to
            // persist; splashLogo is left unmarked and goes with its scene.
            DontDestroyOnLoad(*CreateObject("child", &manager).parent());
        });
        s.Register(1, "Menu", [this] {
            ++built[1];
            CreateObject("menuPanel");
        });
    }
    int built[2] = {0, 0};
};

TEST_F(Scenes, LoadAtEndOfFrameKeepsPersistentObjectsOnly) {
    // LoadSceneNow switches at once, while LoadScene further down only asks and the switch comes
    // at the end of the frame that Step runs.
    world().scenes().LoadSceneNow(0);
    EXPECT_EQ(world().scenes().activeScene(), 0);
    EXPECT_EQ(world().scenes().activeSceneName(), "Splash");
    const ObjectRef logo(world().FindAny("splashLogo"));
    const ObjectRef manager(world().FindAny("GameManager"));
    ASSERT_TRUE(logo && manager);

    bool sawLogoDuringLoadFrame = false;
    std::vector<std::string> log;
    auto& r = manager->AddComponent<Recorder>(log, "m");
    r.onUpdate = [&] {
        // The request is made before Step, so the update in that frame must still see the old
        // scene's logo.
        if (frame() == 1) sawLogoDuringLoadFrame = static_cast<bool>(logo);
    };
    LoadScene(1);
    EXPECT_TRUE(logo) << "nothing happens before the end of the frame";
    EXPECT_EQ(world().scenes().activeScene(), 0);
    Step();
    EXPECT_TRUE(sawLogoDuringLoadFrame);
    EXPECT_EQ(world().scenes().activeScene(), 1);
    EXPECT_FALSE(logo);
    EXPECT_TRUE(manager);
    EXPECT_NE(manager->Find("child"), nullptr);
    EXPECT_NE(world().FindAny("menuPanel"), nullptr);
    EXPECT_EQ(built[1], 1);

    LoadScene(0);
    Step();
    EXPECT_EQ(world().FindAny("menuPanel"), nullptr);
    EXPECT_EQ(built[0], 2);
}

TEST_F(Scenes, UnknownIndexIsLoggedAndChangesNothing) {
    world().scenes().LoadSceneNow(1);
    LoadScene(7);
    Step();
    EXPECT_EQ(world().scenes().activeScene(), 1);
    EXPECT_NE(world().FindAny("menuPanel"), nullptr);
    const auto lines = support::Recorded().TakeLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("7"), std::string::npos);
    EXPECT_FALSE(world().scenes().HasScene(7));
}

TEST_F(Scenes, DelayedDestroyOfAPersistentObjectSurvivesASceneChange) {
    world().scenes().LoadSceneNow(0);
    const ObjectRef manager(world().FindAny("GameManager"));
    Destroy(*manager.Get(), 0.5);
    LoadScene(1);
    // One Step makes the scene change. Sixty steps are one second of game time, so after 31 in all
    // about 0.517 s have passed, just over the 0.5 s delay.
    Step();
    EXPECT_TRUE(manager);
    Step(30);
    EXPECT_FALSE(manager);
}

using RandomTest = EngineTest;

TEST_F(RandomTest, IntegersFromHalfOpenRealsFromClosedRanges) {
    std::set<int> ints;
    float lo = 10, hi = -10;
    for (int i = 0; i < 20000; ++i) {
        ints.insert(Random::Range(-2, 3));
        const float f = Random::Range(0.25f, 0.5f);
        lo = std::min(lo, f);
        hi = std::max(hi, f);
        const double v = Random::Value();
        ASSERT_GE(v, 0.0);
        ASSERT_LE(v, 1.0);
    }
    EXPECT_EQ(ints, (std::set<int>{-2, -1, 0, 1, 2}));
    EXPECT_GE(lo, 0.25f);
    EXPECT_LE(hi, 0.5f);
    // Each end window is 0.0001 wide out of 0.25, so 20000 even draws put about 8 in it.
    EXPECT_LT(lo, 0.2501f);
    EXPECT_GT(hi, 0.4999f);
    // An empty or reversed integer range gives its first argument: 4 for (4, 4), 5 for (5, 1).
    EXPECT_EQ(Random::Range(4, 4), 4);
    EXPECT_EQ(Random::Range(5, 1), 5);
    EXPECT_FLOAT_EQ(Random::Range(2.f, 2.f), 2.f);
}

TEST_F(RandomTest, SeedingRepeatsTheSequence) {
    auto draw = [] {
        std::vector<double> out;
        // Alternates float and integer draws, so one seed has to govern both overloads.
        for (int i = 0; i < 50; ++i) out.push_back(i % 2 ? Random::Range(0, 1000) : Random::Range(0.f, 1.f));
        return out;
    };
    Random::Seed(77);
    const auto first = draw();
    Random::Seed(77);
    EXPECT_EQ(draw(), first);
    Random::Seed(78);
    EXPECT_NE(draw(), first);
}

using WallClockTest = EngineTest;

TEST_F(WallClockTest, FakeClockStandsStillAndAdvancesWithGameTime) {
    using namespace std::chrono;
    // One second before midnight, so the 60 steps below carry the clock into 2 March.
    const WallClock::TimePoint t0 = sys_days{year{2024} / 3 / 1} + hours{23} + minutes{59} + seconds{59};
    WallClock::SetFake(t0);
    EXPECT_TRUE(WallClock::IsFake());
    EXPECT_EQ(WallClock::Now(), t0);
    Step(60);
    EXPECT_NEAR(duration<double>(WallClock::Now() - t0).count(), 1.0, 1e-6);
    WallClock::SetFake(t0 + days{3});  // jump days ahead
    EXPECT_EQ(duration_cast<hours>(WallClock::Now() - t0).count(), 72);
    WallClock::UseReal();
    EXPECT_FALSE(WallClock::IsFake());
    EXPECT_LT(abs(duration_cast<seconds>(WallClock::Now() - system_clock::now()).count()), 2);
}

using LogSink = EngineTest;

TEST_F(LogSink, KeepsLinesInOrderUntilTaken) {
    engine::Log::Write("first");
    engine::Log::Warn("second");
    EXPECT_EQ(support::Recorded().TakeLines(), (std::vector<std::string>{"first", "warning: second"}));
    EXPECT_TRUE(support::Recorded().TakeLines().empty());
}

// A game with no recorder installed (a player's) keeps nothing of what it logs, plays or
// shows; an installed one keeps a long unread run bounded, newest last.
TEST_F(LogSink, NothingIsKeptWithoutARecorderAndARecorderStaysBounded) {
    // Install hands back the recorder that was in place, which is kept to be put back at the end.
    engine::Recorder* tests = engine::Recorder::Install(nullptr);
    engine::Log::Write("unseen");
    engine::Audio::Record({.object = "o", .clip = "Sounds/btn"});
    engine::ToastOverlay::Show("unseen toast");
    engine::Recorder own;
    engine::Recorder::Install(&own);
    // The three calls above came before own was installed, so finding anything here would mean it
    // had been buffered elsewhere.
    EXPECT_TRUE(own.TakeLines().empty());
    EXPECT_TRUE(own.TakePlayed().empty());
    EXPECT_TRUE(own.TakeShown().empty());

    // These 25000 lines overrun the bound of 10000; the last one must still be there, so room has
    // to come from older ones.
    for (int i = 0; i < 25000; ++i) engine::Log::Write(std::to_string(i));
    const auto lines = own.TakeLines();
    EXPECT_LE(lines.size(), 10000U);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "24999");
    for (int i = 0; i < 3000; ++i) engine::ToastOverlay::Show("t" + std::to_string(i));
    const auto shown = own.TakeShown();
    EXPECT_LE(shown.size(), 1000U);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "t2999");

    // The recorder own is a local, so it must be replaced before the scope ends; the toasts and
    // lines left behind are then cleared for the next test.
    engine::Recorder::Install(tests);
    ToastOverlay::Reset();
    support::Recorded().TakeLines();
}

}  // namespace
}  // namespace enginetest

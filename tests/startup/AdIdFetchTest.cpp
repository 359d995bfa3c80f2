// The splash's advertising-id fetch against a small server on loopback: five ids are
// stored in their permuted form and used in plain form; a refused, failed or malformed
// exchange keeps the stored ids (or the built-in ones) and the game starts all the same.
#include <httplib.h>

#include <atomic>
#include <mutex>

#include "StartupFixture.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "game/persistence/Keys.h"
#include "game/services/SplashManager.h"
#include "quorvel/protocol/AdIds.h"
#include "support/Recorded.h"

namespace startuptest {
namespace {

using engine::World;
using SPP::MyAdKeys;

// Runs a real HTTP exchange between the splash scene and an httplib server that answers with
// whatever Serve last set. A test prepares the preference store, chooses the reply, starts the
// splash and then compares the stored text, the ids held by spp and the application id given to
// the ad network. The handler runs on a server thread, so the reply is guarded by a mutex, and the
// delay and request count are atomic. The settings must point at the server before the splash
// scene loads.
const MyAdKeys kServed{"ca-app-pub-5820461937205813~4092837165", "ca-app-pub-5820461937205813/7719032846",
                       "ca-app-pub-5820461937205813/2085531974", "ca-app-pub-5820461937205813/9364107258",
                       "ca-app-pub-5820461937205813/6651290384"};
// Differs from kServed in each of the five ids, so one comparison tells which set won.
const MyAdKeys kStored{"ca-app-pub-1111111111111111~2222222222", "ca-app-pub-1111111111111111/3333333333",
                       "ca-app-pub-1111111111111111/4444444444", "ca-app-pub-1111111111111111/5555555555",
                       "ca-app-pub-1111111111111111/6666666666"};

// Lets a test build a body by hand, with its own blanks or a broken field, where StoredFormOf
// would give only a well-formed one.
std::string P(const std::string& id) { return quorvel::protocol::PermuteDigits(id); }

class AdIdFetchTest : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        server_.Get(Services::SplashManager::AdIdsPath, [this](const httplib::Request&, httplib::Response& res) {
            ++requests_;
            // The wait comes before the lock, so a slow reply does not hold up Serve on the test
            // thread.
            if (delayMs_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs_.load()));
            std::lock_guard lock(mutex_);
            res.status = status_;
            res.set_content(body_, "text/plain");
        });
        server_.set_tcp_nodelay(true);
        // Binding before the thread starts makes the port known here; listen_after_bind then
        // blocks its thread until stop().
        port_ = server_.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        // The loop below holds SetUp until the server runs; a stop() that came earlier could be
        // lost and leave join() waiting.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Has to follow the base SetUp, which points the settings at a closed port.
        SetServer("http://127.0.0.1:" + std::to_string(port_));
        auto& scenes = World::Get().scenes();
        scenes.Register(0, "Splash", [] { Services::BuildSplashScene(fixture::TheServices()); });
        scenes.Register(1, "Menu", [] { engine::CreateObject("MenuStub"); });
    }
    void TearDown() override {
        // The base waits for pending exchanges to end, so it goes first, while the server can
        // still answer a delayed one. stop() then ends the listening call and lets join() return.
        StartupTest::TearDown();
        server_.stop();
        thread_.join();
    }

    void Serve(int status, std::string body) {
        std::lock_guard lock(mutex_);
        status_ = status;
        body_ = std::move(body);
    }
    // Starts the splash and lets the fetch finish without moving the bar.
    static Services::SplashManager& StartAndFetch() {
        World::Get().scenes().LoadSceneNow(0);
        auto* splash = World::Get().FindObjectOfType<Services::SplashManager>();
        EXPECT_NE(splash, nullptr);
        EXPECT_TRUE(RunUntil([splash] { return splash->adInited(); }));
        return *splash;
    }
    // The fallback text tells a missing key apart from a stored empty string.
    static std::string StoredText() { return fixture::Prefs().GetString(SPP::Keys::MobileAdsKeysConfigs, "<none>"); }
    // The order idI, viV, bnrB, intrI, nvn is the field order of the reply; the hand-built bodies
    // below follow it too.
    static std::string StoredFormOf(const MyAdKeys& k) {
        return quorvel::protocol::BuildAdIdReply({k.idI, k.viV, k.bnrB, k.intrI, k.nvn});
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    int status_ = 200;
    std::string body_;
    std::atomic<int> delayMs_{0};
    std::atomic<int> requests_{0};
};

TEST_F(AdIdFetchTest, FiveIdsWithBlanksAreStoredPermutedAndUsedPlain) {
    // Other ids are stored first, so the checks pass only if the reply replaces them.
    fixture::TheServices().spp.SetAdKeys(kStored);
    Serve(200, "  " + P(kServed.idI) + " | " + P(kServed.viV) + "|" + P(kServed.bnrB) + "\t|" + P(kServed.intrI) + "|" +
                   P(kServed.nvn) + "\r\n");
    StartAndFetch();
    EXPECT_EQ(requests_, 1);
    // Stored as the server's form (trimmed, permuted); the digits really are changed.
    EXPECT_EQ(StoredText(), StoredFormOf(kServed));
    EXPECT_EQ(StoredText().find("5820461937205813"), std::string::npos);
    // Dropping the ids in memory makes GetAdKeys fill them from the stored text, which proves that
    // the permuted form turns back into the plain ids.
    fixture::TheServices().spp.AdKeys.reset();
    fixture::TheServices().spp.GetAdKeys();
    EXPECT_EQ(fixture::TheServices().spp.AdKeys, kServed);
    EXPECT_EQ(fixture::TheServices().ads.AppId(), kServed.idI);
    EXPECT_TRUE(Has(support::Recorded().TakeLines(), "advertising ids: received from the server"));
}

TEST_F(AdIdFetchTest, RefusedRepliesKeepTheStoredIds) {
    // A complete, valid reply: the HTTP 500 case sends it unchanged, so only the status can be the
    // reason for refusing it. Cutting at the last bar leaves four fields, and appending one more
    // makes six.
    const std::string five = StoredFormOf(kServed);
    struct Case {
        const char* what;
        int status;
        std::string body;
        const char* logged;
    };
    const std::vector<Case> cases{
        {"server error", 500, five, "HTTP 500"},
        {"not found", 404, "", "HTTP 404"},
        {"four fields", 200, five.substr(0, five.rfind('|')), "reply is not five ids"},
        {"six fields", 200, five + "|" + P(kServed.nvn), "reply is not five ids"},
        {"empty body", 200, "", "reply is not five ids"},
        {"a page instead", 200, "<html><body>maintenance</body></html>", "reply is not five ids"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the base SetUp is repeated for a fresh world and store. The derived one would bind
        // again and assign to thread_ while it is still joinable, which terminates the program.
        // The server address and the splash scene are therefore set again by hand.
        StartupTest::SetUp();
        SetServer("http://127.0.0.1:" + std::to_string(port_));
        World::Get().scenes().Register(0, "Splash", [] { Services::BuildSplashScene(fixture::TheServices()); });
        fixture::TheServices().spp.SetAdKeys(kStored);
        const std::string before = StoredText();
        Serve(c.status, c.body);
        StartAndFetch();
        EXPECT_EQ(StoredText(), before);
        EXPECT_EQ(fixture::TheServices().spp.AdKeys, kStored);
        EXPECT_EQ(fixture::TheServices().ads.AppId(), kStored.idI);
        const auto lines = support::Recorded().TakeLines();
        EXPECT_TRUE(Has(lines, c.logged));
        EXPECT_TRUE(Has(lines, "using the stored ids"));
        StartupTest::TearDown();
    }
}

TEST_F(AdIdFetchTest, FiveFieldsWithAnUnusableIdStoreTheBuiltInIds) {
    fixture::TheServices().spp.SetAdKeys(kStored);
    // The count of five is right but "x" is no usable id. Unlike a wrong count, this gives up the
    // whole set: neither the four good fields nor kStored survive, and the built-in ids are
    // written.
    Serve(200, P(kServed.idI) + "|x|" + P(kServed.bnrB) + "|" + P(kServed.intrI) + "|" + P(kServed.nvn));
    StartAndFetch();
    EXPECT_EQ(StoredText(), StoredFormOf(MyAdKeys::Defaults()));
    EXPECT_EQ(fixture::TheServices().ads.AppId(), MyAdKeys::Defaults().idI);
}

TEST_F(AdIdFetchTest, ServerDownWithNothingStoredStoresAndUsesTheBuiltInIds) {
    SetServer("http://127.0.0.1:" + std::to_string(ClosedPort()));
    ASSERT_FALSE(fixture::Prefs().HasKey(SPP::Keys::MobileAdsKeysConfigs));
    StartAndFetch();
    // The fixture's own server is still running, so zero requests shows that the splash used the
    // closed port.
    EXPECT_EQ(requests_, 0);
    EXPECT_EQ(StoredText(), StoredFormOf(MyAdKeys::Defaults()));
    EXPECT_EQ(fixture::TheServices().ads.AppId(), MyAdKeys::Defaults().idI);
    EXPECT_TRUE(Has(support::Recorded().TakeLines(), "advertising ids: server not reached"));
}

TEST_F(AdIdFetchTest, FetchSlowerThanTheBarLeavesTheStartToTheStoredIds) {
    fixture::TheServices().spp.SetAdKeys(kStored);
    // Leaves the ids only as stored text, so finding kStored in AdKeys later proves that something
    // read them back.
    fixture::TheServices().spp.AdKeys.reset();
    Serve(200, StoredFormOf(kServed));
    // The delay is real time, while the loop below steps up to 600 frames (10 s of game time)
    // without waiting, so the bar can finish before the reply arrives.
    delayMs_ = 800;
    World::Get().scenes().LoadSceneNow(0);
    auto* splash = World::Get().FindObjectOfType<Services::SplashManager>();
    ASSERT_NE(splash, nullptr);
    for (int i = 0; i < 600 && World::Get().scenes().activeScene() != 1; ++i) {
        ASSERT_FALSE(splash->adInited());
        Step();
    }
    ASSERT_EQ(World::Get().scenes().activeScene(), 1);
    // Initialised at 100 without an application id; the placements read the stored ids.
    EXPECT_TRUE(fixture::TheServices().ads.IsInitialized());
    EXPECT_EQ(fixture::TheServices().ads.AppId(), "");
    EXPECT_EQ(fixture::TheServices().spp.AdKeys, kStored);
    // The late reply went with the splash: nothing is stored from it.
    ASSERT_TRUE(RunUntil([] { return engine::Http::pending() == 0; }));
    Step(2);
    EXPECT_EQ(StoredText(), StoredFormOf(kStored));
    EXPECT_EQ(fixture::TheServices().ads.AppId(), "");
}

}  // namespace
}  // namespace startuptest

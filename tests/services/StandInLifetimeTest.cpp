// The stand-ins' timed calls run on a host object that may outlive them: a call still
// waiting when its stand-in goes never runs, and the host keeps serving the others.
#include <fstream>
#include <memory>

#include "ServicesFixture.h"
#include "platform/gameservices/GameServices.h"
#include "platform/push/PushService.h"
#include "platform/system/ServiceHost.h"

namespace servicestest {
namespace {

using StandInLifetimeTest = ServicesTest;

TEST_F(StandInLifetimeTest, ACallWaitingWhenItsStandInGoesNeverRuns) {
    const engine::Ref<platform::ServiceHost> host(platform::ServiceHost::Make());
    const platform::OverlayLanguage words;
    int answered = 0;
    auto gone = std::make_unique<platform::GameServices>(host, words);
    platform::GameServices kept(host, words);
    gone->Authenticate([&answered](bool) { answered += 1; });
    kept.Authenticate([&answered](bool) { answered += 10; });

    auto push = std::make_unique<platform::PushService>(host);
    push->SetInboxDir((dir_ / "lifetime-inbox").string());
    int delivered = 0;
    push->SetMessageReceived([&delivered](const platform::PushMessage&) { ++delivered; });
    push->SubscribeAsync("topic");  // polls the inbox every second from now on
    Step();
    std::filesystem::create_directories(dir_ / "lifetime-inbox");
    const auto file = dir_ / "lifetime-inbox" / "m.json";
    std::ofstream(file) << R"({"Tournament": "1"})";

    gone.reset();
    push.reset();
    Run(2.5);
    EXPECT_EQ(answered, 10) << "only the client still there answers";
    EXPECT_EQ(delivered, 0);
    EXPECT_TRUE(std::filesystem::exists(file)) << "a poll of a service that is gone reads nothing";
}

}  // namespace
}  // namespace servicestest

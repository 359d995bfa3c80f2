/*
 * Follows a push message from its arrival to its effect: a store page opened through the bridge,
 * or the tournament handler called. Messages come in three ways: a direct Deliver call, a file in
 * the inbox folder and the runner's push command. In all of them the message service must be
 * running first, which is what StartService is for. A tournament request that finds no handler is
 * kept until one is set or the request is taken.
 */
#include "engine/CommandRegistry.h"
#include "engine/GameObject.h"
#include "game/services/MessageServiceInit.h"
#include "game/services/ServiceCommands.h"
#include "game/services/Settings.h"
#include "ServicesFixture.h"
#include "support/Recorded.h"

namespace servicestest {
namespace {

using Services::MessageServiceInit;

// Written out instead of read from the settings, so a changed default address makes these tests
// fail.
const std::string kStore = "https://play.google.com/store/apps/details?id=";

class PushTest : public ServicesTest {
protected:
    // The base reset comes first because it renews the services. Clearing the handler and taking
    // any waiting request then makes sure that the first handler a test sets is not called for
    // something old.
    void SetUp() override {
        ServicesTest::SetUp();
        fixture::TheServices().messages.SetTournamentHandler(nullptr);
        fixture::TheServices().messages.TakePendingTournament();
    }
    // The hub is set before any frame runs. Three frames are enough for the service to register
    // its handler and subscribe, as the first test checks; what was recorded meanwhile is dropped,
    // so tests see only their own messages.
    void StartService() {
        engine::CreateObject("Messages").AddComponent<MessageServiceInit>().hub = &fixture::TheServices().messages;
        Step(3);
        Drop();
    }
    std::filesystem::path Inbox() const { return dir_ / "inbox"; }
};

TEST_F(PushTest, ServiceSubscribesToTheTopicOnceAvailable) {
    EXPECT_FALSE(fixture::TheServices().push.HasMessageHandler());
    StartService();
    EXPECT_TRUE(fixture::TheServices().push.HasMessageHandler());
    EXPECT_EQ(fixture::TheServices().push.Topics(), std::vector<std::string>{"GooglePlayTopic"});
}

TEST_F(PushTest, MessagesOpenStorePagesAndRaiseTheTournamentFlag) {
    StartService();
    int raised = 0;
    fixture::TheServices().messages.SetTournamentHandler([&] { ++raised; });
    struct Case {
        std::map<std::string, std::string> data;
        std::vector<std::string> opened;
        int raised;
    };
    // A blank page value means the game's own page, and blanks around an id are trimmed. For a
    // tournament the key alone counts: an empty value raises it just as "1" does. One message can
    // do both, and one with a refused page or an unknown key still counts as delivered.
    const Case cases[] = {
        {{{"GooglePage", "   "}}, {kStore + fixture::TheServices().settings.ApplicationId()}, 0},
        {{{"GooglePage", " com.other.app "}}, {kStore + "com.other.app"}, 0},
        {{{"GooglePage", "https://evil.example/x"}}, {}, 0},
        {{{"GooglePage", "com.other.app"}, {"Tournament", ""}}, {kStore + "com.other.app"}, 1},
        {{{"Tournament", "1"}}, {}, 1},
        {{{"Other", "x"}}, {}, 0},
    };
    for (const auto& c : cases) {
        // The handler counts in this one variable for all cases, so it starts again from zero each
        // time.
        raised = 0;
        EXPECT_TRUE(fixture::TheServices().push.Deliver({"test", "m", c.data}));
        EXPECT_EQ(fixture::TheServices().bridge.TakeOpened(), c.opened);
        EXPECT_EQ(raised, c.raised);
    }
}

TEST_F(PushTest, TournamentRequestBeforeTheMenuIsKeptForIt) {
    StartService();
    fixture::TheServices().push.Deliver({"test", "m", {{"Tournament", "1"}}});
    int raised = 0;
    // Setting a handler calls it at once for the waiting request and uses that request up, so
    // nothing is left to take afterwards.
    fixture::TheServices().messages.SetTournamentHandler([&] { ++raised; });
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(fixture::TheServices().messages.TakePendingTournament());
}

TEST_F(PushTest, AFileTheInboxCannotRemoveIsDeliveredOnceAndAChangedOneAgain) {
    StartService();
    int raised = 0;
    fixture::TheServices().messages.SetTournamentHandler([&] { ++raised; });
    // The replacement reports failure and leaves the file in place, so every later poll meets it
    // again.
    fixture::TheServices().push.SetRemoveForTests([](const std::filesystem::path&) { return false; });
    WriteFile(Inbox() / "a.json", R"({"Tournament": "1"})");
    // Long enough for about five polls; only the first may deliver the file.
    Run(5.1);
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(LogHas(support::Recorded().TakeLines(), "push inbox: cannot remove a.json; delivered once"));
    WriteFile(Inbox() / "a.json", R"({"Tournament": "1", "n": "2"})");  // a new message, same name
    Run(1.0);
    EXPECT_EQ(raised, 2);
    // An empty function takes the failing one out again.
    fixture::TheServices().push.SetRemoveForTests({});
}

TEST_F(PushTest, InboxDeliversGoodFilesAndSetsAsideBrokenOnes) {
    StartService();
    int raised = 0;
    fixture::TheServices().messages.SetTournamentHandler([&] { ++raised; });
    // The pairs may sit under "data", as here, or at the top level as in the test above. A number
    // is accepted as a value as well as a string.
    WriteFile(Inbox() / "a.json", R"({"data": {"GooglePage": "com.other.app", "Tournament": 1}})");
    WriteFile(Inbox() / "b.json", "{not json");
    WriteFile(Inbox() / "c.json", R"({"GooglePage": {"nested": "x"}})");
    // Blanks before {} are valid JSON, so only the size, 71682 bytes, can be the reason this file
    // is set aside.
    WriteFile(Inbox() / "d.json", std::string(70 * 1024, ' ') + "{}");
    WriteFile(Inbox() / ".e.json", R"({"Tournament": "1"})");  // still being written
    WriteFile(Inbox() / "f.txt", R"({"Tournament": "1"})");
    Run(1.1);  // the inbox is read once a second

    EXPECT_EQ(fixture::TheServices().bridge.TakeOpened(), std::vector<std::string>{kStore + "com.other.app"});
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(std::filesystem::exists(Inbox() / "a.json")) << "a delivered file goes";
    for (const char* bad : {"b.json", "c.json", "d.json"}) {
        EXPECT_FALSE(std::filesystem::exists(Inbox() / bad)) << bad;
        EXPECT_TRUE(std::filesystem::exists(Inbox() / "rejected" / bad)) << bad;
    }
    // Names that start with a dot or lack the .json ending are passed over: neither delivered nor
    // set aside, they stay where they are.
    EXPECT_TRUE(std::filesystem::exists(Inbox() / ".e.json"));
    EXPECT_TRUE(std::filesystem::exists(Inbox() / "f.txt"));
    // Taking the lines empties the record, so they are kept for both checks.
    const auto log = support::Recorded().TakeLines();
    EXPECT_TRUE(LogHas(log, "push inbox: set aside b.json: not JSON"));
    EXPECT_TRUE(LogHas(log, "push inbox: set aside c.json"));

    // A second broken file of the same name does not overwrite the first one set aside.
    WriteFile(Inbox() / "b.json", "[1, 2]");
    // The new file is valid JSON but an array, not an object, so it is set aside too, under a
    // numbered name.
    Run(1.0);
    EXPECT_TRUE(std::filesystem::exists(Inbox() / "rejected" / "b.1.json"));
    EXPECT_EQ(ReadFile(Inbox() / "rejected" / "b.json"), "{not json");
}

// StartService is left out on purpose: with no handler registered, Deliver reports false and the
// message has no effect.
TEST_F(PushTest, NothingIsDeliveredBeforeTheServiceIsSetUp) {
    EXPECT_FALSE(fixture::TheServices().push.Deliver({"test", "m", {{"GooglePage", ""}}}));
    EXPECT_TRUE(fixture::TheServices().bridge.TakeOpened().empty());
}

TEST_F(PushTest, RunnerPushCommandDeliversItsKeyValuePairs) {
    Services::RegisterServiceCommands(fixture::TheServices());
    StartService();
    const auto* push = engine::CommandRegistry::Find("push");
    ASSERT_NE(push, nullptr);
    nlohmann::json out;
    // The command returns an error text, empty on success, and writes its result to the JSON
    // argument.
    EXPECT_EQ((*push)({{"GooglePage=com.other.app", "Tournament=1"}, ""}, out), "");
    EXPECT_EQ(out["delivered"], true);
    EXPECT_EQ(out["data"]["GooglePage"], "com.other.app");
    EXPECT_EQ(fixture::TheServices().bridge.TakeOpened(), std::vector<std::string>{kStore + "com.other.app"});
    // SetUp left no tournament handler, so the request from "Tournament=1" is waiting here.
    EXPECT_TRUE(fixture::TheServices().messages.TakePendingTournament());

    nlohmann::json bad;
    // Three refusals: an empty key, an argument without an equals sign, and no pairs at all.
    EXPECT_NE((*push)({{"=x"}, ""}, bad), "");
    EXPECT_NE((*push)({{"novalue"}, ""}, bad), "");
    EXPECT_NE((*push)({{}, ""}, bad), "");
}

}  // namespace
}  // namespace servicestest

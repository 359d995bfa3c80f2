// The runner's start-up commands: scripting the sign-in and the online entry, reading
// back what was reported, and the stored advertising ids in plain form.
#include "StartupFixture.h"
#include "engine/CommandRegistry.h"
#include "game/services/StartupCommands.h"

namespace startuptest {
namespace {

using nlohmann::json;

// Sends command lines through the CommandRegistry the way a runner would and checks the JSON that
// comes back. Run splits a line into a name and words, looks up the handler and adds its error
// text to the reply. SetUp registers the commands after the services have been reset.
class StartupCommandsTest : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        Services::RegisterStartupCommands(fixture::TheServices());
    }
    // Runs one command line; the reply, with "error" when it failed.
    static json Run(const std::string& line) {
        engine::CommandArgs args;
        std::string name;
        std::istringstream in(line);
        in >> name;
        // "leader-best 300" becomes the name "leader-best" and the single word "300".
        for (std::string w; in >> w;) args.words.push_back(w);
        json out = json::object();
        const auto* handler = engine::CommandRegistry::Find(name);
        if (!handler) return {{"error", "no command " + name}};
        // An empty string from the handler means success, so "error" appears in the reply only
        // after a failure.
        if (const std::string error = (*handler)(args, out); !error.empty()) out["error"] = error;
        return out;
    }
};

TEST_F(StartupCommandsTest, SignInIsScriptedAndReportsAreListed) {
    EXPECT_EQ(Run("leader-best 300")["onlineBest"], 300);
    EXPECT_TRUE(Run("leader-best 3x").contains("error"));
    EXPECT_TRUE(Run("leader-best -1").contains("error"));
    Run("leader-fail");
    Run("leader-login");
    // Needs the base name, because the Run for command lines hides the one that passes game time.
    StartupTest::Run(1.0);
    json state = Run("leader");
    EXPECT_EQ(state["signedIn"], false);
    EXPECT_EQ(state["signInSucceeds"], false);
    Run("leader-ok");
    Run("leader-login");
    StartupTest::Run(1.0);
    // Above the 300 set earlier, so the online best can reach 450 only through the report that
    // leader-show sends.
    fixture::TheServices().spp.SetScore(450);
    Run("leader-show");
    StartupTest::Run(1.0);
    state = Run("leader");
    EXPECT_EQ(state["signedIn"], true);
    EXPECT_EQ(state["onlineBest"], 450);
    EXPECT_EQ(state["reports"], json::parse(R"([{"score": 450, "ok": true}])"));
    EXPECT_EQ(state["shown"], 1);
    EXPECT_EQ(state["overlay"], true);
    // Reading the state takes the reports, so a second read finds none.
    EXPECT_EQ(Run("leader")["reports"], json::array());
}

TEST_F(StartupCommandsTest, AdKeysShowsThePlainIdsWithoutRepairingAnything) {
    json out = Run("adkeys");
    EXPECT_TRUE(out["stored"].is_null());
    EXPECT_FALSE(fixture::Prefs().HasKey("xhgmjr5yhws34hbfgb")) << "looking stored something";
    const SPP::MyAdKeys ids{"ca-app-pub-12~34", "ca-app-pub-12/56", "ca-app-pub-12/78", "ca-app-pub-12/90",
                            "ca-app-pub-12/11"};
    fixture::TheServices().spp.SetAdKeys(ids);
    out = Run("adkeys");
    EXPECT_EQ(out["stored"]["idI"], "ca-app-pub-12~34");
    EXPECT_EQ(out["stored"]["nvn"], "ca-app-pub-12/11");
    EXPECT_NE(out["storedText"].get<std::string>().find("ca-app-pub-"), std::string::npos);
    // The prefix stays readable in the stored text while the digits do not: "12~34" may appear
    // only in the plain fields.
    EXPECT_EQ(out["storedText"].get<std::string>().find("12~34"), std::string::npos);
    EXPECT_EQ(out["inUse"]["viV"], "ca-app-pub-12/56");
    EXPECT_EQ(out["adNetwork"]["initialized"], false);
}

}  // namespace
}  // namespace startuptest

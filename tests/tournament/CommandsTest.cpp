// The runner's commands: server, tournament and tournament-name, through the registry
// the runner dispatches to.
#include "TournamentFixture.h"
#include "engine/CommandRegistry.h"
#include "game/persistence/Spp.h"
#include "game/services/Settings.h"
#include "game/tournament/TournamentCommands.h"

namespace tournamenttest {
namespace {

using nlohmann::json;

// Gives each test the tournament commands in the registry and points the game at the test's own
// scripted server.
class CommandsTest : public TournamentTest {
protected:
    void SetUp() override {
        TournamentTest::SetUp();
        Tournament::RegisterTournamentCommands(fixture::TheServices());
        UseServer(server_.Url());
    }
    // The handler's error text ("" on success) and its reply.
    static std::pair<std::string, json> Run(const std::string& name, const std::vector<std::string>& words = {},
                                            const std::string& rest = "") {
        const auto* handler = engine::CommandRegistry::Find(name);
        // An unknown command comes back as error text, so a missing registration fails a check
        // instead of dereferencing null.
        if (!handler) return {"no command " + name, {}};
        json out = json::object();
        std::string error = (*handler)(engine::CommandArgs{words, rest}, out);
        return {error, out};
    }
    ScriptedServer server_;
};

TEST_F(CommandsTest, ServerSetsTheGameAddressAndRefusesWhatIsNotAWebAddress) {
    auto [error, out] = Run("server", {"http://127.0.0.1:9/"});
    EXPECT_EQ(error, "");
    EXPECT_EQ(out["server"], "http://127.0.0.1:9");
    EXPECT_EQ(fixture::TheServices().settings.ServerAddress(), "http://127.0.0.1:9");
    // Another scheme, no scheme, no host and a control character: each refusal must leave the
    // earlier address in place.
    for (const std::string bad : {"ftp://host", "127.0.0.1:8787", "http://", "http://a\x01"}) {
        EXPECT_NE(Run("server", {bad}).first, "") << bad;
        EXPECT_EQ(fixture::TheServices().settings.ServerAddress(), "http://127.0.0.1:9") << bad;
    }
    // Without words the command replies with the address in use.
    EXPECT_EQ(Run("server").second["server"], "http://127.0.0.1:9");
}

TEST_F(CommandsTest, TournamentGivesThePanelTheToastOrTheNameDialog) {
    Run("tournament-name", {"Alice"}, "Alice");
    EXPECT_EQ(fixture::TheServices().spp.GetTournamentName(), "Alice");
    // The payload's rank is zero-based, so "0" is reported as "1". Reward and seconds come back as
    // numbers, while points stays text.
    server_.Reply(
        200, Envelope(Payload(R"([{"name":"Alice","score":120},{"name":"Bob","score":7}])", "25", "0", "120", "5000")));
    auto [error, out] = Run("tournament");
    ASSERT_EQ(error, "");
    EXPECT_EQ(out["users"], json::parse(R"([{"name":"Alice","score":120},{"name":"Bob","score":7}])"));
    EXPECT_EQ(out["rank"], "1");
    EXPECT_EQ(out["points"], "120");
    EXPECT_EQ(out["reward"], 25);
    EXPECT_EQ(out["seconds"], 5000);
    EXPECT_FALSE(out.contains("toast"));

    // Run again at once, while the dialog is still leaving.
    server_.Reply(500, "broken");
    // A 500 reply is not a command error: the error text stays empty and the toast carries the
    // failure.
    std::tie(error, out) = Run("tournament");
    ASSERT_EQ(error, "");
    EXPECT_EQ(out["toast"], "connection error!!! retry again.");
    EXPECT_FALSE(out.contains("users"));
    EXPECT_EQ(server_.requests(), 2);

    // The name is stored but too short to post, so the reply asks for the name dialog and the
    // request count stays at 2.
    Run("tournament-name", {"ab"}, " ab ");
    std::tie(error, out) = Run("tournament");
    ASSERT_EQ(error, "");
    EXPECT_EQ(out["nameDialog"], true);
    EXPECT_EQ(server_.requests(), 2);
}

}  // namespace
}  // namespace tournamenttest

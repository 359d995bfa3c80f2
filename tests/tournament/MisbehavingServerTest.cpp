// Every way a reply can fail, against a server that answers what the test scripts: the
// right toast, the waiting dialog off, nothing stored, and the panel keeps what it showed.
#include "TournamentFixture.h"
#include "engine/ui/Toast.h"
#include "game/persistence/Spp.h"
#include "support/Recorded.h"

namespace tournamenttest {
namespace {

using Tournament::ExchangeResult;
using Tournament::TournamentManager;

// One scripted failure. With noConnection set, the exchange goes to a closed port, and status and
// body play no part.
struct FailureCase {
    const char* what;
    int status;
    std::string body;
    bool noConnection;
    // A reference, so the string it is bound to must outlive the case.
    const std::string& toast;
};

const std::string kGoodUsers = R"([{"name":"Alice","score":120}])";

std::vector<FailureCase> FailureCases() {
    const std::string& connection = TournamentManager::ConnectionErrorText;
    const std::string& error = TournamentManager::ErrorText;
    // No connection or an HTTP error status gives the connection toast, even when the body is
    // good, as in the HTTP 500 case. A 200 whose body cannot be used gives the error toast. Some
    // cases sit just past a limit: "[]|0|1|2|" has 9 characters where 10 are needed, and the 7
    // fields are one short of eight.
    return {
        {"no connection", 200, "", true, connection},
        {"HTTP 500", 500, Envelope(Payload(kGoodUsers)), false, connection},
        {"HTTP 404", 404, "not here, sorry", false, connection},
        {"body of 9 characters", 200, "123456789", false, error},
        {"blank-padded short body", 200, "   {}      \n\n   ", false, error},
        {"not JSON", 200, "<html>server error</html>", false, error},
        {"JSON but not an object", 200, R"(["a long enough array"])", false, error},
        {"no message", 200, R"({"status":true,"msg":"x|y|z|1|2|3|4|5"})", false, error},
        {"message not a string", 200, R"({"status":true,"message":12345678901})", false, error},
        {"message shorter than 10", 200, Envelope("[]|0|1|2|"), false, error},
        {"the server's refusal", 200, R"({"message":"error","status":false})", false, error},
        {"7 fields", 200, Envelope("[]|0|5000|3000|1000|0|10"), false, error},
        {"user list not JSON", 200, Envelope(Payload("[{\"name\":\"Al")), false, error},
        {"user list not an array", 200, Envelope(Payload(R"({"name":"Alice"})")), false, error},
        {"user with a text score", 200, Envelope(Payload(R"([{"name":"Alice","score":"12"}])")), false, error},
        {"user list with a stray bracket", 200, Envelope(Payload("[]]")), false, error},
        // A raw "|" in a name splits the ranking itself (the real server escapes it).
        {"raw bar inside a name", 200, Envelope(Payload(R"([{"name":"a|b","score":3}])")), false, error},
    };
}

// Lets GoogleTest print the case's description when a test fails.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.what; }

class MisbehavingServerTest : public TournamentTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(MisbehavingServerTest, ShowsItsToastSwitchesTheDialogOffAndStoresNothing) {
    const FailureCase& c = GetParam();
    ScriptedServer server;
    UseServer(server.Url());
    SPP::Spp& spp = fixture::TheServices().spp;
    spp.SetTournamentImei(TestId(7));
    spp.SetTournamentName("Alice");
    spp.SetCoin(10);

    // A good exchange first, so there is a panel to keep.
    server.Reply(200, Envelope(Payload(kGoodUsers, "0", "0", "120", "3600")));
    ASSERT_EQ(Exchange(), ExchangeResult::Shown);
    Settle();
    // Set after the good exchange, which would have put the week score back to 0.
    spp.SetWeekScore(55);
    const auto storedBefore = Stored();
    // Drops any toasts shown so far, so that the check below sees the failure's toast alone.
    support::Recorded().TakeShown();

    // Nothing listens at this address, so the reply scripted on the next line goes unused.
    if (c.noConnection) UseServer(ClosedAddress());
    server.Reply(c.status, c.body);
    const ExchangeResult result = Exchange();

    // The expected result follows from the toast, which saves the table a column.
    EXPECT_EQ(result,
              c.toast == TournamentManager::ErrorText ? ExchangeResult::ReplyError : ExchangeResult::ConnectionError);
    EXPECT_EQ(support::Recorded().TakeShown(), std::vector<std::string>{c.toast});
    EXPECT_EQ(manager().LastToast(), c.toast);
    // Checked without Settle: on failure the dialog goes off at once.
    EXPECT_FALSE(DialogActive());
    EXPECT_EQ(Stored(), storedBefore);
    // Alice's 120 points come from the good exchange; a failed one must not clear or replace them.
    EXPECT_EQ(panel().Users().users, (std::vector<Tournament::TournamentUser>{{"Alice", 120}}));
    EXPECT_EQ(panel().OtherData().GetPoints(), "120");
}

// GoogleTest takes only letters, digits and underscores in a test name, so the rest is dropped:
// "HTTP 500" becomes "HTTP500". Descriptions must still differ after that.
INSTANTIATE_TEST_SUITE_P(Replies, MisbehavingServerTest, ::testing::ValuesIn(FailureCases()), [](const auto& testInfo) {
    std::string name;
    for (const char ch : std::string(testInfo.param.what))
        if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
    return name;
});

}  // namespace
}  // namespace tournamenttest

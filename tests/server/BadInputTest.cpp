// Every refused post: the game's error reply, HTTP 200, and not one row changed.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <random>

#include "PostValidator.h"
#include "ServerFixture.h"
#include "quorvel/protocol/CheckValue.h"
#include "quorvel/protocol/FormCodec.h"
#include "quorvel/protocol/TournamentForm.h"

namespace quorvel::server::test {
namespace {

namespace p = quorvel::protocol;

// Valid builds a post that would be accepted, With and Without spoil one field of it, and
// ExpectRefusedUnchanged sends the result and compares the database before and after. Because the
// other fields stay as they were, a refusal can be traced to the spoiled one.
class BadInput : public StorageTest {
protected:
    // Fields of a valid post for kId, to be spoiled one at a time.
    std::vector<p::FormField> Valid() const {
        // Both check values are made from kId with numbers inside the accepted range. With does
        // not make them again when it replaces "imi".
        return {{"imi", kId},
                {"eim", p::MakeCheckValue(kId, p::kEimPositions, 11, 98)},
                {"iem", p::MakeCheckValue(kId, p::kIemPositions, 10, 97)},
                {"pnt", "10"},
                {"nme", "Valid Name"}};
    }
    std::vector<p::FormField> With(std::string_view name, std::string value) const {
        std::vector<p::FormField> fields = Valid();
        // A name that matches no field leaves the form valid, so a misspelt one shows up as a post
        // that was not refused.
        for (p::FormField& field : fields) {
            if (field.name == name) field.value = std::move(value);
        }
        return fields;
    }
    std::vector<p::FormField> Without(std::string_view name) const {
        std::vector<p::FormField> fields = Valid();
        std::erase_if(fields, [&](const p::FormField& field) { return field.name == name; });
        return fields;
    }
    // Returns void because ASSERT_TRUE leaves the function with a plain return. That ends only
    // this helper, and the calling test goes on with its next case.
    void ExpectRefusedUnchanged(const std::string& body, const std::string& label,
                                const std::string& contentType = "application/x-www-form-urlencoded") {
        // Taken anew for each call, so earlier posts of the same test do not matter.
        const std::string before = DumpDb();
        const auto result = PostBody(body, contentType);
        ASSERT_TRUE(result) << label;
        EXPECT_EQ(result->status, 200) << label;
        // The game reports exactly this envelope as "error!!! retry again.".
        EXPECT_EQ(p::ParseTournamentReply(result->body).error, p::ReplyError::kShortMessage)
            << label << ": " << result->body;
        EXPECT_EQ(DumpDb(), before) << label;
    }

    const std::string kId = TestId(777);
};
// Runs each TEST_P of this fixture once on SQLite and once on PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Backends, BadInput, ::testing::Values(Backend::kSqlite, Backend::kPostgres), BackendName);

TEST_P(BadInput, EveryMalformedFieldIsRefusedWithNothingChanged) {
    StartServer();
    PostOk(kId, 5, "Valid Name");  // some rows to protect
    PostOk(TestId(778), 7, "Other");
    // Replacing the last character keeps the length at 20, so this id is not refused for its
    // length.
    const std::string idNoBar = std::string(kId).replace(19, 1, "|");
    struct Case {
        std::string label;
        std::vector<p::FormField> fields;
    };
    // The points are read more strictly here than by ParseInt32, which accepts a plus sign and
    // surrounding blanks; in a post both are refused. The eim made with the iem positions has the
    // right shape and numbers, and only its id characters are wrong.
    std::vector<Case> cases = {
        {"missing imi", Without("imi")},
        {"missing eim", Without("eim")},
        {"missing iem", Without("iem")},
        {"missing pnt", Without("pnt")},
        {"missing nme", Without("nme")},
        {"id of 19", With("imi", kId.substr(0, 19))},
        {"id of 21", With("imi", kId + "a")},
        {"id outside the alphabet", With("imi", idNoBar)},
        {"eim of 11", With("eim", p::MakeCheckValue(kId, p::kEimPositions, 11, 98).substr(0, 11))},
        {"eim of another id", With("eim", p::MakeCheckValue(TestId(1), p::kEimPositions, 11, 98))},
        {"eim with iem positions", With("eim", p::MakeCheckValue(kId, p::kIemPositions, 11, 98))},
        {"eim starting 09", With("eim", "09" + p::MakeCheckValue(kId, p::kEimPositions, 11, 98).substr(2))},
        {"iem ending 99", With("iem", p::MakeCheckValue(kId, p::kIemPositions, 10, 97).substr(0, 10) + "99")},
        {"negative points", With("pnt", "-5")},
        {"huge points", With("pnt", "99999999999999999999999")},
        {"points of eleven digits", With("pnt", "10000000000")},
        {"points with a sign", With("pnt", "+5")},
        {"points with blanks", With("pnt", " 5")},
        {"points in hex", With("pnt", "0x10")},
        {"points as a float", With("pnt", "1e3")},
        {"empty points", With("pnt", "")},
        {"name of 2", With("nme", "ab")},
        {"blank name", With("nme", "      ")},
        {"name of 25", With("nme", std::string(25, 'n'))},
        {"name with a control character", With("nme", "bad\x07name")},
        {"name with a line break", With("nme", "two\nlines")},
        {"invalid UTF-8 name", With("nme", "caf\xC3(")},
        {"overlong UTF-8 name", With("nme", "\xC0\xBCscript")},
        {"SQL that is too long a name", With("nme", "x'); DROP TABLE scores; --")},
    };
    for (const Case& c : cases) ExpectRefusedUnchanged(p::BuildForm(c.fields), c.label);

    // The optional post number: decimal digits, at most eighteen, at most once.
    for (const char* number : {"", "x", "-1", "+1", "1.5", " 1", "1234567890123456789"}) {
        std::vector<p::FormField> numbered = Valid();
        numbered.push_back({"psn", number});
        ExpectRefusedUnchanged(p::BuildForm(numbered), std::string("post number \"") + number + "\"");
    }
    std::vector<p::FormField> numberedTwice = Valid();
    // Either number would do by itself; it is the repetition that is refused.
    numberedTwice.push_back({"psn", "1"});
    numberedTwice.push_back({"psn", "2"});
    ExpectRefusedUnchanged(p::BuildForm(numberedTwice), "post number twice");

    // The form is complete and valid before the second "pnt" is added, so the server must notice
    // the repetition and not simply take one of the values.
    std::vector<p::FormField> twice = Valid();
    twice.push_back({"pnt", "999999"});
    ExpectRefusedUnchanged(p::BuildForm(twice), "repeated field");
    // From here on the bodies are mostly written by hand, because BuildForm cannot produce a
    // broken escape or text that is no form.
    ExpectRefusedUnchanged("", "empty body");
    ExpectRefusedUnchanged("imi=%ZZ&eim=1", "broken escape");
    ExpectRefusedUnchanged("just text", "not a form");
    ExpectRefusedUnchanged(R"({"imi":")" + kId + R"("})", "JSON body", "application/json");
    // The five real fields are valid; the padding takes the body past 100,000 bytes.
    ExpectRefusedUnchanged(p::BuildForm(Valid()) + "&pad=" + std::string(100'000, 'x'), "huge body");
}

TEST_P(BadInput, GetOnTheTournamentPathIsRefused) {
    StartServer();
    // The path answers a GET with the same error envelope as a bad post, so the game's reader can
    // handle it.
    const auto result = Get(std::string(p::kLeaderPath));
    ASSERT_TRUE(result);
    EXPECT_EQ(p::ParseTournamentReply(result->body).error, p::ReplyError::kShortMessage);
}

TEST_P(BadInput, SqlAndBarsInNamesAreJustText) {
    StartServer();
    // 23 characters, just within the limit of 24, so the name is accepted and really reaches the
    // database.
    const std::string sqlName = "'; DROP TABLE scores;--";
    PostOk(TestId(1), 30, sqlName);
    PostOk(TestId(2), 20, "a|b|c");
    // The raw reply must split into exactly 8 fields despite the bars in the name.
    const std::string raw = PostRaw(TestId(3), 10, "|||");
    const auto envelope = p::ParseEnvelope(raw);
    ASSERT_EQ(envelope.error, p::ReplyError::kNone);
    EXPECT_EQ(std::count(envelope.message.begin(), envelope.message.end(), '|'), 7);
    const auto reply = p::ParseTournamentReply(raw);
    ASSERT_TRUE(reply.Ok());
    // The users come back by points, highest first, with their names unchanged.
    EXPECT_EQ(reply.reply.users, (std::vector<p::RankingUser>{{sqlName, 30}, {"a|b|c", 20}, {"|||", 10}}));
    // The dump still mentions the table that the name tried to drop.
    EXPECT_NE(DumpDb().find("scores"), std::string::npos);
}

TEST_P(BadInput, RateLimitsRefuseWithoutChangingAnything) {
    ServerConfig config = BaseConfig();
    // With a burst of 2 and one more post a minute, the first two posts pass at once and the third
    // is refused, provided the test gets there within the minute.
    config.rateIdPerMinute = 1;
    config.rateIdBurst = 2;
    StartServer(config);
    PostOk(TestId(1), 1, "Limited");
    PostOk(TestId(1), 1, "Limited");
    // Taken after the two accepted posts, so only the refused one could make a difference.
    const std::string before = DumpDb();
    EXPECT_EQ(p::ParseTournamentReply(PostRaw(TestId(1), 1, "Limited")).error, p::ReplyError::kShortMessage);
    EXPECT_EQ(DumpDb(), before);
    PostOk(TestId(2), 1, "Someone else");  // other ids are not affected
    // The limits are handed over when the server starts, so each new set needs a stop and a start.
    StopServer();

    config.rateIdPerMinute = 0;
    config.rateAddressPerMinute = 1;
    config.rateAddressBurst = 3;
    // Emptied so that the test's own loopback address is counted. Each post below uses a new id,
    // which leaves the address as the only thing they share: three posts use up the burst and the
    // fourth is refused.
    config.rateExemptAddresses = {};
    StartServer(config);
    for (int i = 0; i < 3; ++i) PostOk(TestId(10 + i), 1, "Address");
    EXPECT_EQ(p::ParseTournamentReply(PostRaw(TestId(20), 1, "Address")).error, p::ReplyError::kShortMessage);
    StopServer();

    config.rateExemptAddresses = {"127.0.0.1"};
    StartServer(config);
    // Ten posts against a burst of 3 can all succeed only if the exemption is applied.
    for (int i = 0; i < 10; ++i) PostOk(TestId(30 + i), 1, "Exempt");
}

// Sends raw bytes on a fresh connection and reads whatever comes back.
std::string RawExchange(int port, const std::string& bytes) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string reply;
    // If the connection fails the reply stays empty; the socket is closed either way.
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        (void)!write(fd, bytes.data(), bytes.size());
        // Closes only the sending side: the server sees the end of the request, and its answer can
        // still be read.
        shutdown(fd, SHUT_WR);
        // A server that neither answers nor closes would block the read for good; after two
        // seconds the read fails and the loop ends.
        timeval timeout{2, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        char buffer[4096];
        // Ends on 0, when the server has closed, and on -1, for an error or the timeout. Whatever
        // arrived before that is kept.
        for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) reply.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return reply;
}

// Media types ignore case and may carry parameters; a Content-Type that is sent
// empty names no type at all, so it is no form (one that is not sent is tolerated).
TEST(PostContentType, OnlyTheFormTypeInAnyCaseIsAForm) {
    // A complete, valid post, so the content type alone decides the outcome. ValidatePost is
    // called directly, with no server running.
    const std::vector<p::FormField> fields = {{"imi", TestId(1)},
                                              {"eim", p::MakeCheckValue(TestId(1), p::kEimPositions, 11, 98)},
                                              {"iem", p::MakeCheckValue(TestId(1), p::kIemPositions, 10, 97)},
                                              {"pnt", "10"},
                                              {"nme", "Valid Name"}};
    const std::string body = p::BuildForm(fields);
    const struct Case {
        std::optional<std::string_view> type;
        bool form;
    } cases[] = {
        {std::nullopt, true},
        {"application/x-www-form-urlencoded", true},
        {"APPLICATION/X-WWW-FORM-URLENCODED", true},
        {"Application/X-Www-Form-Urlencoded; charset=UTF-8", true},
        {" application/x-www-form-urlencoded ;charset=utf-8", true},
        {"", false},
        {"  ", false},
        {"application/x-www-form-urlencodedx", false},
        {"application/x-www-form", false},
        {"text/plain", false},
        {"multipart/form-data; boundary=x", false},
    };
    for (const Case& c : cases) {
        const PostCheck check = ValidatePost(body, c.type, 1'000'000);
        EXPECT_EQ(check.post.has_value(), c.form) << (c.type ? "\"" + std::string(*c.type) + "\"" : "absent");
        // The reason is checked too, so that a refusal on other grounds cannot pass for this one.
        if (!c.form) {
            EXPECT_EQ(check.reason, "content_type");
        }
    }
}

TEST_P(BadInput, AnEmptyContentTypeOverHttpIsNoForm) {
    StartServer();
    std::mt19937 engine(3);
    // Captures the engine by reference, which is fine while both live in this test. As in the
    // other tests hi is exclusive, hence hi - 1.
    const p::RandomInt random = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi - 1)(engine); };
    const std::string body = p::BuildTournamentFormBody(p::MakeTournamentForm(kId, 5, "Valid Name", random));
    // The request is put together by hand so that the header can be sent with nothing after its
    // colon. Content-Length must match the body, and "Connection: close" lets RawExchange read to
    // the end without waiting for its timeout.
    const auto request = [&](const std::string& typeField) {
        return "POST /Quorvel/leader.php HTTP/1.1\r\nHost: q\r\n" + typeField +
               "Connection: close\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    };
    const std::string before = DumpDb();
    EXPECT_NE(RawExchange(port_, request("Content-Type:\r\n")).find("\"status\":false"), std::string::npos);
    EXPECT_EQ(DumpDb(), before);
    // The same body with a proper type is accepted, which shows that the empty type caused the
    // refusal. It comes last because it changes the database.
    EXPECT_NE(
        RawExchange(port_, request("Content-Type: APPLICATION/X-WWW-FORM-URLENCODED\r\n")).find("\"status\":true"),
        std::string::npos);
}

TEST_P(BadInput, SurvivesGarbageAndMutatedPosts) {
    StartServer();
    const std::string valid = p::BuildForm(Valid());
    // A fixed seed, so a failing round can be run again.
    std::mt19937 engine(2024);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 300; ++round) {
        std::string body = valid;
        // From one edit to eight: round 7 makes eight and round 8 starts again with one.
        const int edits = 1 + round % 8;
        for (int e = 0; e < edits; ++e) {
            const std::size_t at = static_cast<std::size_t>(engine() % body.size());
            // One of three edits: overwrite a byte, remove one to four bytes (erase stops at the
            // end of the body) or insert a byte that means something to the form parser or is
            // awkward for it.
            switch (engine() % 3) {
                case 0: body[at] = static_cast<char>(byte(engine)); break;
                case 1: body.erase(at, 1 + engine() % 4); break;
                // The length 8 is given because the text contains a NUL, where a length taken from
                // the literal would stop.
                default: body.insert(at, 1, std::string_view("%&=+|\0\xFF ", 8)[engine() % 8]); break;
            }
            // The next edit takes a remainder by the size of the body, which must not be zero.
            if (body.empty()) body = "x";
        }
        const auto result = PostBody(body);
        ASSERT_TRUE(result) << "round " << round;
        const auto envelope = p::ParseEnvelope(result->body);
        // An edit may leave the post valid, so success and the game's error are both right;
        // anything else, such as a reply that is no envelope, is not.
        EXPECT_TRUE(envelope.error == p::ReplyError::kNone || envelope.error == p::ReplyError::kShortMessage)
            << result->body;
    }
    for (const std::string& junk :
         {std::string("\x16\x03\x01\x02\x00\x01\x00"), std::string("GARBAGE\r\n\r\n"),
          std::string("POST /Quorvel/leader.php HTTP/1.1\r\nContent-Length: -1\r\n\r\nimi=x"),
          std::string("POST /Quorvel/leader.php HTTP/1.1\r\nContent-Length: 99999999999999999999\r\n\r\n"),
          std::string("POST /Quorvel/leader.php HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nZZ\r\n"),
          "GET /" + std::string(100'000, 'a') + " HTTP/1.1\r\n\r\n"}) {
        // The answers are not looked at, since some of this is not even HTTP. The two posts below
        // show that the server lived through it.
        RawExchange(port_, junk);
    }
    // Still serving, and still counting (some mutations stay valid posts).
    const int before = std::stoi(PostOk(kId, 0, "Valid Name").other.Points());
    // Points add up for an id, and the post of 0 above reads the total without raising it. If that
    // gave 40, this one must give 43.
    EXPECT_EQ(PostOk(kId, 3, "Valid Name").other.Points(), std::to_string(before + 3));
}

}  // namespace
}  // namespace quorvel::server::test

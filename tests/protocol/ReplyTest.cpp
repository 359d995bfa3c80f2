// The ranking payload: built by the server, read back exactly as the game reads it.
#include <gtest/gtest.h>

#include "quorvel/protocol/RankingPayload.h"
#include "quorvel/protocol/TournamentReply.h"

namespace p = quorvel::protocol;

namespace {

// Wraps a message with a true status, so that the tests below vary nothing but the message.
std::string Envelope(std::string_view message) { return p::BuildEnvelope(true, message); }

// The rank counts from zero: the 4 set here reads back as "5". The time is in seconds, and 90061
// is one day, one hour, one minute and one second.
p::RankingFields Fields() {
    p::RankingFields fields;
    fields.reward = 200;
    fields.prizes = {"5000", "3000", "1000"};
    fields.rank = 4;
    fields.points = 1234;
    fields.secondsLeft = 90061;
    return fields;
}

}  // namespace

TEST(TournamentReply, RoundTripKeepsEveryField) {
    // The names hold the field separator, the characters JSON must escape and text outside ASCII,
    // so a slip in either layer of the encoding would change a name or the number of fields.
    const std::vector<p::RankingUser> users = {
        {"Top|Dog", 900}, {"quote\"back\\slash", 800}, {"Zoë نور हिंदी", 700}, {"a||b|", 1}};
    const std::string body = Envelope(p::BuildRankingMessage(users, Fields()));
    const p::TournamentReplyResult result = p::ParseTournamentReply(body);
    ASSERT_TRUE(result.Ok()) << p::ReplyErrorName(result.error);
    EXPECT_EQ(result.reply.users, users);
    const p::PayloadFields& other = result.reply.other;
    // The message has eight fields; the first is the list of users, which leaves seven here.
    EXPECT_EQ(other.Fields().size(), 7u);
    EXPECT_EQ(other.Reward(), 200);
    EXPECT_EQ(other.L1Coins(), "5000");
    EXPECT_EQ(other.L2Coins(), "3000");
    EXPECT_EQ(other.L3Coins(), "1000");
    EXPECT_EQ(other.MyRank(), "5");
    EXPECT_EQ(other.Points(), "1234");
    EXPECT_EQ(other.TournamentTime(), 90061);
}

TEST(TournamentReply, NamesWithBarsNeverPutARawBarInTheMessage) {
    const std::string message = p::BuildRankingMessage(std::vector<p::RankingUser>{{"|||", 1}, {"x|y", 2}}, Fields());
    // Seven bars separate the eight fields, so the five bars inside the two names must have been
    // written in some other form.
    EXPECT_EQ(std::count(message.begin(), message.end(), '|'), 7);
    EXPECT_EQ(p::BuildUsersJson({}), "[]");
}

TEST(TournamentReply, ExactlyEightFieldsAndAnEmptyRankingAreAccepted) {
    const auto eight = p::ParseTournamentReply(Envelope("[]|0|a|b|c|0|0|60"));
    ASSERT_TRUE(eight.Ok());
    EXPECT_TRUE(eight.reply.users.empty());
    EXPECT_EQ(eight.reply.other.L1Coins(), "a");
    // Fields past the eighth are ignored, and the time is still read from the eighth place.
    const auto more = p::ParseTournamentReply(Envelope("[]|0|a|b|c|0|0|60|extra|more"));
    ASSERT_TRUE(more.Ok());
    EXPECT_EQ(more.reply.other.TournamentTime(), 60);
}

TEST(TournamentReply, ReadersFallBackOnText) {
    // Text where a number belongs does not fail the reply. The reward and the time become 0 and
    // the rank becomes "51", the same answer as with no fields at all, while the points are passed
    // on as the text they are.
    const auto result = p::ParseTournamentReply(Envelope("[]|lots|x|y|z|first|many|soon"));
    ASSERT_TRUE(result.Ok());
    EXPECT_EQ(result.reply.other.Reward(), 0);
    EXPECT_EQ(result.reply.other.MyRank(), "51");
    EXPECT_EQ(result.reply.other.Points(), "many");
    EXPECT_EQ(result.reply.other.TournamentTime(), 0);
    EXPECT_EQ(p::PayloadFields().MyRank(), "51");
}

TEST(TournamentReply, MissingUserMembersTakeDefaultsAndOthersAreIgnored) {
    // A missing name reads as empty and a missing score as 0, and an unknown member is skipped
    // whatever its type. A known member of the wrong type is different: it refuses the whole list,
    // as the next test shows.
    const auto users = p::ParseUsers(R"([{"name":"a"},{"score":5},{"name":"b","score":2,"extra":[1]}])");
    ASSERT_TRUE(users);
    EXPECT_EQ(*users, (std::vector<p::RankingUser>{{"a", 0}, {"", 5}, {"b", 2}}));
}

TEST(TournamentReply, EveryBrokenReplyIsRefusedWithItsReason) {
    struct Case {
        std::string body;
        p::ReplyError error;
    };
    // Each body passes the checks before the one it names. The nine digits are 13 characters with
    // their blanks, so trimming comes before the length check. A refusal by the server, with the
    // message "error", counts as a short message. The text that closes a list and opens a second
    // "users" must not pass as a list, even if the parser puts it inside a larger JSON text.
    const Case cases[] = {
        {"", p::ReplyError::kShortBody},
        {"  123456789  ", p::ReplyError::kShortBody},
        {"<html>Internal error</html>", p::ReplyError::kNotEnvelope},
        {"[\"a list, not an object\"]", p::ReplyError::kNotEnvelope},
        {R"({"status":true,"msg":"[]|0|a|b|c|0|0|60"})", p::ReplyError::kNoMessage},
        {R"({"status":true,"message":12345678901})", p::ReplyError::kNoMessage},
        {R"({"status":false,"message":"error"})", p::ReplyError::kShortMessage},
        {R"({"status":true,"message":"   short   "})", p::ReplyError::kShortMessage},
        {Envelope("[]|0|a|b|c|0|60"), p::ReplyError::kTooFewFields},
        {Envelope("no json|0|a|b|c|0|0|60"), p::ReplyError::kBadUsers},
        {Envelope("{}|0|a|b|c|0|0|60"), p::ReplyError::kBadUsers},
        {Envelope("[1,2]|0|a|b|c|0|0|60"), p::ReplyError::kBadUsers},
        {Envelope(R"([{"name":5}]|0|a|b|c|0|0|60)"), p::ReplyError::kBadUsers},
        {Envelope(R"([{"score":"5"}]|0|a|b|c|0|0|60)"), p::ReplyError::kBadUsers},
        {Envelope(R"([{"score":1.5}]|0|a|b|c|0|0|60)"), p::ReplyError::kBadUsers},
        {Envelope(R"([]},"users":[]|0|a|b|c|0|0|60)"), p::ReplyError::kBadUsers},
        {Envelope("[{\"name\":\"a|b\"}]|0|a|b|c|0|0|60"), p::ReplyError::kBadUsers},  // a raw bar splits the list
    };
    for (const Case& c : cases) {
        const auto result = p::ParseTournamentReply(c.body);
        EXPECT_EQ(result.error, c.error) << c.body << " -> " << p::ReplyErrorName(result.error);
    }
}

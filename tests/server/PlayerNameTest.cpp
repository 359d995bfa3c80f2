// Names must be seen: what draws as nothing, or as someone else's name, is refused
// by the rule and by the server over HTTP; names in the game's four scripts pass.
#include <gtest/gtest.h>

#include "ServerFixture.h"
#include "quorvel/protocol/PlayerName.h"

namespace quorvel::server::test {
namespace {

namespace p = quorvel::protocol;

struct NameCase {
    const char* label;
    std::string input;
};

// Each of these drew as nothing, or as another player, and passed the old rule.
const NameCase kInvisible[] = {
    {"three zero-width spaces", "\u200B\u200B\u200B"},
    {"Alice and a zero-width space", "Alice\u200B"},
    {"three ideographic spaces", "\u3000\u3000\u3000"},
    {"three Hangul fillers", "\u3164\u3164\u3164"},
    {"a right-to-left mark inside", "Ali\u200Fce"},
    {"combining accents alone", "\u0301\u0301\u0301"},
    {"a zero-width joiner inside", "Bo\u200Db"},
    {"a variation selector", "Bob\uFE0F"},
    {"a soft hyphen", "Al\u00ADice"},
    {"an Arabic letter mark", "\u0645\u061C\u062D\u0645\u062F"},
    {"Hangul choseong and jungseong fillers", "\u115F\u1160\u115F"},
    {"no-break spaces", "\u00A0\u00A0\u00A0"},
    {"a private-use character", "Bob\uE000"},
    {"an unassigned code point", "Bob\U000E0080x"},
    {"a word joiner", "Bo\u2060b"},
    {"twenty-five letters after NFC", std::string(25, 'n')},
};

TEST(PlayerNameRule, NamesThatDrawAsNothingOrAsSomeoneElseAreRefused) {
    ASSERT_TRUE(p::PlayerNameRuleUsesIcu()) << "the server reads ICU";
    for (const NameCase& c : kInvisible) EXPECT_FALSE(p::NormalizePlayerName(c.input)) << c.label;
}

TEST(PlayerNameRule, NamesOfTheGamesScriptsAreKeptInNfc) {
    const std::pair<std::string, std::string> kept[] = {
        {"Alice", "Alice"},
        {"  Zoë  ", "Zo\u00EB"},
        {"Zoe\u0308 B", "Zo\u00EB B"},  // decomposed: composed by NFC
        {"\u00A0Bob\u3000", "Bob"},     // trimmed of every kind of space
        {"محمد علي", "محمد علي"},       // Arabic
        // With harakat: NFC puts the fatha (class 30) before the shadda (class 33).
        {"\u0645\u064F\u062D\u064E\u0645\u0651\u064E\u062F", "\u0645\u064F\u062D\u064E\u0645\u064E\u0651\u062F"},
        {"नमस्ते दुनिया", "नमस्ते दुनिया"},  // Devanagari, matras and a virama
        {"François", "François"},      // French
        {"Ab\u3000Cd", "Ab\u3000Cd"},  // a wide space between visible letters
        {"\u00E9\u00E9\u00E9", "\u00E9\u00E9\u00E9"},
    };
    for (const auto& [input, stored] : kept) {
        const auto got = p::NormalizePlayerName(input);
        ASSERT_TRUE(got) << input;
        EXPECT_EQ(*got, stored) << input;
        EXPECT_EQ(p::NormalizePlayerName(*got), got) << "normalising twice changes nothing: " << input;
    }
    // Counted after NFC: 24 decomposed letters compose to 24 code points.
    std::string decomposed;
    for (int i = 0; i < 24; ++i) decomposed += "e\u0301";
    EXPECT_TRUE(p::NormalizePlayerName(decomposed));
}

using NameOverHttp = ServerFixture;

TEST_F(NameOverHttp, TheServerRefusesInvisibleNamesWithTheErrorReply) {
    StartServer();
    PostOk(TestId(1), 5, "Alice");
    const std::string before = DumpDb();
    for (const NameCase& c : kInvisible) {
        const p::TournamentReplyResult refused = p::ParseTournamentReply(PostRaw(TestId(2), 5, c.input));
        EXPECT_EQ(refused.error, p::ReplyError::kShortMessage) << c.label;
        // The game asks its player for another name instead of failing every post.
        EXPECT_TRUE(refused.NameRefused()) << c.label;
    }
    EXPECT_EQ(DumpDb(), before);
    // The stored name is the normalised one.
    const p::TournamentReply reply = PostOk(TestId(3), 7, " Zoe\u0308 ");
    EXPECT_EQ(reply.users.front(), (p::RankingUser{"Zo\u00EB", 7}));
    for (const char* name : {"محمد علي", "नमस्ते दुनिया", "François"}) PostOk(TestId(4), 1, name);
    // Counted in code points after NFC, not in clusters: names of two clusters are kept.
    int n = 10;
    for (const char* name : {"सीता", "गीता", "रामू", "Zoë", "José", "علي"}) {
        const p::TournamentReply ranked = PostOk(TestId(n), n, name);
        EXPECT_EQ(ranked.users.front(), (p::RankingUser{name, n})) << name;
        ++n;
    }
    EXPECT_FALSE(p::ParseTournamentReply(PostRaw(TestId(30), 5, "Alice")).NameRefused());
}

}  // namespace
}  // namespace quorvel::server::test

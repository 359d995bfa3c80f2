// Id alphabet, check values, forms, names and advertising ids.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "quorvel/protocol/AdIds.h"
#include "quorvel/protocol/CheckValue.h"
#include "quorvel/protocol/FormCodec.h"
#include "quorvel/protocol/PlayerName.h"
#include "quorvel/protocol/Text.h"
#include "quorvel/protocol/TournamentForm.h"
#include "quorvel/protocol/TournamentId.h"

namespace p = quorvel::protocol;

namespace {

// The engine lives in a shared_ptr so that every copy of the returned function draws from one
// sequence and stays usable after this call. The upper bound is exclusive, while
// uniform_int_distribution includes both ends, hence hi - 1; a call needs lo < hi.
p::RandomInt Seeded(unsigned seed) {
    auto engine = std::make_shared<std::mt19937>(seed);
    return [engine](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi - 1)(*engine); };
}

// Twenty characters, the full length of an id, and no character occurs twice. The check value
// tests rely on that: reading the id at a different position always gives a different character.
const std::string kId = "Ab3-x.Z_~9!*()$,;@kQ";

}  // namespace

TEST(TournamentId, AlphabetIsDistinctAndSafeInFormsJsonAndHtml) {
    const std::set<char> chars(p::kTournamentIdAlphabet.begin(), p::kTournamentIdAlphabet.end());
    EXPECT_EQ(chars.size(), 73u);
    int lower = 0, upper = 0, digits = 0, punct = 0;
    // The casts matter because the character class functions are undefined for a negative char.
    for (const char c : chars) {
        lower += std::islower(static_cast<unsigned char>(c)) != 0;
        upper += std::isupper(static_cast<unsigned char>(c)) != 0;
        digits += std::isdigit(static_cast<unsigned char>(c)) != 0;
        punct += std::ispunct(static_cast<unsigned char>(c)) != 0;
    }
    // The four classes do not overlap and 25 + 26 + 10 + 12 = 73, so each character of the
    // alphabet belongs to exactly one of them. The lower case letters are one short because "l" is
    // left out.
    EXPECT_EQ(lower, 25);
    EXPECT_EQ(upper, 26);
    EXPECT_EQ(digits, 10);
    EXPECT_EQ(punct, 12);
    // These characters carry meaning in a form body, in JSON, in HTML or between the fields of a
    // reply; an id that held one would need escaping there.
    for (const char bad : std::string_view("|&=+%#?\"'\\<> \t/")) EXPECT_FALSE(chars.count(bad)) << bad;
}

TEST(TournamentId, MadeIdsAreValidAndUseTheWholeAlphabet) {
    const auto random = Seeded(7);
    std::set<char> seen;
    // 200 ids of 20 characters make 4000 draws, about 55 for each of the 73 characters, so a
    // character that is still unseen points to a draw that cannot reach it.
    for (int i = 0; i < 200; ++i) {
        const std::string id = p::MakeTournamentId(random);
        ASSERT_TRUE(p::IsValidTournamentId(id)) << id;
        seen.insert(id.begin(), id.end());
    }
    EXPECT_EQ(seen.size(), 73u);
    // A source that returns out-of-range values still yields alphabet characters.
    const std::string clamped = p::MakeTournamentId([](int, int) { return 1000; });
    EXPECT_TRUE(p::IsValidTournamentId(clamped));
}

TEST(TournamentId, Validation) {
    EXPECT_TRUE(p::IsValidTournamentId(kId));
    EXPECT_FALSE(p::IsValidTournamentId(kId.substr(0, 19)));
    EXPECT_FALSE(p::IsValidTournamentId(kId + "a"));
    EXPECT_FALSE(p::IsValidTournamentId("Ab3-x.Z_~9!*()$,;@k|"));
    EXPECT_FALSE(p::IsValidTournamentId("Ab3-x.Z_~9!*()$,;@kl"));  // "l" is left out
    // The NUL brings the length to the required 20, so only the alphabet check can refuse this id.
    EXPECT_FALSE(p::IsValidTournamentId(std::string(19, 'a') + '\0'));
}

TEST(CheckValue, MadeValuesVerifyAndCarryTheIdCharacters) {
    // Two digits, eight characters of the id and two more digits make 12. The numbers 10 and 98
    // are still accepted here, while 9 in front and 99 at the end are refused further down.
    EXPECT_EQ(p::MakeCheckValue(kId, p::kEimPositions, 10, 98).size(), 12u);
    const std::string eim = p::MakeCheckValue(kId, p::kEimPositions, 42, 17);
    EXPECT_EQ(eim.substr(0, 2), "42");
    EXPECT_EQ(eim.substr(10), "17");
    // Entry k of the position table says which character of the id stands at eim[2 + k], between
    // the leading "42" and the trailing "17".
    for (std::size_t k = 0; k < 8; ++k) EXPECT_EQ(eim[2 + k], kId[static_cast<std::size_t>(p::kEimPositions[k])]);
    EXPECT_TRUE(p::VerifyCheckValue(eim, kId, p::kEimPositions));
    EXPECT_FALSE(p::VerifyCheckValue(eim, kId, p::kIemPositions));
    const auto random = Seeded(3);
    for (int i = 0; i < 100; ++i) {
        // This overload draws both numbers from the random source, so the loop checks that
        // whatever it draws passes verification.
        const std::string iem = p::MakeCheckValue(kId, p::kIemPositions, random);
        ASSERT_TRUE(p::VerifyCheckValue(iem, kId, p::kIemPositions)) << iem;
    }
    // A number out of range or an id of the wrong length gives an empty string as the result, so a
    // caller has to look for that before sending the value.
    EXPECT_EQ(p::MakeCheckValue(kId, p::kEimPositions, 9, 50), "");
    EXPECT_EQ(p::MakeCheckValue(kId, p::kEimPositions, 50, 99), "");
    EXPECT_EQ(p::MakeCheckValue("short", p::kEimPositions, 50, 50), "");
    // The positions index a 20-character id; one outside 0 to 19 would read past its end.
    for (const int pos : p::kEimPositions) EXPECT_TRUE(pos >= 0 && pos < 20);
    for (const int pos : p::kIemPositions) EXPECT_TRUE(pos >= 0 && pos < 20);
}

TEST(CheckValue, ForgedValuesAreRefused) {
    const std::string good = p::MakeCheckValue(kId, p::kEimPositions, 42, 17);
    std::string wrongChar = good;
    // Index 5 lies among the eight id characters (2 to 9). Choosing between two letters ensures
    // the character really changes, whatever stood there.
    wrongChar[5] = wrongChar[5] == 'a' ? 'b' : 'a';
    // The first three have the wrong length (0, 11 and 13). The others keep all 12 characters, so
    // they must fail on a number out of range, on something that is not a digit, or on the id
    // character.
    const std::string forged[] = {
        "",
        good.substr(0, 11),
        good + "1",
        "09" + good.substr(2),
        good.substr(0, 10) + "99",
        "x2" + good.substr(2),
        good.substr(0, 10) + "1 ",
        "-1" + good.substr(2),
        wrongChar,
    };
    for (const std::string& value : forged) EXPECT_FALSE(p::VerifyCheckValue(value, kId, p::kEimPositions)) << value;
    EXPECT_FALSE(p::VerifyCheckValue(good, kId.substr(0, 19), p::kEimPositions));
}

TEST(FormCodec, RoundTripOfAwkwardValues) {
    // The second value holds the form's own separators as well as a plus, a percent sign and a
    // bar. Its plus must be written as an escape, because a bare plus reads back as a space.
    const std::vector<p::FormField> fields = {
        {"imi", kId}, {"nme", "A&B=C+D %E|F"}, {"utf", "Zoë نور हिंदी"}, {"empty", ""}};
    const std::string body = p::BuildForm(fields);
    EXPECT_EQ(body.find_first_of("| \"'"), std::string::npos) << body;
    const auto parsed = p::ParseForm(body);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, fields);
    EXPECT_EQ(p::UrlEncode("a b~"), "a+b~");
}

TEST(FormCodec, BrokenBodiesAreRefused) {
    // An escape needs two hex digits, in a name as well as in a value, and every piece that is not
    // empty needs its "=", even when an earlier pair was sound.
    for (const std::string_view body : {"a=%", "a=%4", "a=%zz", "a", "a=1&b", "%G1=2"}) {
        EXPECT_FALSE(p::ParseForm(body)) << body;
    }
    // Empty pieces, here between the two ampersands and after the last one, are skipped, and %41
    // reads as "A".
    const auto lenient = p::ParseForm("a=1&&b=%41&");
    ASSERT_TRUE(lenient);
    EXPECT_EQ(*lenient, (std::vector<p::FormField>{{"a", "1"}, {"b", "A"}}));
    // An empty body is a form with no fields and not a failure, so the result can be dereferenced.
    EXPECT_EQ(p::ParseForm("")->size(), 0u);
}

TEST(TournamentForm, MadeFormParsesBackInWireOrder) {
    // The name is trimmed at its ends only; the bar, the apostrophe and the inner spaces stay.
    const p::TournamentForm form = p::MakeTournamentForm(kId, 1234, "  Zoë | O'Brien  ", Seeded(1));
    EXPECT_EQ(form.nme, "Zoë | O'Brien");
    EXPECT_EQ(form.pnt, "1234");
    const std::string body = p::BuildTournamentFormBody(form);
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the id leads the body.
    EXPECT_EQ(body.rfind("imi=", 0), 0u);
    const auto fields = p::ParseForm(body);
    ASSERT_TRUE(fields);
    ASSERT_EQ(fields->size(), 5u);
    EXPECT_EQ((*fields)[1].name, "eim");
    EXPECT_EQ((*fields)[4].name, "nme");
    const auto back = p::ExtractTournamentForm(*fields);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->imi, kId);
    EXPECT_TRUE(p::VerifyCheckValue(back->eim, kId, p::kEimPositions));
    EXPECT_TRUE(p::VerifyCheckValue(back->iem, kId, p::kIemPositions));
    EXPECT_EQ(back->nme, form.nme);
}

TEST(TournamentForm, MissingOrRepeatedFieldsAreRefused) {
    const std::vector<p::FormField> complete = p::ToFormFields(p::MakeTournamentForm(kId, 1, "Name", Seeded(2)));
    // Each pass drops one field from a fresh copy, which shows that each of them is required by
    // itself.
    for (std::size_t drop = 0; drop < complete.size(); ++drop) {
        std::vector<p::FormField> fields = complete;
        fields.erase(fields.begin() + static_cast<long>(drop));
        EXPECT_FALSE(p::ExtractTournamentForm(fields)) << complete[drop].name;
    }
    std::vector<p::FormField> repeated = complete;
    // A second "pnt" spoils the whole form; neither the first nor the last value wins. An unknown
    // field, as added below, does no harm.
    repeated.push_back({"pnt", "999999"});
    EXPECT_FALSE(p::ExtractTournamentForm(repeated));
    std::vector<p::FormField> extra = complete;
    extra.push_back({"other", "x"});
    EXPECT_TRUE(p::ExtractTournamentForm(extra));
}

TEST(PlayerName, Rules) {
    struct Case {
        std::string_view input;
        std::optional<std::string_view> expected;
    };
    // The limits are 3 and 24 code points after trimming: the 24 letters pass and the 25 do not.
    // The Hindi name has 13 code points but 37 bytes, so a count in bytes would refuse it.
    const Case cases[] = {
        {"Bob", "Bob"},
        {"  Alice \t", "Alice"},
        {"ab", std::nullopt},
        {"  ab  ", std::nullopt},
        {"abcdefghijklmnopqrstuvwx", "abcdefghijklmnopqrstuvwx"},
        {"abcdefghijklmnopqrstuvwxy", std::nullopt},
        {"नमस्ते दुनिया", "नमस्ते दुनिया"},                       // counted in code points, not bytes
        {"Robert'); DROP TABLE players;--", std::nullopt},  // too long, not for its SQL
        {"x'; --", "x'; --"},
        {"a|b|c", "a|b|c"},
        {"bad\x01name", std::nullopt},
        {"bad\nname", std::nullopt},
        {"\xC3\x28zzz", std::nullopt},      // invalid UTF-8
        {"\xED\xA0\x80zzz", std::nullopt},  // encoded surrogate
        {"\xC0\xAFzzz", std::nullopt},      // overlong
        {"abc\xE2\x80\xAE", std::nullopt},  // right-to-left override
        {"\xEF\xBB\xBF"
         "abc",
         std::nullopt},  // byte-order mark
    };
    for (const Case& c : cases) {
        const auto got = p::NormalizePlayerName(c.input);
        EXPECT_EQ(got.has_value(), c.expected.has_value()) << c.input;
        if (got && c.expected) {
            EXPECT_EQ(*got, *c.expected);
        }
    }
}

TEST(Text, ParseInt32AsTheReadersDo) {
    EXPECT_EQ(p::ParseInt32("42"), 42);
    EXPECT_EQ(p::ParseInt32(" -7 "), -7);
    EXPECT_EQ(p::ParseInt32("+3"), 3);
    EXPECT_EQ(p::ParseInt32("2147483647"), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
    // would give a wider type.
    EXPECT_EQ(p::ParseInt32("-2147483648"), -2147483647 - 1);
    // One past the largest value is refused and does not wrap around, and so is any text left over
    // after the digits.
    for (const std::string_view bad :
         {"", " ", "-", "2147483648", "1.5", "12a", "0x10", "1 2", "99999999999999999999"}) {
        EXPECT_FALSE(p::ParseInt32(bad)) << bad;
    }
}

TEST(AdIds, PermutationIsABijectionAndRoundTrips) {
    // Ten different images mean that no two digits share one, which is what makes the mapping
    // reversible.
    std::set<char> images(p::kDigitPermutation.begin(), p::kDigitPermutation.end());
    EXPECT_EQ(images.size(), 10u);
    const std::string plain = "ca-app-pub-0123456789~9876543210/x";
    const std::string coded = p::PermuteDigits(plain);
    EXPECT_NE(coded, plain);
    // The first 11 characters hold no digit and must come through unchanged.
    EXPECT_EQ(coded.substr(0, 11), "ca-app-pub-");
    EXPECT_EQ(p::UnpermuteDigits(coded), plain);
}

TEST(AdIds, ReplyBuildAndParse) {
    // The first id has blanks around it, and the parsed reply below gives it back without them.
    const p::AdIdList ids = {" ca-app-pub-1111~2222 ", "ca-app-pub-1111/3333", "ca-app-pub-1111/4444",
                             "ca-app-pub-1111/5555", "ca-app-pub-1111/6666"};
    const std::string reply = p::BuildAdIdReply(ids);
    EXPECT_EQ(std::count(reply.begin(), reply.end(), '|'), 4);
    const auto parsed = p::ParseAdIdReply("  \r\n" + reply + " \n");
    ASSERT_TRUE(parsed);
    EXPECT_EQ((*parsed)[0], "ca-app-pub-1111~2222");
    EXPECT_EQ((*parsed)[4], "ca-app-pub-1111/6666");
    // Blanks around each piece are dropped before its digits are mapped back. The reply needs
    // exactly five pieces; four or six are refused.
    const auto spaced = p::ParseAdIdReply("a1 | b2|c3 |d4| e5");
    ASSERT_TRUE(spaced);
    EXPECT_EQ((*spaced)[0], p::UnpermuteDigits("a1"));
    EXPECT_FALSE(p::ParseAdIdReply("a|b|c|d"));
    EXPECT_FALSE(p::ParseAdIdReply("a|b|c|d|e|f"));
    EXPECT_FALSE(p::ParseAdIdReply(""));
}

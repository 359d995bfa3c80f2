// A name must show something: names made only of characters that are drawn as
// nothing (format and default-ignorable characters, fillers, blank braille cells and
// other blank letters and symbols) are refused, by the full rule (ICU, the game and
// the server) and by the browser build's rule alike, and names that show their
// characters stay valid. Every case runs over ICU and over the generated tables.
#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <optional>
#include <string>
#include <string_view>

#include "quorvel/protocol/PlayerName.h"
#include "quorvel/protocol/UnicodeFacts.h"
#include "quorvel/utf8/Utf8.h"

namespace p = quorvel::protocol;

namespace {

std::string Utf8(char32_t cp) { return quorvel::utf8::Encode(std::u32string(1, cp)); }

struct Rule {
    const char* name;
    const p::UnicodeFacts* facts;
};

const Rule kRules[] = {{"ICU", p::IcuUnicodeFacts()}, {"tables", &p::TableUnicodeFacts()}};

std::optional<std::string> Normalize(const Rule& rule, std::string_view name) {
    return p::CheckPlayerName(*rule.facts, name).name;
}

}  // namespace

TEST(PlayerNameBlank, ANameMustShowSomething) {
    struct Case {
        const char* label;
        std::string_view name;
        bool valid;  // a valid name reads back as it is
    };
    const Case cases[] = {
        {"blank braille cells", "\u2800\u2800\u2800", false},
        {"blank braille cells and spaces", "\u2800 \u2800 \u2800", false},
        {"blank braille cells and wide spaces", "\u3000\u2800\u3000\u2800\u2800", false},
        {"two letters and blank braille cells", "ab\u2800\u2800\u2800", true},  // counted in code points
        {"null noteheads", "\U0001D159\U0001D159\U0001D159", false},
        {"hieroglyph blanks", "\U00013441\U00013442\U00013441", false},
        {"zero-width spaces", "\u200B\u200B\u200B", false},
        {"word joiners", "\u2060\u2060\u2060", false},
        {"Hangul fillers", "\u3164\u3164\u3164", false},
        {"halfwidth Hangul fillers", "\uFFA0\uFFA0\uFFA0", false},
        {"Hangul choseong and jungseong fillers", "\u115F\u1160\u115F", false},
        {"soft hyphens", "\u00AD\u00AD\u00AD", false},
        {"a Mongolian vowel separator among blanks", "\u180E\u2800\u2800\u2800", false},
        {"invisible operators", "\u2062\u2063\u2064", false},
        {"tags", "\U000E0041\U000E0042\U000E0043", false},
        {"a zero-width space beside letters", "Bob\u200B", false},
        {"Latin", "Bob", true},
        {"a blank braille cell beside three letters", "Bob\u2800", true},
        {"letters between blank braille cells", "a\u2800b\u2800c", true},
        {"full braille cells", "\u28FF\u28FF\u28FF", true},
        {"braille letters", "\u2801\u2803\u2809", true},
        {"French", "Zo\u00EB", true},
        {"Arabic", "\u0645\u062D\u0645\u062F", true},
        {"Devanagari", "\u0928\u092E\u0938\u094D\u0924\u0947", true},
        {"a wide space between letters", "Ab\u3000Cd", true},
        {"Hangul", "\uD55C\uAE00\uC774", true},
    };
    for (const Rule& rule : kRules) {
        for (const Case& c : cases) {
            const auto name = Normalize(rule, c.name);
            EXPECT_EQ(name.has_value(), c.valid) << c.label << " (" << rule.name << ")";
            if (name && c.valid) {
                EXPECT_EQ(*name, c.name) << c.label;
            }
        }
    }
}

// Every default-ignorable code point is refused inside a name, and every kind of white
// space is trimmed at the ends, whichever data the rule reads (ICU names both sets).
TEST(PlayerNameBlank, EveryIgnorableIsRefusedAndEveryWhiteSpaceIsTrimmed) {
    for (const Rule& rule : kRules) {
        for (char32_t cp = 0x80; cp < 0x110000; ++cp) {
            if (cp >= 0xD800 && cp <= 0xDFFF) continue;
            if (u_hasBinaryProperty(static_cast<UChar32>(cp), UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) {
                EXPECT_EQ(Normalize(rule, "Bo" + Utf8(cp) + "b"), std::nullopt)
                    << std::hex << static_cast<unsigned>(cp) << " (" << rule.name << ")";
            }
            if (u_isUWhiteSpace(static_cast<UChar32>(cp))) {
                // Trimmed away at the ends, it leaves too short a name.
                EXPECT_EQ(Normalize(rule, Utf8(cp) + "ab" + Utf8(cp)), std::nullopt)
                    << std::hex << static_cast<unsigned>(cp) << " (" << rule.name << ")";
            }
        }
    }
}

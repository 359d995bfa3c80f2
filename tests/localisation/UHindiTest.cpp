// The Hindi converter's output is what the legacy font "Fonts/hi" draws, byte for byte.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "game/localisation/UHindi.h"

using Localisation::UHindi;

namespace {

struct Case {
    const char* name;
    const char* unicode;
    const char* legacy;
};

class ParseTest : public ::testing::TestWithParam<Case> {};

TEST_P(ParseTest, ConvertsToLegacyCodes) {
    EXPECT_EQ(UHindi::parse(GetParam().unicode), GetParam().legacy) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseTest,
    ::testing::Values(Case{"short i before its consonant", "कि", "fd"},
                      // The sign goes before the whole cluster; the half form (entry 89) is coded
                      // before the conjunct entry 91 can match.
                      Case{"short i before a conjunct", "क्कि", "fDd"}, Case{"reph after its base", "कर्म", "deZ"},
                      Case{"reph after base and long i", "कर्मी", "dehZ"}, Case{"reph at the start stays", "र्म", "j~e"},
                      Case{"short i and anusvara", "हिंदी", "fganh"},
                      Case{"short i and reph in one word", "कर्मि", "dfeZ"}, Case{"two apostrophes", "'a'", "^a*"},
                      Case{"one apostrophe", "a'", "a^"}, Case{"three apostrophes", "'''", "^*^"},
                      Case{"double quotes", "\"a\"",
                           "\xC3\x9F"
                           "a\xC3\x9E"},                                                             // ß a Þ
                      Case{"one double quote", "\"", "\xC3\x9F"}, Case{"Latin x", "x", "\xC3\x9B"},  // Û
                      Case{"precomposed ga with nukta", "\xE0\xA5\x9A", "x"},                        // 095A
                      Case{"ga followed by nukta", "ग़", "x"},
                      Case{"short i at the very start",
                           "\xE0\xA4\xBF"
                           "क",
                           "\xE0\xA4\xBF"
                           "d"},
                      Case{"other Latin letters pass", "abc", "abc"}, Case{"digits pass", "123", "123"},
                      Case{"empty", "", ""},
                      Case{"danda and Devanagari digits", "१।",
                           "\xC6\x92"
                           "A"},  // ƒ A
                      Case{"halant before a blank", "क् ख", "d~ [k"}, Case{"conjunct ksha", "क्षमा", "{kek"},
                      Case{"tra", "पत्र", "i="}, Case{"shra with e", "श्रेष्ठ", "Js\"B"},
                      Case{"loading", "लोडिंग", "yksfMax"}, Case{"continue", "जारी रखें ?", "tkjh j[ksa \\"},
                      Case{"tournament", "टूर्नामेंट", "VwukZesaV"}));

TEST(UHindiTest, TableHasItsOrder) {
    ASSERT_EQ(UHindi::array_one().size(), 170U);
    EXPECT_EQ(UHindi::array_one()[0], U"\x2018");
    EXPECT_EQ(UHindi::array_two()[0], U"^");
    EXPECT_EQ(UHindi::array_one()[16], UHindi::array_one()[168]);  // entries 17 and 169
    EXPECT_EQ(UHindi::array_two()[67], U"\x003C\x00AA\x00AA");     // entry 68
    EXPECT_EQ(UHindi::array_one()[169], U"\x094D");                // the bare halant last
}

TEST(UHindiTest, ReplaceFirstOccurrenceOnlyTheFirst) {
    EXPECT_EQ(UHindi::ReplaceFirstOccurrence("a'b'c", "'", "^"), "a^b'c");
    EXPECT_EQ(UHindi::ReplaceFirstOccurrence("abc", "x", "y"), "abc");
    EXPECT_EQ(UHindi::ReplaceFirstOccurrence("abc", "", "y"), "abc");
    EXPECT_EQ(UHindi::ReplaceFirstOccurrence("कक", "क", "d"), "dक");
}

TEST(UHindiTest, ToLegacyFontKeepsLatinAndSymbolsReadable) {
    // Latin letters, digits and symbols move to the font's private-use copies; what parse
    // converts itself (quotes, brackets, punctuation) is left to it.
    EXPECT_EQ(UHindi::ToLegacyFont("कि"), "fd");
    EXPECT_EQ(UHindi::ToLegacyFont("लिंक :"), "fyad \xEE\x80\xBA");              // U+E03A
    EXPECT_EQ(UHindi::ToLegacyFont("Qx"), "\xEE\x81\x91\xEE\x81\xB8");          // U+E051 U+E078
    EXPECT_EQ(UHindi::ToLegacyFont("(5)?"), "\xC2\xBC\xEE\x80\xB5\xC2\xBD\\");  // ¼ U+E035 ½ backslash
}

TEST(UHindiTest, MalformedInputNeverBreaks) {
    EXPECT_EQ(UHindi::parse("\xFF"
                            "क"),
              "\xEF\xBF\xBD"
              "d");
    EXPECT_EQ(UHindi::parse("र्"), "j~");
    EXPECT_EQ(UHindi::parse("कर्"), "d Z");  // a reph with nothing after it keeps a blank base
    // Random mixes of the letters, signs, halants and reph parts that drive the moving
    // steps must always finish and give valid UTF-8.
    const char32_t pieces[] = {0x0915, 0x0930, 0x094D, 0x093F, 0x0940, 0x093C, 0x0902, U' ', U'\'', U'"', U':'};
    std::mt19937 rng(7);
    for (int round = 0; round < 2000; ++round) {
        std::u32string text;
        const int length = static_cast<int>(rng() % 12);
        for (int i = 0; i < length; ++i) text.push_back(pieces[rng() % std::size(pieces)]);
        std::string utf8;
        for (char32_t c : text) {
            if (c < 0x80) utf8.push_back(static_cast<char>(c));
            else {
                utf8.push_back(static_cast<char>(0xE0 | (c >> 12)));
                utf8.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
                utf8.push_back(static_cast<char>(0x80 | (c & 0x3F)));
            }
        }
        const std::string out = UHindi::parse(utf8);
        EXPECT_EQ(out.find("\xEF\xBF\xBD"), std::string::npos) << utf8;
    }
}

TEST(UHindiTest, DetectPicksTreatmentByScript) {
    struct DetectCase {
        const char* txt;
        const char* text;
        const char* font;
    };
    const DetectCase cases[] = {
        {"Ali", "Ali", "Fonts/en"},
        {"12 Ali", "12 Ali", "Fonts/en"},
        {"علي", "\xEF\xBB\xB2\xEF\xBB\xA0\xEF\xBB\x8B", "Fonts/en"},  // joined, right to left
        {"हिंदी", "fganh", "Fonts/hi"},
        {"123", "\xEE\x80\xB1\xEE\x80\xB2\xEE\x80\xB3", "Fonts/hi"},  // digits only: the Hindi path
        {"", "", "Fonts/hi"},
        {"Ахмед", "Ахмед", "Fonts/en"},  // a third script has no glyphs in the Hindi font
    };
    for (const auto& c : cases) {
        const auto shown = UHindi::Detect(c.txt);
        EXPECT_EQ(shown.text, c.text) << c.txt;
        EXPECT_EQ(shown.font, c.font) << c.txt;
    }
}

}  // namespace

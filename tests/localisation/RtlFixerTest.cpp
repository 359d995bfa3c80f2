// The fixer turns logical Arabic into joined presentation forms in visual order for a
// left-to-right renderer.
#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/RtlFixer.h"
#include "platform/rtl/Utf8.h"

using rtl::RtlFixer;

namespace {

std::u32string Fixed(const std::string& text) { return rtl::DecodeUtf8(RtlFixer::Fix(text)); }

TEST(RtlFixerTest, JoinsAndReversesArabic) {
    // بيت: beh initial, yeh medial, teh final; drawn left to right.
    EXPECT_EQ(Fixed("بيت"), U"\xFE96\xFEF4\xFE91");
    // Lam + alef become one ligature, with no filler left behind.
    EXPECT_EQ(Fixed("لا"), U"\xFEFB");
    EXPECT_EQ(Fixed("سلام"), U"\xFEE1\xFEFC\xFEB3");
}

// The fonts' Arabic marks have no advance and are drawn right of the pen: a mark that
// comes just before its letter in the visual string is drawn over it, by SDL_ttf in the
// window and without a shaper in the browser. After its letter it would sit over the
// next letter, and a word's first letter's marks beside the word.
TEST(RtlFixerTest, VowelMarksComeJustBeforeTheirLetter) {
    // جارِ: the kasra, then its reh (alef does not join on), drawn leftmost.
    EXPECT_EQ(Fixed("جارِ"), U"\x0650\xFEAD\xFE8E\xFE9F");
    // مُحَمَّد: the damma of the first letter is not left beside the word.
    EXPECT_EQ(Fixed("مُحَمَّد"), U"\xFEAA\x064E\x0651\xFEE4\x064E\xFEA4\x064F\xFEE3");
    EXPECT_EQ(Fixed("عَلِي"), U"\xFEF2\x0650\xFEE0\x064E\xFECB");
    // Marks of a left-to-right run stay after their letter.
    EXPECT_EQ(RtlFixer::Fix("Zoe\u0308 \u0639\u064E"), "Zoe\u0308 \u064E\uFEC9");
}

TEST(RtlFixerTest, DigitsStayWesternAndInOrder) {
    const std::u32string out = Fixed("رقم 123");
    EXPECT_NE(out.find(U"123"), std::u32string::npos);
    EXPECT_EQ(out.substr(0, 3), U"123");  // the number ends the sentence, so it is leftmost
}

TEST(RtlFixerTest, LatinRunsKeepTheirOrder) {
    const std::u32string out = Fixed("أنا ألعب لعبة Quorvel الآن");
    EXPECT_NE(out.find(U"Quorvel"), std::u32string::npos);
    EXPECT_EQ(RtlFixer::Fix("Hello world 42"), "Hello world 42");
}

TEST(RtlFixerTest, FixesEachLineOnItsOwn) {
    const std::string out = RtlFixer::Fix("لا\nبيت");
    EXPECT_EQ(rtl::DecodeUtf8(out), U"\xFEFB\n\xFE96\xFEF4\xFE91");
    EXPECT_EQ(RtlFixer::Fix("a\r\nb\n"), "a\r\nb\n");
    EXPECT_EQ(RtlFixer::Fix(""), "");
}

TEST(RtlFixerTest, InvalidUtf8BecomesReplacementCharacters) {
    EXPECT_EQ(RtlFixer::Fix("a\xFF"
                            "b"),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(RtlFixer::Fix("\xE0\xA4"), "\xEF\xBF\xBD");              // truncated
    EXPECT_EQ(RtlFixer::Fix("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");  // overlong
    EXPECT_EQ(RtlFixer::Fix("\xED\xA0\x80"), "\xEF\xBF\xBD");          // surrogate
}

}  // namespace

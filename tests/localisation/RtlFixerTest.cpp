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

TEST(RtlFixerTest, KeepsVowelMarksAfterTheirLetter) {
    // جارِ: the kasra stays right after its reh in the visual string.
    const std::u32string out = Fixed("جارِ");
    ASSERT_EQ(out.size(), 4U);
    EXPECT_EQ(out[1], U'\x0650');
    EXPECT_EQ(out[0], U'\xFEAD');  // reh (alef does not join on), drawn leftmost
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

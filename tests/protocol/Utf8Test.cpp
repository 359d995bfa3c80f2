// The one UTF-8 codec: strict reading for checks, lenient reading for showing outside
// text, and the counting and editing the text entry does.
#include <gtest/gtest.h>

#include <string>

#include "quorvel/utf8/Utf8.h"

namespace u = quorvel::utf8;

namespace {

TEST(Utf8, MalformedPiecesAreRefusedStrictlyAndReplacedOnceEach) {
    struct Case {
        const char* label;
        std::string bytes;
        bool valid;
        std::u32string decoded;  // lenient
    };
    // The number of replacements follows the lead byte. 0xC0 can never start a character, so it
    // and the byte after it are replaced separately, while 0xE0, 0xED and 0xF4 are valid leads and
    // their whole malformed sequence becomes one.
    const Case cases[] = {
        {"ASCII", "abc", true, U"abc"},
        {"four lengths", "a\u00E9\u0915\U0001F600", true, U"a\u00E9\u0915\U0001F600"},
        {"a stray continuation", "a\x80z", false, U"a\uFFFDz"},
        {"a truncated sequence, once for its bytes", "a\xE0\xA4z", false, U"a\uFFFDz"},
        {"truncated at the end", "a\xF0\x9F\x98", false, U"a\uFFFD"},
        {"an overlong slash", "\xC0\xAF", false, U"\uFFFD\uFFFD"},
        {"an overlong three-byte form", "\xE0\x80\xAF", false, U"\uFFFD"},
        {"an encoded surrogate", "\xED\xA0\x80", false, U"\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false, U"\uFFFD"},
        {"a bad lead", "\xFFz", false, U"\uFFFDz"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(u::IsValid(c.bytes), c.valid) << c.label;
        EXPECT_EQ(u::Decode(c.bytes), c.decoded) << c.label;
        // The count follows the lenient reading, so a malformed piece counts as one.
        EXPECT_EQ(u::CountCodePoints(c.bytes), c.decoded.size()) << c.label;
        // Only valid text can return to its own bytes; a replaced piece would be written as
        // U+FFFD.
        if (c.valid) {
            EXPECT_EQ(u::Encode(c.decoded), c.bytes) << c.label;
            EXPECT_EQ(u::DropMalformed(c.bytes), c.bytes) << c.label;
        }
    }
    EXPECT_EQ(u::DropMalformed("a\x80\xE0\xA4z\xED\xA0\x80!"), "az!");
    EXPECT_EQ(u::Encode(U"\xD800"), "\uFFFD") << "a lone surrogate is never written";
}

TEST(Utf8, TheLastCodePointIsFoundWholeForABackspace) {
    const std::string text = "a\u0938\u0940";
    // One byte for the letter and three for the consonant put the vowel sign at 4, so a backspace
    // removes the sign and keeps the consonant.
    EXPECT_EQ(u::LastCodePointStart(text), 4U);
    EXPECT_EQ(u::LastCodePointStart("\U0001F600"), 0U);
    EXPECT_EQ(u::LastCodePointStart(""), 0U);
}

}  // namespace

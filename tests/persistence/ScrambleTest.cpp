/*
 * Checks the scrambled text that stands for an int beside its plain value in the store. A
 * character counts by its position in Scramble::Alphabet: the first gives the sign, even for plus
 * and odd for minus, and each later one gives a digit, its position modulo ten. Seven characters
 * share every digit, so encoding draws among them at random while decoding has one answer. Text
 * that is damaged or out of int range decodes to 0. The tests that draw seed engine::Random first,
 * which keeps their runs repeatable.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <set>
#include <string>

#include "engine/Random.h"
#include "game/persistence/Scramble.h"

using SPP::Scramble;

namespace {

// A text made of the given alphabet positions.
std::string FromPositions(std::initializer_list<int> positions) {
    // Positions must lie in 0 to 69; they index the alphabet directly.
    std::string text;
    for (const int p : positions) text += Scramble::Alphabet[static_cast<std::size_t>(p)];
    return text;
}

TEST(Scramble, AlphabetHasSeventyDistinctCharactersOfTheThreeClasses) {
    const std::string_view a = Scramble::Alphabet;
    ASSERT_EQ(a.size(), 70u);
    // A repeated character would have two positions, and with them possibly two digits or two
    // signs, so decoding could not be relied on.
    EXPECT_EQ(std::set<char>(a.begin(), a.end()).size(), 70u);
    int letters = 0, digits = 0, punct = 0;
    for (const char c : a) {
        const auto u = static_cast<unsigned char>(c);
        letters += std::isalpha(u) ? 1 : 0;
        digits += std::isdigit(u) ? 1 : 0;
        punct += std::ispunct(u) ? 1 : 0;
    }
    // 52 + 10 + 8 = 70, so the three classes account for the whole alphabet.
    EXPECT_EQ(letters, 52);
    EXPECT_EQ(digits, 10);
    EXPECT_EQ(punct, 8);
}

struct EncodeCase {
    int value;
    std::size_t length;
};

TEST(Scramble, EveryEncodingHasTheRightShapeAndDecodesBack) {
    // The length is one sign character plus the decimal digits: 123 takes 4, -5 takes 2, and
    // INT_MAX with its ten digits takes 11. INT_MIN is the hard case, as its magnitude does not
    // fit in an int.
    const EncodeCase cases[] = {{0, 2},  {5, 2},    {9, 2},       {10, 3},       {123, 4},      {-5, 2},
                                {-1, 2}, {-123, 4}, {1000000, 8}, {INT_MAX, 11}, {INT_MIN, 11}, {-INT_MAX, 11}};
    engine::Random::Seed(1);
    for (const auto& c : cases) {
        // One draw shows only one of the many texts a value can have, so each value is encoded 200
        // times.
        for (int draw = 0; draw < 200; ++draw) {
            const std::string text = Scramble::GetStringFromInt(c.value);
            ASSERT_EQ(text.size(), c.length) << c.value;
            const int signPos = Scramble::PositionOf(text[0]);
            ASSERT_GE(signPos, 0);
            EXPECT_LT(signPos, 68) << "positions 68 and 69 are never written as sign";
            EXPECT_EQ(signPos % 2 == 1, c.value < 0) << c.value;
            ASSERT_EQ(Scramble::GetIntFromString(text), c.value) << text;
        }
    }
}

TEST(Scramble, TwoEncodingsOfOneNumberAlmostAlwaysDiffer) {
    engine::Random::Seed(2);
    int same = 0;
    // A plus sign has 34 even positions below 68 and each digit 7 characters, so 123 has 34 * 7 *
    // 7 * 7 = 11662 texts. With evenly spread draws, even one match in 200 pairs is unlikely.
    for (int i = 0; i < 200; ++i) same += Scramble::GetStringFromInt(123) == Scramble::GetStringFromInt(123);
    EXPECT_LT(same, 3);
}

TEST(Scramble, SameSeedGivesSameTexts) {
    engine::Random::Seed(42);
    const std::string a = Scramble::GetStringFromInt(98765) + Scramble::GetCharFromList(3);
    // Seeding again restarts the draws, so both lines use the same sequence from its beginning.
    engine::Random::Seed(42);
    const std::string b = Scramble::GetStringFromInt(98765) + Scramble::GetCharFromList(3);
    EXPECT_EQ(a, b);
}

TEST(Scramble, CharFromListStandsForItsDigitAndIsEmptyOutsideZeroToNine) {
    engine::Random::Seed(3);
    for (int d = 0; d <= 9; ++d) {
        std::set<char> seen;
        // 300 draws over seven rows make it all but impossible to miss one by chance.
        for (int i = 0; i < 300; ++i) {
            const std::string c = Scramble::GetCharFromList(d);
            ASSERT_EQ(c.size(), 1u);
            ASSERT_EQ(Scramble::GetIntFromListNegative(c[0]), d);
            seen.insert(c[0]);
        }
        EXPECT_EQ(seen.size(), 7u) << "all seven rows are drawn for digit " << d;
    }
    EXPECT_EQ(Scramble::GetCharFromList(10), "");
    EXPECT_EQ(Scramble::GetCharFromList(-1), "");
    // -1 marks a character outside the alphabet; 0 would be taken for a digit.
    EXPECT_EQ(Scramble::GetIntFromListNegative(' '), -1);
    EXPECT_EQ(Scramble::GetIntFromListNegative('|'), -1);
    EXPECT_EQ(Scramble::GetIntFromListNegative('\0'), -1);
}

struct DecodeCase {
    const char* what;
    std::string text;
    int expected;
};

TEST(Scramble, DecodingFollowsPositionsAndReadsDamageAsZero) {
    // Positions 0, 1, 12, 23 read as plus, 1, 2, 3, giving 123; 7, 5 read as minus, 5. Signs 68
    // and 69 are accepted here although encoding does not write them. At the limits the sign
    // decides: a last digit of 8 overflows after plus, but is exactly INT_MIN after minus. Forty
    // nines would overflow a 64-bit sum as well, so the range has to be checked while the digits
    // are added up.
    const DecodeCase cases[] = {
        {"empty", "", 0},
        {"one character", FromPositions({13}), 0},
        {"positive", FromPositions({0, 1, 12, 23}), 123},
        {"negative sign at odd position", FromPositions({7, 5}), -5},
        {"sign position 68 accepted", FromPositions({68, 4}), 4},
        {"sign position 69 accepted", FromPositions({69, 4}), -4},
        {"leading zeros accepted", FromPositions({2, 10, 20, 7}), 7},
        {"sign outside the alphabet", " " + FromPositions({1}), 0},
        {"digit outside the alphabet", FromPositions({0, 1}) + "|", 0},
        {"non-ASCII byte", FromPositions({0}) + "\xC3\xA9", 0},
        {"largest int", FromPositions({0, 2, 1, 4, 7, 4, 8, 3, 6, 4, 7}), INT_MAX},
        {"largest int + 1", FromPositions({0, 2, 1, 4, 7, 4, 8, 3, 6, 4, 8}), 0},
        {"smallest int", FromPositions({1, 2, 1, 4, 7, 4, 8, 3, 6, 4, 8}), INT_MIN},
        {"smallest int - 1", FromPositions({1, 2, 1, 4, 7, 4, 8, 3, 6, 4, 9}), 0},
        {"forty digits", FromPositions({0}) + std::string(40, Scramble::Alphabet[9]), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Scramble::GetIntFromString(c.text), c.expected) << c.what;
}

}  // namespace

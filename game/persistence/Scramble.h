#pragma once
// The scrambled number text that guards every number a player could edit by hand.
//
// A number is written as one sign character followed by one character per decimal digit.
// Only alphabet positions carry meaning: a digit character stands for (position % 10), the
// sign character means negative when its position is odd. Each character is drawn at random
// among the positions that fit, so the same number almost never gives the same text twice.
// Every random draw goes through engine::Random, so a seeded run is repeatable.
#include <string>
#include <string_view>

namespace SPP {

class Scramble {
public:
    // 70 distinct characters: the 52 ASCII letters, the 10 digits and 8 punctuation marks.
    // Stored texts depend on it: it must never change once released.
    static constexpr std::string_view Alphabet =
        "ci0HxEDp89GO*=X-R36NgILFqTwjePW_+YmnotMsfbB4?!l2d@K1rS5Ua7VyCZQzhkAuvJ";

    // A fresh scrambled text of `iNumber` (2 to 11 characters).
    static std::string GetStringFromInt(int iNumber);
    // The number a scrambled text stands for; 0 for any text it cannot read (too short, a
    // character outside the alphabet, or a magnitude beyond the 32-bit range).
    static int GetIntFromString(std::string_view st);
    // One random character standing for `number` (0 to 9); empty for any other value.
    static std::string GetCharFromList(int number);
    // The digit `chr` stands for, or -1 when it is not an alphabet character.
    static int GetIntFromListNegative(char chr);
    // Alphabet position of `chr`, or -1.
    static int PositionOf(char chr);
};

}  // namespace SPP

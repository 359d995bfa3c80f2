/*
 * Turns an int into text and back using only positions in the alphabet. Writing picks a random
 * sign character by parity, then one random character per decimal digit; reading takes each
 * position modulo 10, so the random choice drops out. For example, -42 may become "pq*": p is at
 * 7, odd, so negative; q at 24 gives 4; * at 12 gives 2.
 */
#include "game/persistence/Scramble.h"

#include <cstdint>
#include <limits>

#include "engine/Random.h"

namespace SPP {
namespace {
constexpr int kLength = static_cast<int>(Scramble::Alphabet.size());
static_assert(kLength == 70, "the scramble alphabet has 70 characters");
// Sign characters come in even/odd pairs; the last pair (68, 69) is never written.
constexpr int kSignPairs = (kLength - 2) / 2;
// Seven full rows of ten, so each digit has exactly seven characters; a partial row would be
// unreachable.
constexpr int kDigitRows = kLength / 10;
}  // namespace

int Scramble::PositionOf(char chr) {
    const auto pos = Alphabet.find(chr);
    return pos == std::string_view::npos ? -1 : static_cast<int>(pos);
}

std::string Scramble::GetCharFromList(int number) {
    if (number < 0 || number > 9) return {};
    // The upper bound must be excluded: row 7 would index past the alphabet's end.
    const int row = engine::Random::Range(0, kDigitRows);
    // NOLINTNEXTLINE(bugprone-misplaced-widening-cast): below 10 * kDigitRows
    return std::string(1, Alphabet[static_cast<std::size_t>(number + 10 * row)]);
}

int Scramble::GetIntFromListNegative(char chr) {
    const int pos = PositionOf(chr);
    return pos < 0 ? -1 : pos % 10;
}

std::string Scramble::GetStringFromInt(int iNumber) {
    const int r = engine::Random::Range(0, kSignPairs);
    const int signPos = 2 * r + (iNumber < 0 ? 1 : 0);
    std::string out(1, Alphabet[static_cast<std::size_t>(signPos)]);
    // Through 64 bits so the smallest int has a magnitude too.
    const std::int64_t magnitude = iNumber < 0 ? -static_cast<std::int64_t>(iNumber) : iNumber;
    for (const char digit : std::to_string(magnitude)) out += GetCharFromList(digit - '0');
    return out;
}

int Scramble::GetIntFromString(std::string_view st) {
    // A sign needs at least one digit. Failure returns 0, which callers cannot tell from a stored
    // zero.
    if (st.size() < 2) return 0;
    const int signPos = PositionOf(st.front());
    if (signPos < 0) return 0;
    const bool negative = signPos % 2 == 1;
    // The negative limit is one larger, 2147483648, so the smallest int reads back.
    const std::int64_t limit =
        negative ? -static_cast<std::int64_t>(std::numeric_limits<int>::min()) : std::numeric_limits<int>::max();
    std::int64_t magnitude = 0;
    for (const char c : st.substr(1)) {
        const int digit = GetIntFromListNegative(c);
        if (digit < 0) return 0;
        magnitude = magnitude * 10 + digit;
        if (magnitude > limit) return 0;  // no writer makes such a text: unreadable
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}

}  // namespace SPP

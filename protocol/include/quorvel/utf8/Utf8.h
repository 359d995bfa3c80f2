#pragma once
// The one UTF-8 codec of the game, the server and the engine: reading and writing code
// points, checking and counting. No dependencies beyond the standard library, so every
// layer may use it.
#include <cstddef>
#include <string>
#include <string_view>

namespace quorvel::utf8 {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// Length of the well-formed sequence that starts at text[at] (1 to 4), with its code
// point in `cp`; 0 when the bytes there are malformed (a stray continuation, a bad lead,
// a truncated sequence, an overlong form, a surrogate or a value past U+10FFFF).
std::size_t DecodeOne(std::string_view text, std::size_t at, char32_t& cp);

// True when the bytes are well-formed UTF-8.
bool IsValid(std::string_view text);

// Code points, decoded leniently: every malformed piece becomes one U+FFFD (a bad lead
// byte each, a truncated sequence once for its bytes, an overlong or surrogate form once
// for the whole sequence), so outside text can always be shown.
std::u32string Decode(std::string_view text);

// Number of code points, counted as Decode counts them (for well-formed text: the code
// points; each malformed piece counts as one).
std::size_t CountCodePoints(std::string_view text);

// UTF-8 of the code points; a surrogate or a value past U+10FFFF is written as U+FFFD.
std::string Encode(std::u32string_view text);
void Append(std::string& out, char32_t cp);

// The well-formed code points of `text` with every malformed byte dropped.
std::string DropMalformed(std::string_view text);

// Where the last code point of well-formed text begins (0 for empty text).
std::size_t LastCodePointStart(std::string_view text);

}  // namespace quorvel::utf8

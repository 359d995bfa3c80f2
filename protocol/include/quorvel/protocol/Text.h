#pragma once
// Small text helpers with the exact semantics both ends of the wire rely on.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::protocol {

// Trims ASCII white space (space, tab, CR, LF, VT, FF) at both ends.
std::string_view TrimWhite(std::string_view text);

// Splits at every occurrence of the separator; never drops empty parts.
std::vector<std::string> Split(std::string_view text, char separator);

// Lenient integer reading as the game's readers use it: white space around the
// number is allowed, an optional sign, then decimal digits; the value must fit
// in 32 bits. Anything else is "not an integer".
std::optional<std::int32_t> ParseInt32(std::string_view text);

// Strict decimal reading for values that come from outside: digits only, no sign,
// no blanks, at most 18 digits.
std::optional<std::uint64_t> ParseDecimalDigits(std::string_view text);

// True when the bytes are well-formed UTF-8 (no overlongs, no surrogates, <= U+10FFFF).
bool IsValidUtf8(std::string_view text);

// Number of code points of well-formed UTF-8 text.
std::size_t Utf8Length(std::string_view text);

}  // namespace quorvel::protocol

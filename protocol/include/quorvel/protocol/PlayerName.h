#pragma once
// Rules for a tournament name, shared by the name dialog and the server.
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::protocol {

inline constexpr std::size_t kNameMinLength = 3;   // code points, after trimming
inline constexpr std::size_t kNameMaxLength = 24;  // code points, after trimming

// True for a code point that may appear in a name: no control characters, no
// line or paragraph separators, no byte-order mark, no bidi overrides.
bool IsPrintableCodePoint(char32_t cp);

// The trimmed name when it is valid UTF-8, printable and 3..24 code points long.
std::optional<std::string> NormalizePlayerName(std::string_view name);

}  // namespace quorvel::protocol

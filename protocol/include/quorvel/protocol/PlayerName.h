#pragma once
// Rules for a tournament name, shared by the name dialog and the server (the
// server is the authority).
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::protocol {

inline constexpr std::size_t kNameMinLength = 3;   // visible characters, after trimming
inline constexpr std::size_t kNameMaxLength = 24;  // code points, after NFC and trimming

// True for a code point that may appear in a name: no control characters, no
// line or paragraph separators, no byte-order mark, no bidi overrides.
bool IsPrintableCodePoint(char32_t cp);

// The name as stored and shown, or nullopt when it is refused. It must be valid
// UTF-8; it is put in NFC and trimmed of white space at both ends, must then be at
// most 24 code points long and hold at least 3 visible characters (grapheme
// clusters that begin with neither white space, nor a combining mark, nor a letter
// or symbol drawn as a blank such as U+2800). Names with characters that draw as
// nothing or change the text's direction are refused: default-ignorable code
// points (zero-width spaces, joiners, Hangul fillers, variation selectors), bidi
// marks and controls, other format characters, unassigned and private-use code
// points. The Unicode properties, NFC and clusters come from ICU; where the
// platform has no ICU (the browser build) the byte, control and length checks, the
// default-ignorable code points and the visible count (in code points) apply, and
// the server decides the rest.
std::optional<std::string> NormalizePlayerName(std::string_view name);

// True when NormalizePlayerName applies the whole rule (built with ICU).
bool PlayerNameRuleIsComplete();

}  // namespace quorvel::protocol

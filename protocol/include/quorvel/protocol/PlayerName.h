#pragma once
// The rule for a tournament name, one for the name dialog of the window and of the
// browser and for the server (the server is the authority).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::protocol {

class UnicodeFacts;

// Lengths in code points, counted after NFC and trimming.
inline constexpr std::size_t kNameMinLength = 3;         // what the exchange posts and the server keeps
inline constexpr std::size_t kEnteredNameMinLength = 4;  // what the name dialog stores
inline constexpr std::size_t kNameMaxLength = 24;

// True for a code point that may appear in a name: no control characters, no
// line or paragraph separators, no byte-order mark, no bidi overrides, no noncharacters.
bool IsPrintableCodePoint(char32_t cp);

enum class NameProblem {
    kNone,
    kShort,       // fewer code points than the minimum (a name of only white space too)
    kLong,        // more than kNameMaxLength code points
    kCharacters,  // broken UTF-8, a refused code point, or nothing that is seen
};

struct NameCheck {
    std::optional<std::string> name;  // the name as stored and shown, when accepted
    NameProblem problem = NameProblem::kNone;
};

// The name is read as UTF-8, put in NFC and trimmed of white space of every kind at
// both ends; it is then accepted with at least `minLength` and at most 24 code points,
// none of them refused, and one or more that is seen. Refused: default-ignorable code
// points (zero-width spaces, joiners, fillers, variation selectors), bidi marks and
// controls, other format characters, controls, unassigned and private-use code points.
// Not seen: white space, combining marks, and the letters and symbols drawn as a blank
// (U+2800 and the like). Where a name breaks several rules the characters are named
// first, then the length.
NameCheck CheckPlayerName(std::string_view name, std::size_t minLength = kNameMinLength);
// The same rule over the given Unicode data (tests run it over both).
NameCheck CheckPlayerName(const UnicodeFacts& facts, std::string_view name, std::size_t minLength = kNameMinLength);

// CheckPlayerName with the server's minimum: the stored name, or nullopt when refused.
std::optional<std::string> NormalizePlayerName(std::string_view name);

// True when the rule reads its Unicode data from ICU (the native programs); the browser
// build reads tables generated from ICU's data when it was built.
bool PlayerNameRuleUsesIcu();

}  // namespace quorvel::protocol

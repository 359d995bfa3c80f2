#include "quorvel/protocol/PlayerName.h"

#include <algorithm>

#include "quorvel/protocol/UnicodeFacts.h"
#include "quorvel/utf8/Utf8.h"

namespace quorvel::protocol {
namespace {

// Letters and symbols that are drawn as an empty space (a blank braille cell, a null
// notehead, the hieroglyph blanks). No Unicode property names them, so they are
// listed; a name may hold them, but they are not what makes it seen.
bool DrawsAsBlank(char32_t cp) { return cp == 0x2800 || cp == 0x1D159 || cp == 0x13441 || cp == 0x13442; }

std::u32string_view TrimmedOfWhiteSpace(const UnicodeFacts& facts, std::u32string_view text) {
    while (!text.empty() && facts.Classify(text.front()).whiteSpace) text.remove_prefix(1);
    while (!text.empty() && facts.Classify(text.back()).whiteSpace) text.remove_suffix(1);
    return text;
}

// Printable ASCII, the common case on the server's hot path: NFC leaves it as it is,
// none of it is refused, the space is its only white space and nothing is a mark.
std::optional<NameCheck> CheckPrintableAscii(std::string_view name, std::size_t minLength) {
    if (!std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c <= 0x7E; })) return std::nullopt;
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    if (name.size() > kNameMaxLength) return NameCheck{std::nullopt, NameProblem::kLong};
    if (name.size() < minLength) return NameCheck{std::nullopt, NameProblem::kShort};
    return NameCheck{std::string(name), NameProblem::kNone};
}

}  // namespace

bool IsPrintableCodePoint(char32_t cp) {
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) return false;                           // C0, DEL, C1 controls
    if (cp == 0x2028 || cp == 0x2029 || cp == 0xFEFF) return false;                      // separators, BOM
    if ((cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069)) return false;  // bidi overrides
    if ((cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFE) == 0xFFFE) return false;         // noncharacters
    if (cp >= 0xFFF9 && cp <= 0xFFFB) return false;                                      // interlinear annotation
    return true;
}

NameCheck CheckPlayerName(const UnicodeFacts& facts, std::string_view name, std::size_t minLength) {
    if (std::optional<NameCheck> ascii = CheckPrintableAscii(name, minLength)) return std::move(*ascii);
    if (!utf8::IsValid(name)) return {std::nullopt, NameProblem::kCharacters};
    const std::u32string normalized = facts.Nfc(utf8::Decode(name));
    const std::u32string_view trimmed = TrimmedOfWhiteSpace(facts, normalized);
    const bool refused = std::any_of(trimmed.begin(), trimmed.end(), [&facts](char32_t cp) {
        return !IsPrintableCodePoint(cp) || facts.Classify(cp).refused;
    });
    if (refused) return {std::nullopt, NameProblem::kCharacters};
    if (trimmed.size() > kNameMaxLength) return {std::nullopt, NameProblem::kLong};
    if (trimmed.size() < minLength) return {std::nullopt, NameProblem::kShort};
    const bool seen = std::any_of(trimmed.begin(), trimmed.end(), [&facts](char32_t cp) {
        const CodePointClass c = facts.Classify(cp);
        return !c.whiteSpace && !c.mark && !DrawsAsBlank(cp);
    });
    if (!seen) return {std::nullopt, NameProblem::kCharacters};
    return {utf8::Encode(trimmed), NameProblem::kNone};
}

NameCheck CheckPlayerName(std::string_view name, std::size_t minLength) {
    return CheckPlayerName(BuildUnicodeFacts(), name, minLength);
}

std::optional<std::string> NormalizePlayerName(std::string_view name) { return CheckPlayerName(name).name; }

bool PlayerNameRuleUsesIcu() { return IcuUnicodeFacts() != nullptr; }

}  // namespace quorvel::protocol

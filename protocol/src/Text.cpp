/*
 * Small text helpers for the protocol code: trimming, splitting, strict number parsing and UTF-8
 * checks handed on to the utf8 functions. The number parsers report bad input as an empty
 * optional, so a caller can tell it from a real zero.
 */
#include "quorvel/protocol/Text.h"

#include <limits>

#include "quorvel/utf8/Utf8.h"

namespace quorvel::protocol {
namespace {

bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

}  // namespace

std::string_view TrimWhite(std::string_view text) {
    while (!text.empty() && IsWhite(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsWhite(text.back())) text.remove_suffix(1);
    return text;
}

// Empty parts are kept, so n separators give n + 1 parts: "a||b" gives "a", "", "b", and an empty
// text gives one empty part.
std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.emplace_back(text.substr(start));
            return parts;
        }
        parts.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::optional<std::int32_t> ParseInt32(std::string_view text) {
    text = TrimWhite(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // Checked after each digit, so value cannot overflow 64 bits however long the text is. The
        // limit is one past the int32 maximum to let 2147483648 through for "-2147483648"; without
        // the minus sign the range check below refuses it.
        if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

std::optional<std::uint64_t> ParseDecimalDigits(std::string_view text) {
    // Eighteen digits stay below 10^18, so the loop needs no overflow check. Unlike ParseInt32, no
    // sign or surrounding white space is accepted.
    if (text.empty() || text.size() > 18) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value;
}

bool IsValidUtf8(std::string_view text) { return utf8::IsValid(text); }

std::size_t Utf8Length(std::string_view text) { return utf8::CountCodePoints(text); }

}  // namespace quorvel::protocol

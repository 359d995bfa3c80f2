/*
 * Converts between UTF-8 and code points with two levels of strictness built on the same helpers.
 * DecodeOne is strict and returns 0 for anything malformed; IsValid and DropMalformed are built on
 * it. DecodeLenient puts the replacement character in place of bad bytes and drives Decode and
 * CountCodePoints, so the count equals the length of the decoded text. Append and Encode go the
 * other way.
 */
#include "quorvel/utf8/Utf8.h"

namespace quorvel::utf8 {
namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Length of the sequence that `lead` starts and the bits it carries; 0 for a byte that
// cannot start one (a continuation, C0 and C1 whose forms are always overlong, F5 to FF).
std::size_t SequenceLength(unsigned char lead, char32_t& bits) {
    if (lead < 0x80) {
        bits = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        bits = lead & 0x1F;
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        bits = lead & 0x0F;
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        bits = lead & 0x07;
        return 4;
    }
    return 0;
}

// The continuation bytes after the lead that are there, up to `length`.
std::size_t TakeContinuations(std::string_view text, std::size_t at, std::size_t length, char32_t& cp) {
    // Starts at 1 because the lead byte is already in cp. Each further byte adds six bits: E2 82
    // AC goes from 0x2 to 0x82 to 0x20AC.
    std::size_t taken = 1;
    for (; taken < length && at + taken < text.size(); ++taken) {
        const auto next = static_cast<unsigned char>(text[at + taken]);
        // The byte that breaks the sequence is not consumed, so it can still start the next one.
        if (!IsContinuation(next)) break;
        cp = (cp << 6) | (next & 0x3F);
    }
    return taken;
}

bool IsOutOfRange(char32_t cp, std::size_t length) {
    // Two-byte forms need no test, since SequenceLength accepts no lead below C2 there. The upper
    // limit is needed because lead F4 can reach 0x13FFFF.
    const bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
    return overlong || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF;
}

// One lenient step of Decode: the bytes it consumes and the code point it yields.
std::size_t DecodeLenient(std::string_view text, std::size_t at, char32_t& cp) {
    const std::size_t length = SequenceLength(static_cast<unsigned char>(text[at]), cp);
    if (length == 0) {
        cp = kReplacementChar;
        return 1;
    }
    const std::size_t taken = TakeContinuations(text, at, length, cp);
    // A truncated sequence gives one replacement character for all the bytes taken: E2 82 41
    // decodes to U+FFFD and then 'A'. At least one byte is consumed in each case, so the loops of
    // the callers move on.
    if (taken < length || IsOutOfRange(cp, length)) cp = kReplacementChar;
    return taken;
}

}  // namespace

// Returns 0 both at the end of the text and for a malformed sequence. cp may have been overwritten
// by then, so use it only when the result is not 0.
std::size_t DecodeOne(std::string_view text, std::size_t at, char32_t& cp) {
    if (at >= text.size()) return 0;
    const std::size_t length = SequenceLength(static_cast<unsigned char>(text[at]), cp);
    if (length == 0) return 0;
    if (TakeContinuations(text, at, length, cp) < length || IsOutOfRange(cp, length)) return 0;
    return length;
}

bool IsValid(std::string_view text) {
    char32_t cp = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = DecodeOne(text, i, cp);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::u32string Decode(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    char32_t cp = 0;
    for (std::size_t i = 0; i < text.size();) {
        i += DecodeLenient(text, i, cp);
        out.push_back(cp);
    }
    return out;
}

std::size_t CountCodePoints(std::string_view text) {
    std::size_t count = 0;
    char32_t cp = 0;
    for (std::size_t i = 0; i < text.size(); ++count) i += DecodeLenient(text, i, cp);
    return count;
}

void Append(std::string& out, char32_t cp) {
    // Surrogates and values past U+10FFFF have no valid encoding, so the replacement character is
    // written for them.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementChar;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string Encode(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char32_t cp : text) Append(out, cp);
    return out;
}

std::string DropMalformed(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    char32_t cp = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = DecodeOne(text, i, cp);
        if (length == 0) {
            // Advances a single byte and tries again, so a good character right after a broken
            // sequence is kept: of E2 82 41, the 41 remains.
            ++i;
            continue;
        }
        out.append(text, i, length);
        i += length;
    }
    return out;
}

// Steps back over continuation bytes to the lead, so the euro sign in "a€" (4 bytes) is found at
// 1. An empty text also gives 0, so callers that care must test for it first. The bytes are not
// validated.
std::size_t LastCodePointStart(std::string_view text) {
    if (text.empty()) return 0;
    std::size_t at = text.size() - 1;
    while (at > 0 && IsContinuation(static_cast<unsigned char>(text[at]))) --at;
    return at;
}

}  // namespace quorvel::utf8

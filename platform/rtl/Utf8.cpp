/*
 * Converts between UTF-8 bytes and code points by hand. Decoding takes the sequence length and
 * first payload bits from the lead byte, shifts in six bits per continuation byte, then rejects
 * values the format forbids. Encoding picks one to four bytes from the size of the value. Neither
 * direction keeps state, and both turn bad input into kReplacementChar, so malformed text does not
 * survive a round trip byte for byte.
 */
#include "platform/rtl/Utf8.h"

namespace rtl {

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Length of the sequence that `lead` starts and the bits it carries; 0 for a byte that
// cannot start one.
int SequenceLength(unsigned char lead, char32_t& bits) {
    if (lead < 0x80) {
        bits = lead;
        return 1;
    }
    // C0 and C1 could begin nothing but overlong two-byte forms, so they are refused here; that is
    // why DecodeUtf8 tests for overlong forms at lengths 3 and 4 alone.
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

}  // namespace

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        char32_t cp = 0;
        const int length = SequenceLength(lead, cp);
        if (length == 0) {
            out.push_back(kReplacementChar);
            ++i;
            continue;
        }
        int taken = 1;
        for (; taken < length; ++taken) {
            if (i + taken >= text.size()) break;
            const auto next = static_cast<unsigned char>(text[i + taken]);
            if (!IsContinuation(next)) break;
            // For E2 82 AC the lead leaves 2, the next byte makes it 0x82 and the last one 0x20AC.
            cp = (cp << 6) | (next & 0x3F);
        }
        if (taken < length) {
            // A truncated sequence: one replacement for its bytes, resume at the intruder.
            out.push_back(kReplacementChar);
            // taken is at least 1, so the loop advances; E2 82 41 gives one replacement, then 'A'.
            i += taken;
            continue;
        }
        const bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
        const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
        out.push_back(overlong || surrogate || cp > 0x10FFFF ? kReplacementChar : cp);
        i += length;
    }
    return out;
}

std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text) {
        // This test comes first because the three-byte branch would otherwise encode a surrogate,
        // and the last branch a value beyond 0x10FFFF.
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
    return out;
}

}  // namespace rtl

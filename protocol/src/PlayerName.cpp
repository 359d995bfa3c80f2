#include "quorvel/protocol/PlayerName.h"

#include <algorithm>
#include <iterator>

#include "quorvel/protocol/Text.h"

// Set by the build: 1 where ICU is there (every native build), 0 in the browser.
#ifndef QUORVEL_HAVE_ICU
#define QUORVEL_HAVE_ICU 0
#endif

#if QUORVEL_HAVE_ICU
#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <memory>
#endif

namespace quorvel::protocol {
namespace {

#if !QUORVEL_HAVE_ICU
// Decodes well-formed UTF-8 (checked by the caller) one code point at a time.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    std::size_t len = 1;
    char32_t cp = b0;
    if (b0 >= 0xF0) {
        len = 4, cp = b0 & 0x07;
    } else if (b0 >= 0xE0) {
        len = 3, cp = b0 & 0x0F;
    } else if (b0 >= 0xC0) {
        len = 2, cp = b0 & 0x1F;
    }
    for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    i += len;
    return cp;
}
#endif

// Letters and symbols that are drawn as an empty space (a blank braille cell, a null
// notehead, the hieroglyph blanks). No Unicode property names them, so they are
// listed; a name may hold them, but they do not count as visible.
bool DrawsAsBlank(char32_t cp) { return cp == 0x2800 || cp == 0x1D159 || cp == 0x13441 || cp == 0x13442; }

#if !QUORVEL_HAVE_ICU
// Without ICU (the browser build) the Unicode properties the rule needs are these
// short, fixed lists: Default_Ignorable_Code_Point and White_Space.
bool IsDefaultIgnorable(char32_t cp) {
    struct Range {
        char32_t first, last;
    };
    static constexpr Range kIgnorable[] = {
        {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x061C, 0x061C}, {0x115F, 0x1160}, {0x17B4, 0x17B5},
        {0x180B, 0x180F},   {0x200B, 0x200F},   {0x202A, 0x202E}, {0x2060, 0x206F}, {0x3164, 0x3164},
        {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0}, {0xFFF0, 0xFFF8}, {0x1BCA0, 0x1BCA3},
        {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
    };
    return std::any_of(std::begin(kIgnorable), std::end(kIgnorable),
                       [cp](const Range& r) { return cp >= r.first && cp <= r.last; });
}

bool IsWhiteSpace(char32_t cp) {
    return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F ||
           cp == 0x3000;
}
#endif

// Printable ASCII: NFC leaves it as it is, each character is a cluster of its own,
// and only the space is not visible.
std::optional<std::string> AsciiName(std::string_view trimmed) {
    const auto visible =
        static_cast<std::size_t>(std::count_if(trimmed.begin(), trimmed.end(), [](char c) { return c != ' '; }));
    if (visible < kNameMinLength || trimmed.size() > kNameMaxLength) return std::nullopt;
    return std::string(trimmed);
}

bool IsPrintableAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

#if QUORVEL_HAVE_ICU

// A code point that never belongs in a name: it draws as nothing, is not assigned
// yet, means something private, or changes how the text around it is laid out.
bool IsRefused(UChar32 c) {
    if (!IsPrintableCodePoint(static_cast<char32_t>(c))) return true;
    if (u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) || u_hasBinaryProperty(c, UCHAR_BIDI_CONTROL)) {
        return true;
    }
    switch (u_charType(c)) {
        case U_UNASSIGNED:
        case U_PRIVATE_USE_CHAR:
        case U_SURROGATE:
        case U_CONTROL_CHAR:
        case U_FORMAT_CHAR:
        case U_LINE_SEPARATOR:
        case U_PARAGRAPH_SEPARATOR: return true;
        default: return false;
    }
}

bool IsMark(UChar32 c) {
    const auto type = u_charType(c);
    return type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_COMBINING_SPACING_MARK;
}

std::optional<std::string> UnicodeName(std::string_view name) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return std::nullopt;
    const icu::UnicodeString text = nfc->normalize(
        icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), static_cast<int32_t>(name.size()))), status);
    if (U_FAILURE(status)) return std::nullopt;

    // Trimmed of every kind of white space (no-break and ideographic spaces too).
    int32_t begin = 0;
    int32_t end = text.length();
    while (begin < end && u_isUWhiteSpace(text.char32At(begin))) begin = text.moveIndex32(begin, 1);
    while (end > begin) {
        const int32_t last = text.moveIndex32(end, -1);
        if (!u_isUWhiteSpace(text.char32At(last))) break;
        end = last;
    }
    const icu::UnicodeString trimmed(text, begin, end - begin);
    if (trimmed.countChar32() > static_cast<int32_t>(kNameMaxLength)) return std::nullopt;
    for (int32_t i = 0; i < trimmed.length(); i = trimmed.moveIndex32(i, 1)) {
        if (IsRefused(trimmed.char32At(i))) return std::nullopt;
    }

    // Visible characters: grapheme clusters that start with neither white space nor
    // a combining mark (a mark at the start of a cluster has nothing to sit on).
    std::unique_ptr<icu::BreakIterator> clusters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) return std::nullopt;
    clusters->setText(trimmed);
    std::size_t visible = 0;
    for (int32_t at = clusters->first(); at != icu::BreakIterator::DONE && at < trimmed.length();
         at = clusters->next()) {
        const UChar32 first = trimmed.char32At(at);
        if (!u_isUWhiteSpace(first) && !IsMark(first) && !DrawsAsBlank(static_cast<char32_t>(first))) ++visible;
    }
    if (visible < kNameMinLength) return std::nullopt;
    std::string out;
    trimmed.toUTF8String(out);
    return out;
}

#endif

}  // namespace

bool IsPrintableCodePoint(char32_t cp) {
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) return false;                           // C0, DEL, C1 controls
    if (cp == 0x2028 || cp == 0x2029 || cp == 0xFEFF) return false;                      // separators, BOM
    if ((cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069)) return false;  // bidi overrides
    if ((cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFE) == 0xFFFE) return false;         // noncharacters
    if (cp >= 0xFFF9 && cp <= 0xFFFB) return false;                                      // interlinear annotation
    return true;
}

bool PlayerNameRuleIsComplete() { return QUORVEL_HAVE_ICU != 0; }

std::optional<std::string> NormalizePlayerName(std::string_view name) {
    if (!IsValidUtf8(name)) return std::nullopt;
    const std::string_view trimmed = TrimWhite(name);
    if (IsPrintableAscii(trimmed)) return AsciiName(trimmed);
#if QUORVEL_HAVE_ICU
    return UnicodeName(trimmed);
#else
    // Code points stand in for characters here (combining marks count as visible).
    if (Utf8Length(trimmed) > kNameMaxLength) return std::nullopt;
    std::size_t visible = 0;
    for (std::size_t i = 0; i < trimmed.size();) {
        const char32_t cp = NextCodePoint(trimmed, i);
        if (!IsPrintableCodePoint(cp) || IsDefaultIgnorable(cp)) return std::nullopt;
        if (!IsWhiteSpace(cp) && !DrawsAsBlank(cp)) ++visible;
    }
    if (visible < kNameMinLength) return std::nullopt;
    return std::string(trimmed);
#endif
}

}  // namespace quorvel::protocol

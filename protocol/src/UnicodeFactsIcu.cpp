// The name rule's Unicode data straight from ICU (Debian's libicu), for the programs
// that link it: the window, the runner and the server.
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "quorvel/protocol/UnicodeFacts.h"

namespace quorvel::protocol {
namespace {

class IcuFacts final : public UnicodeFacts {
public:
    CodePointClass Classify(char32_t cp) const override {
        const auto c = static_cast<UChar32>(cp);
        CodePointClass out;
        out.whiteSpace = u_isUWhiteSpace(c) != 0;
        // White space is judged separately from the category, so one code point can have both
        // flags: the line separator U+2028 is white space and refused.
        switch (u_charType(c)) {
            case U_UNASSIGNED:
            case U_PRIVATE_USE_CHAR:
            case U_SURROGATE:
            case U_CONTROL_CHAR:
            case U_FORMAT_CHAR:
            case U_LINE_SEPARATOR:
            case U_PARAGRAPH_SEPARATOR: out.refused = true; break;
            case U_NON_SPACING_MARK:
            case U_ENCLOSING_MARK:
            case U_COMBINING_SPACING_MARK: out.mark = true; break;
            default: break;
        }
        // Catches code points whose category alone would let them through. The Hangul filler
        // U+3164 is a letter by category but default ignorable, and U+034F ends up both a mark and
        // refused.
        out.refused = out.refused || u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) ||
                      u_hasBinaryProperty(c, UCHAR_BIDI_CONTROL);
        return out;
    }

    // If ICU reports a failure, the text is returned as it came, not normalized, and the caller
    // gets no sign of it.
    std::u32string Nfc(std::u32string_view text) const override {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
        if (U_FAILURE(status)) return std::u32string(text);
        icu::UnicodeString in;
        for (const char32_t cp : text) in.append(static_cast<UChar32>(cp));
        const icu::UnicodeString out = nfc->normalize(in, status);
        if (U_FAILURE(status)) return std::u32string(text);
        std::u32string result;
        result.reserve(static_cast<std::size_t>(out.length()));
        // The ICU string holds UTF-16 units, and a code point above U+FFFF takes two. moveIndex32
        // steps over both, where a plain ++i would read such a code point twice. For the same
        // reason length() is an upper bound for the reserve above.
        for (int32_t i = 0; i < out.length(); i = out.moveIndex32(i, 1))
            result.push_back(static_cast<char32_t>(out.char32At(i)));
        return result;
    }
};

}  // namespace

const UnicodeFacts* IcuUnicodeFacts() {
    // Built on first use, which the language makes safe between threads, and kept until the
    // program exits, so callers may hold on to the pointer.
    static const IcuFacts facts;
    return &facts;
}

const UnicodeFacts& BuildUnicodeFacts() { return *IcuUnicodeFacts(); }

}  // namespace quorvel::protocol

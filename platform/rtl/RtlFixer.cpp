#include "platform/rtl/RtlFixer.h"

#include <fribidi.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "platform/rtl/Utf8.h"

namespace rtl {

namespace {

// FriBidi leaves this filler where two letters became one ligature (lam-alef); a plain
// renderer would draw it as a box.
constexpr char32_t kLigatureFill = 0xFEFF;

bool IsRightToLeftLetter(char32_t c) {
    const FriBidiCharType type = fribidi_get_bidi_type(static_cast<FriBidiChar>(c));
    return type == FRIBIDI_TYPE_AL || type == FRIBIDI_TYPE_RTL;
}

bool IsMark(char32_t c) { return fribidi_get_bidi_type(static_cast<FriBidiChar>(c)) == FRIBIDI_TYPE_NSM; }

// FriBidi leaves a letter's vowel marks after it in the visual string. The Arabic marks
// of the fonts have no advance and are drawn to the right of the pen, so a renderer that
// does not position marks by the font's anchors draws them over the next letter to the
// right, and those of a word's first letter (its rightmost) beside the word. Put before
// their letter, they are drawn over it.
void PutMarksBeforeRightToLeftLetters(std::u32string& visual) {
    for (std::size_t i = 0; i < visual.size(); ++i) {
        if (!IsRightToLeftLetter(visual[i])) continue;
        std::size_t end = i + 1;
        while (end < visual.size() && IsMark(visual[end])) ++end;
        if (end == i + 1) continue;
        std::rotate(visual.begin() + static_cast<std::ptrdiff_t>(i),
                    visual.begin() + static_cast<std::ptrdiff_t>(i + 1),
                    visual.begin() + static_cast<std::ptrdiff_t>(end));
        i = end - 1;
    }
}

std::u32string FixLine(std::u32string_view line) {
    if (line.empty() || line.size() > static_cast<std::size_t>(std::numeric_limits<FriBidiStrIndex>::max()))
        return std::u32string(line);
    std::vector<FriBidiChar> logical(line.begin(), line.end());
    std::vector<FriBidiChar> visual(logical.size() + 1, 0);
    FriBidiParType base = FRIBIDI_PAR_ON;  // the first strong letter decides
    const auto length = static_cast<FriBidiStrIndex>(logical.size());
    if (fribidi_log2vis(logical.data(), length, &base, visual.data(), nullptr, nullptr, nullptr) == 0)
        return std::u32string(line);
    std::u32string out;
    out.reserve(line.size());
    for (FriBidiStrIndex i = 0; i < length; ++i)
        if (visual[i] != kLigatureFill) out.push_back(static_cast<char32_t>(visual[i]));
    PutMarksBeforeRightToLeftLetters(out);
    return out;
}

}  // namespace

std::string RtlFixer::Fix(std::string_view text) {
    const std::u32string logical = DecodeUtf8(text);
    std::u32string out;
    out.reserve(logical.size());
    std::size_t start = 0;
    while (start <= logical.size()) {
        std::size_t end = logical.find(U'\n', start);
        if (end == std::u32string::npos) end = logical.size();
        std::size_t lineEnd = end;
        // The carriage return stays out of reordering, which could move it to the other end of the
        // line. For "a\r\nb" the first line passed on is "a", then "\r" and "\n" are appended. The
        // start test protects empty lines.
        if (lineEnd > start && logical[lineEnd - 1] == U'\r') --lineEnd;  // keep CR LF as is
        out += FixLine(std::u32string_view(logical).substr(start, lineEnd - start));
        out.append(logical, lineEnd, end - lineEnd);
        // Only a line feed that was found is written back. "ab\n" gives "ab", the line feed, then
        // an empty last line that stops here, so no second one is added.
        if (end == logical.size()) break;
        out.push_back(U'\n');
        start = end + 1;
    }
    return EncodeUtf8(out);
}

}  // namespace rtl

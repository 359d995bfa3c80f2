/*
 * Splits decoded text at line feeds, passes each line through FriBidi and joins the results again.
 * Working on code points rather than bytes lets the line search and the reordering use plain
 * indexes.
 */
#include "platform/rtl/RtlFixer.h"

#include <fribidi.h>

#include <limits>
#include <vector>

#include "platform/rtl/Utf8.h"

namespace rtl {

namespace {

// FriBidi leaves this filler where two letters became one ligature (lam-alef); a plain
// renderer would draw it as a box.
constexpr char32_t kLigatureFill = 0xFEFF;

std::u32string FixLine(std::u32string_view line) {
    // FriBidi counts with a signed index type, so a longer line is returned unchanged instead of
    // having its length overflow in the cast below.
    if (line.empty() || line.size() > static_cast<std::size_t>(std::numeric_limits<FriBidiStrIndex>::max()))
        return std::u32string(line);
    std::vector<FriBidiChar> logical(line.begin(), line.end());
    std::vector<FriBidiChar> visual(logical.size() + 1, 0);
    FriBidiParType base = FRIBIDI_PAR_ON;  // the first strong letter decides
    const auto length = static_cast<FriBidiStrIndex>(logical.size());
    // Zero means failure; the line is then shown in its original order rather than lost.
    if (fribidi_log2vis(logical.data(), length, &base, visual.data(), nullptr, nullptr, nullptr) == 0)
        return std::u32string(line);
    std::u32string out;
    out.reserve(line.size());
    // A lam-alef pair yields one ligature and one filler, so two input letters leave one code
    // point. A U+FEFF already in the text is dropped too.
    for (FriBidiStrIndex i = 0; i < length; ++i)
        if (visual[i] != kLigatureFill) out.push_back(static_cast<char32_t>(visual[i]));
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

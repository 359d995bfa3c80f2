/*
 * Breaks label text into lines and searches for the pixel size at which they fit a box. FitTextPx
 * walks down the sizes, TextFits judges each one, and WrapText lays the lines out anew for it,
 * since widths change with size. These three measure through the TextMeasure they are handed and
 * never read the installed pointer.
 */
#include "engine/ui/TextFit.h"

#include <algorithm>
#include <cmath>

#include "engine/Math.h"

namespace engine {
namespace {

TextMeasure* g_measure = nullptr;

std::vector<std::string> Words(const std::string& paragraph) {
    std::vector<std::string> words;
    // `<=` makes an empty paragraph yield one empty word, and doubled blanks yield empty words
    // that restore the gap when joined.
    for (size_t pos = 0; pos <= paragraph.size();) {
        size_t space = paragraph.find(' ', pos);
        if (space == std::string::npos) space = paragraph.size();
        words.push_back(paragraph.substr(pos, space - pos));
        pos = space + 1;
    }
    return words;
}

}  // namespace

int ReadableFloorPx(float pixelsPerUnit) {
    // Capped before the cast: converting a float beyond int's range is undefined.
    return static_cast<int>(std::ceil(std::min(kReadableFloor * kCanvasHeight * pixelsPerUnit, 1e6F)));
}

void SetTextMeasure(TextMeasure* measure) { g_measure = measure; }
TextMeasure* GetTextMeasure() { return g_measure; }

std::vector<std::string> WrapText(TextMeasure& measure, const std::string& font, int px, FontStyle style,
                                  const std::string& text, int maxWidth, bool rightToLeft) {
    std::vector<std::string> lines;
    size_t start = 0;
    // `<=` gives empty text one line, so the result is never empty; TextFits relies on this when
    // it subtracts 1 from the count.
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        if (nl == std::string::npos) nl = text.size();
        const std::string paragraph = text.substr(start, nl - start);
        start = nl + 1;
        if (maxWidth <= 0) {
            lines.push_back(paragraph);
            continue;
        }
        std::vector<std::string> words = Words(paragraph);
        // With room for two words, "c b a" becomes "b a", then "c".
        if (rightToLeft) std::reverse(words.begin(), words.end());
        std::vector<std::string> wrapped;
        std::string line;
        for (const std::string& word : words) {
            const std::string candidate = line.empty() ? word : rightToLeft ? word + " " + line : line + " " + word;
            // A word wider than the limit stays whole on its own line, which TextFits then
            // rejects.
            if (!line.empty() && measure.LineWidth(font, px, style, candidate) > maxWidth) {
                wrapped.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
        }
        wrapped.push_back(line);
        lines.insert(lines.end(), wrapped.begin(), wrapped.end());
    }
    return lines;
}

bool TextFits(TextMeasure& measure, const FitRequest& r, int px) {
    const std::vector<std::string> lines = WrapText(measure, r.font, px, r.style, r.text, r.boxWidth, r.rightToLeft);
    if (r.boxWidth > 0)
        for (const std::string& line : lines)
            if (measure.LineWidth(r.font, px, r.style, line) > r.boxWidth) return false;
    if (r.boxHeight > 0) {
        // A box is laid out for its lines' em heights: the first line counts its size,
        // each further one the font's line skip. The room above and below a single
        // line's letters is the box's margin, not a reason to shrink.
        const float skip = static_cast<float>(measure.LineSkip(r.font, px, r.style)) * r.lineSpacing;
        // At 30 px with a skip of 36, three lines need 30 + 2 * 36 = 102.
        const float total = static_cast<float>(px) + skip * static_cast<float>(lines.size() - 1);
        if (total > static_cast<float>(r.boxHeight)) return false;
    }
    return true;
}

int FitTextPx(TextMeasure& measure, const FitRequest& r) {
    const int floor = std::max(r.floorPx, 1);
    if (r.startPx <= floor || r.text.empty()) return r.startPx;
    for (int px = r.startPx; px > floor; --px)
        if (TextFits(measure, r, px)) return px;
    // Returned without being measured.
    return floor;
}

}  // namespace engine

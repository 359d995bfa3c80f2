#pragma once
// Fitting a label's text into its box. The backend that draws text installs a
// TextMeasure (fonts are the backend's business); without one nothing is fitted.
//
// A label starts at its own font size (what the language gave it) and, when its text
// would not fit the box at that size, steps down a pixel at a time until it does, but
// never below the readable floor: kReadableFloor of the screen's height in real pixels
// (15 px on a 960-pixel screen, 31 px on a 1920-pixel one). A label that starts below
// the floor keeps its size; one that does not fit even at the floor is drawn at the
// floor and wraps (or overflows) as before.
#include <string>
#include <vector>

#include "engine/DrawList.h"

namespace engine {

inline constexpr float kReadableFloor = 0.016f;

// The readable floor in the pixels of a text drawn at `pixelsPerUnit` real pixels per
// canvas unit (the canvas's scale, times the label's own scale where it is drawn scaled).
int ReadableFloorPx(float pixelsPerUnit);

class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    // Pixel width of one line drawn in `font` at `px` pixels, and the font's line skip at
    // that size, as the renderer gets them.
    virtual int LineWidth(const std::string& font, int px, FontStyle style, const std::string& line) = 0;
    virtual int LineSkip(const std::string& font, int px, FontStyle style) = 0;
};

// The installed measure (not owned), or nullptr.
void SetTextMeasure(TextMeasure* measure);
TextMeasure* GetTextMeasure();

// Breaks `text` into the lines the renderer draws: hand breaks first, then words
// (split at blanks) while they fit `maxWidth` pixels (0: no wrapping). Visual-order
// right-to-left text is filled from its right end.
std::vector<std::string> WrapText(TextMeasure& measure, const std::string& font, int px, FontStyle style,
                                  const std::string& text, int maxWidth, bool rightToLeft);

struct FitRequest {
    std::string text;
    std::string font;
    FontStyle style = FontStyle::Normal;
    float lineSpacing = 1;
    bool rightToLeft = false;
    int startPx = 0;    // the label's own size in real pixels
    int floorPx = 0;    // the smallest size it may shrink to
    int boxWidth = 0;   // real pixels; 0: no width limit
    int boxHeight = 0;  // real pixels; 0: no height limit
};

// Whether the text fits the box at `px`: every line within the width, and the lines
// (`px` for the first, the line skip times the spacing for each further one) within
// the height.
bool TextFits(TextMeasure& measure, const FitRequest& request, int px);
// The largest size from startPx down to max(floorPx, 1) at which the text fits; the
// floor when none does, startPx when it fits at once or starts at or below the floor.
int FitTextPx(TextMeasure& measure, const FitRequest& request);

}  // namespace engine

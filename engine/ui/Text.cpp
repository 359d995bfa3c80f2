#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/TextFit.h"

namespace engine {

void Text::Emit(DrawList& out) const {
    if (text.empty()) return;
    DrawCmd cmd;
    cmd.kind = DrawCmd::Kind::Text;
    TextCmd& t = cmd.text;
    CanvasBox(t.center, t.box, t.rotation);
    const Vec2 s = gameObject().lossyScale();
    t.text = text;
    t.font = font;
    t.size = shownFontSize() * s.y;
    t.style = fontStyle;
    t.lineSpacing = lineSpacing;
    t.color = color * tint;
    t.align = alignment;
    t.valign = verticalAlignment;
    t.outline = outlineColor;
    t.outlineWidth = outlineWidth * s.y;
    t.rightToLeft = rightToLeft;
    if (t.color.a <= 0.001f || t.size < 1) return;
    out.commands.push_back(std::move(cmd));
}

float Text::shownFontSize() const {
    TextMeasure* measure = GetTextMeasure();
    if (!shrinkToFit || measure == nullptr || text.empty() || fontSize <= 0) return fontSize;
    // Fitted in the label's own proportions, unscaled: a dialog that pops in (its scale
    // tweened) does not measure its words at every size it passes through.
    const Vec2 s = gameObject().lossyScale();
    const float aspect = s.y != 0 ? std::abs(s.x / s.y) : 1.0F;
    const float boxWidth = size.x * kPixelsPerUnit * aspect;
    const float boxHeight = size.y * kPixelsPerUnit;
    const float scale = Canvas::scaleFactor();
    // The floor is in the pixels the player sees: a label drawn scaled up may go lower
    // in its own size, one scaled down less far (none at all while a dialog pops in).
    const int floorPx = ReadableFloorPx(scale / std::max(std::abs(s.y), 1e-3F));
    if (fit_.measure == measure && fit_.floorPx == floorPx && fit_.text == text && fit_.font == font &&
        fit_.style == fontStyle && fit_.fontSize == fontSize && fit_.lineSpacing == lineSpacing &&
        fit_.boxWidth == boxWidth && fit_.boxHeight == boxHeight && fit_.scale == scale &&
        fit_.rightToLeft == rightToLeft)
        return fit_.shown;
    FitRequest request;
    request.text = text;
    request.font = font;
    request.style = fontStyle;
    request.lineSpacing = lineSpacing;
    request.rightToLeft = rightToLeft;
    request.startPx = std::max(1, static_cast<int>(std::lround(fontSize * scale)));
    request.floorPx = floorPx;
    request.boxWidth = std::max(0, static_cast<int>(boxWidth * scale));
    request.boxHeight = std::max(0, static_cast<int>(boxHeight * scale));
    const int px = FitTextPx(*measure, request);
    fit_ = Fit{text,        font,     fontStyle, fontSize,
               lineSpacing, boxWidth, boxHeight, scale,
               rightToLeft, floorPx,  measure,   px == request.startPx ? fontSize : static_cast<float>(px) / scale};
    return fit_.shown;
}

}  // namespace engine

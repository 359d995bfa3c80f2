#pragma once
// A text label. `size` is the layout box (world units); text wraps at its width.
#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }
    explicit Text(std::string value, float px = 30) : text(std::move(value)), fontSize(px) { raycastTarget = false; }

    std::string text;
    std::string font = "Fonts/en";
    float fontSize = 30;  // reference pixels
    FontStyle fontStyle = FontStyle::Normal;
    float lineSpacing = 1;
    TextAlign alignment = TextAlign::Center;
    TextVAlign verticalAlignment = TextVAlign::Middle;
    Color outlineColor = Color::Clear();
    float outlineWidth = 0;  // reference pixels
    // Set for visual-order right-to-left text (Arabic after the fixer): wrapping then
    // keeps the first words of the sentence on the first line.
    bool rightToLeft = false;
    // Shrinks the text (from fontSize, towards the readable floor of engine/ui/TextFit.h)
    // when it would not fit its box; off, the text is drawn at fontSize whatever it needs.
    bool shrinkToFit = true;

    void Emit(DrawList& out) const override;
    // The size the text is drawn at (reference pixels, before the object's scale):
    // fontSize, or less where it had to shrink to fit.
    float shownFontSize() const;

private:
    struct Fit {
        std::string text, font;
        FontStyle style = FontStyle::Normal;
        float fontSize = 0, lineSpacing = 0, boxWidth = 0, boxHeight = 0, scale = 0;
        bool rightToLeft = false;
        int floorPx = 0;
        const void* measure = nullptr;
        float shown = 0;
    };
    mutable Fit fit_;  // the last fit, kept while nothing it depends on changes
};

}  // namespace engine

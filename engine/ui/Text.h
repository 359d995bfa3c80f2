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

    void Emit(DrawList& out) const override;
};

}  // namespace engine

#pragma once
// What one frame draws, in reference-canvas pixels (1080 by 1920, origin top-left,
// y down). The core builds it from the object tree; a renderer only consumes it.
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

enum class FillMethod { Horizontal, Vertical, Radial360 };
enum class FontStyle { Normal, Bold, Italic, BoldItalic };
enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

struct SpriteCmd {
    std::string sprite;  // resource path; empty draws a plain rectangle
    Vec2 center;         // reference pixels
    Vec2 size;           // reference pixels, before rotation
    float rotation = 0;  // degrees, clockwise on screen
    Color color;
    float fill = 1;  // 0..1 fill amount
    FillMethod fillMethod = FillMethod::Horizontal;
    float slice = 0;       // 9-slice border in source pixels (0 = stretch)
    float sliceScale = 1;  // border size on screen relative to source pixels
    bool operator==(const SpriteCmd&) const = default;
};

struct TextCmd {
    std::string text;
    std::string font;  // resource path, e.g. "Fonts/en"
    float size = 30;   // reference pixels
    FontStyle style = FontStyle::Normal;
    float lineSpacing = 1;
    Color color;
    Vec2 center;  // box centre, reference pixels
    Vec2 box;     // reference pixels; text wraps at the box width
    float rotation = 0;
    TextAlign align = TextAlign::Center;
    TextVAlign valign = TextVAlign::Middle;
    Color outline = Color::Clear();
    float outlineWidth = 0;
    // The text is already in visual order for a right-to-left script: a wrapped line
    // takes its words from the right end first.
    bool rightToLeft = false;
    bool operator==(const TextCmd&) const = default;
};

struct DrawCmd {
    enum class Kind { Sprite, Text } kind = Kind::Sprite;
    SpriteCmd sprite;
    TextCmd text;
    bool operator==(const DrawCmd&) const = default;
};

struct DrawList {
    Color clear = Color::Hex(0x1b1f3a);
    std::vector<DrawCmd> commands;
    // Equal lists draw equal pictures: a frame equal to the one on screen need not be drawn.
    bool operator==(const DrawList&) const = default;
};

}  // namespace engine

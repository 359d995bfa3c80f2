/*
 * Copies the text's settings into one draw command, unless there is nothing visible to draw.
 */
#include "engine/ui/Text.h"

#include "engine/GameObject.h"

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
    // Font size and outline follow the vertical scale only, so stretching an object sideways
    // widens its box but not its letters.
    t.size = fontSize * s.y;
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

}  // namespace engine

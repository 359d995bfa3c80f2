/*
 * Turns an image's fields into one sprite command for the draw list.
 */
#include "engine/ui/Image.h"

namespace engine {

void Image::Emit(DrawList& out) const {
    DrawCmd cmd;
    cmd.kind = DrawCmd::Kind::Sprite;
    SpriteCmd& s = cmd.sprite;
    CanvasBox(s.center, s.size, s.rotation);
    s.sprite = sprite;
    s.color = color * tint;
    s.fill = fillAmount;
    s.fillMethod = fillMethod;
    s.slice = sliceBorder;
    s.sliceScale = sliceScale;
    // Nearly transparent or unfilled images add no command at all.
    if (s.color.a <= 0.001f || s.fill <= 0) return;
    out.commands.push_back(std::move(cmd));
}

}  // namespace engine

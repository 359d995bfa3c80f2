/*
 * Builds single overlay elements: both functions create a named object under the parent, set its
 * local position, attach an image or text component and return that component so the caller can
 * adjust it further.
 */
#include "platform/words/OverlayParts.h"

#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace platform {

engine::Image& AddOverlayImage(engine::GameObject& parent, const std::string& name, const std::string& sprite,
                               engine::Vec2 pos, engine::Vec2 size, engine::Color color, float slice) {
    engine::GameObject& o = engine::CreateObject(name, &parent);
    o.localPosition = pos;
    auto& img = o.AddComponent<engine::Image>(sprite, size);
    img.color = color;
    img.sliceBorder = slice;
    return img;
}

engine::Text& AddOverlayText(engine::GameObject& parent, const std::string& name, const std::string& value, float px,
                             engine::Vec2 pos, engine::Vec2 box, engine::Color color, bool bold,
                             engine::TextAlign align) {
    engine::GameObject& o = engine::CreateObject(name, &parent);
    o.localPosition = pos;
    auto& t = o.AddComponent<engine::Text>(value, px);
    t.size = box;
    t.color = color;
    t.alignment = align;
    // The style is written for bold alone, so other text keeps whatever style the component starts
    // with.
    if (bold) t.fontStyle = engine::FontStyle::Bold;
    return t;
}

}  // namespace platform

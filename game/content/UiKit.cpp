/*
 * Builds the gameplay screen's objects in layers: MakeNode creates and places an object, MakeImage
 * and MakeLabel add a component to it, and the button and word builders extend those. Each builder
 * returns the main component, from which the caller reaches the object through gameObject().
 */
#include "game/content/UiKit.h"

#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

#if __has_include("game/localisation/Word.h")
#include "game/localisation/Word.h"
// Decided at compile time by whether the header exists; MakeWord depends on it.
#define QUORVEL_HAS_WORD 1
#endif

namespace Content {

// Scales the palette's own alpha rather than replacing it: 0.8 with a scale of 0.5 gives 0.4.
engine::Color ToColor(const Rgba& c, float alphaScale) { return {c.r, c.g, c.b, c.a * alphaScale}; }

engine::Vec2 CanvasPoint(float x, float y) { return engine::CanvasToWorld({x, y}); }

engine::Vec2 PxSize(float w, float h) { return engine::Px(w, h); }

engine::GameObject& MakeNode(engine::GameObject& parent, const std::string& name, engine::Vec2 local) {
    engine::GameObject& o = engine::CreateObject(name, &parent);
    o.localPosition = local;
    return o;
}

engine::Image& MakeImage(engine::GameObject& parent, const std::string& name, const std::string& sprite,
                         engine::Vec2 local, engine::Vec2 size, engine::Color color, float slice) {
    engine::GameObject& o = MakeNode(parent, name, local);
    auto& img = o.AddComponent<engine::Image>(sprite, size);
    img.color = color;
    img.sliceBorder = slice;
    return img;
}

engine::Text& MakeLabel(engine::GameObject& parent, const std::string& name, const std::string& text,
                        engine::Vec2 local, engine::Vec2 box, float fontPx, engine::Color color,
                        engine::FontStyle style, engine::TextAlign align) {
    engine::GameObject& o = MakeNode(parent, name, local);
    auto& t = o.AddComponent<engine::Text>(text, fontPx);
    t.size = box;
    t.color = color;
    t.fontStyle = style;
    t.alignment = align;
    return t;
}

// The key goes in as the label's text before Word is added. In a build without Word, the label
// shows the key itself.
engine::Text& MakeWord(engine::GameObject& parent, const std::string& name, const std::string& key,
                       engine::Vec2 local, engine::Vec2 box, float fontPx, engine::Color color) {
    engine::Text& t = MakeLabel(parent, name, key, local, box, fontPx, color);
#ifdef QUORVEL_HAS_WORD
    t.gameObject().AddComponent<Localisation::Word>();
#endif
    return t;
}

// The disc's object carries the Button, and the glyph is its child. A diameter of 1 with the
// default scale of 0.58 gives a glyph 0.58 wide.
engine::Button& MakeRoundButton(engine::GameObject& parent, const std::string& name, const std::string& icon,
                                engine::Vec2 local, float diameter, engine::Color face, float iconScale) {
    engine::Image& disc = MakeImage(parent, name, "Sprites/UI/circle", local, {diameter, diameter}, face);
    engine::GameObject& o = disc.gameObject();
    auto& b = o.AddComponent<engine::Button>();
    engine::Image& glyph = MakeImage(o, "Icon", icon, {}, {diameter * iconScale, diameter * iconScale},
                                     engine::Color::White());
    // The glyph takes no pointer rays, so a press on it reaches the disc beneath.
    glyph.raycastTarget = false;
    return b;
}

engine::Button& MakeTileButton(engine::GameObject& parent, const std::string& name, const std::string& icon,
                               engine::Vec2 local, engine::Vec2 size, engine::Color face, float iconScale) {
    engine::Image& tile = MakeImage(parent, name, "Sprites/UI/round", local, size, face, 24);
    engine::GameObject& o = tile.gameObject();
    auto& b = o.AddComponent<engine::Button>();
    // The shorter side sets the icon's size, keeping it square and inside the tile: 2.0 by 1.2 at
    // 0.72 gives 0.864.
    const float side = std::min(size.x, size.y) * iconScale;
    engine::Image& glyph = MakeImage(o, "Icon", icon, {0, 0.02f}, {side, side}, engine::Color::White());
    glyph.raycastTarget = false;
    return b;
}

}  // namespace Content

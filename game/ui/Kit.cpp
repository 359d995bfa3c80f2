/*
 * Builds UI objects under a given parent in layers: MakeNode creates the object, MakeImage and
 * MakeLabel put a drawn component on it, and the button builders add a Button to an image's own
 * object and hang a glyph or caption beneath it. Each builder that adds a component returns it, so
 * a caller can go on adjusting the result. The fixed distances in the layouts are in the units
 * that Offset and Size return, while font sizes stay in pixels. A shadow has to be built before
 * the thing it lies under.
 */
#include "game/ui/Kit.h"

#include <algorithm>

#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "game/localisation/Word.h"

namespace Kit {

engine::Color ToColor(const Palette::Rgba& c, float alphaScale) { return {c.r, c.g, c.b, c.a * alphaScale}; }

engine::Vec2 CanvasPoint(float x, float y) { return engine::CanvasToWorld({x, y}); }

engine::Vec2 Offset(float x, float y) { return engine::Px(x, y); }

engine::Vec2 Size(float w, float h) { return engine::Px(w, h); }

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

engine::Image& MakeDecor(engine::GameObject& parent, const std::string& name, const std::string& sprite,
                         engine::Vec2 local, engine::Vec2 size, engine::Color color, float slice) {
    engine::Image& img = MakeImage(parent, name, sprite, local, size, color, slice);
    // Keeps the image out of hit tests, so a tap on an icon is left to the button face beneath it.
    img.raycastTarget = false;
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

void Embolden(engine::Text& label, float px) {
    // The colour is copied now. Code that recolours the label later must call this again, or the
    // outline keeps the old colour.
    label.outlineColor = label.color;
    label.outlineWidth = px;
}

void Translate(Localisation::LanguageManager& words, engine::Text& label) {
    // A label that already has a Word is left alone, so a repeated call adds no second one and
    // does not switch it to another `words`.
    if (!label.gameObject().GetComponent<Localisation::Word>())
        label.gameObject().AddComponent<Localisation::Word>().Use(words);
}

engine::Text& MakeWord(Localisation::LanguageManager& words, engine::GameObject& parent, const std::string& name,
                       const std::string& key, engine::Vec2 local, engine::Vec2 box, float fontPx, engine::Color color,
                       engine::FontStyle style) {
    // The key goes in as the label's text, because Translate works from the text the label has at
    // that moment.
    engine::Text& t = MakeLabel(parent, name, key, local, box, fontPx, color, style);
    Translate(words, t);
    return t;
}

engine::Button& MakeRoundButton(engine::GameObject& parent, const std::string& name, const std::string& icon,
                                engine::Vec2 local, float diameter, engine::Color face, float iconScale) {
    // The shadow is a sibling of the button, not its child, so code that moves or hides the
    // returned button must do the same to "<name>Shadow".
    MakeDecor(parent, name + "Shadow", "Sprites/UI/circle", {local.x, local.y - 0.03f}, {diameter, diameter},
              engine::Color(0, 0, 0, 0.28f));
    return MakeFlatRoundButton(parent, name, icon, local, diameter, face, iconScale);
}

engine::Button& MakeFlatRoundButton(engine::GameObject& parent, const std::string& name, const std::string& icon,
                                    engine::Vec2 local, float diameter, engine::Color face, float iconScale) {
    engine::Image& disc = MakeImage(parent, name, "Sprites/UI/circle", local, {diameter, diameter}, face);
    engine::GameObject& o = disc.gameObject();
    auto& b = o.AddComponent<engine::Button>();
    MakeDecor(o, "Icon", icon, {}, {diameter * iconScale, diameter * iconScale});
    return b;
}

engine::Button& MakeTileButton(engine::GameObject& parent, const std::string& name, const std::string& icon,
                               engine::Vec2 local, engine::Vec2 size, engine::Color face, float iconScale) {
    engine::Image& tile = MakeImage(parent, name, "Sprites/UI/round", local, size, face, 24);
    engine::GameObject& o = tile.gameObject();
    auto& b = o.AddComponent<engine::Button>();
    // The glyph stays square and follows the shorter side: a 2.0 by 1.0 tile at scale 0.72 gets a
    // 0.72 icon.
    const float side = std::min(size.x, size.y) * iconScale;
    MakeDecor(o, "Icon", icon, {0, 0.02f}, {side, side});
    return b;
}

engine::Button& MakePillButton(Localisation::LanguageManager& words, engine::GameObject& parent,
                               const std::string& name, const std::string& key, const std::string& icon,
                               engine::Vec2 local, engine::Vec2 size, engine::Color face, float fontPx) {
    engine::Image& body = MakeImage(parent, name, "Sprites/UI/round", local, size, face, 24);
    engine::GameObject& o = body.gameObject();
    auto& b = o.AddComponent<engine::Button>();
    // 56% of the height, capped at 0.5: a pill 0.8 high gets a 0.448 icon, one 1.0 high gets 0.5.
    const float iconSide = std::min(size.y * 0.56f, 0.5f);
    float labelX = 0;
    if (!icon.empty()) {
        // Centred when there is no caption; otherwise the icon's left edge sits 0.22 inside the
        // pill's left edge. For a 3 by 1 pill, x = -1.5 + 0.25 + 0.22 = -1.03.
        const float x = key.empty() ? 0 : -size.x / 2 + iconSide * 0.5f + 0.22f;
        MakeDecor(o, "Icon", icon, {x, 0}, {iconSide, iconSide});
        labelX = key.empty() ? 0 : iconSide * 0.5f + 0.06f;
    }
    if (!key.empty()) {
        // Works together with labelX: beside an icon the box starts 0.04 after the icon and ends
        // 0.14 before the pill's right edge. The 3 by 1 pill gets a width of 2.1 centred on 0.31,
        // from -0.74 to 1.36. Without an icon, 0.12 stays free on each side. A pill with an icon
        // must be wider than iconSide + 0.4 for the box to have a positive width.
        const float labelWidth = size.x - (icon.empty() ? 0.24f : iconSide + 0.4f);
        Embolden(
            MakeWord(words, o, "Label", key, {labelX, 0.01f}, {labelWidth, size.y}, fontPx, engine::Color::White()));
    }
    return b;
}

engine::Image& MakeShadow(engine::GameObject& parent, const std::string& name, engine::Vec2 local, engine::Vec2 size) {
    // Takes the card's own position and size. Growing by 0.02 on each side and dropping by 0.05
    // leaves 0.07 showing below the card, while the top edge stays 0.03 under the card's.
    return MakeDecor(parent, name, "Sprites/UI/round", {local.x, local.y - 0.05f}, {size.x + 0.04f, size.y + 0.04f},
                     engine::Color(0, 0, 0, 0.3f), 24);
}

}  // namespace Kit

#pragma once
// Small builders for the gameplay screen's objects: positions in reference pixels, images,
// labels and buttons in the palette of DicePalette.h.
#include <string>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/ui/Text.h"
#include "game/content/DicePalette.h"

namespace engine {
class Image;
class Button;
}  // namespace engine

namespace Content {

engine::Color ToColor(const Rgba& c, float alphaScale = 1);

// A point of the 1080 by 1920 reference canvas (origin top-left, y down) in world units.
engine::Vec2 CanvasPoint(float x, float y);
// A size in reference pixels, in world units.
engine::Vec2 PxSize(float w, float h);

// An object under `parent` at `local` (world units relative to the parent).
engine::GameObject& MakeNode(engine::GameObject& parent, const std::string& name, engine::Vec2 local);
// An image object; `slice` > 0 makes it a 9-slice of that border.
engine::Image& MakeImage(engine::GameObject& parent, const std::string& name, const std::string& sprite,
                         engine::Vec2 local, engine::Vec2 size, engine::Color color, float slice = 0);
// A label; texts never take pointer rays.
engine::Text& MakeLabel(engine::GameObject& parent, const std::string& name, const std::string& text,
                        engine::Vec2 local, engine::Vec2 box, float fontPx, engine::Color color,
                        engine::FontStyle style = engine::FontStyle::Bold,
                        engine::TextAlign align = engine::TextAlign::Center);
// A label whose text is a translation key, shown in the current language.
engine::Text& MakeWord(engine::GameObject& parent, const std::string& name, const std::string& key,
                       engine::Vec2 local, engine::Vec2 box, float fontPx, engine::Color color);
// A round button: a coloured circle with a white glyph (or a coloured icon) on it.
engine::Button& MakeRoundButton(engine::GameObject& parent, const std::string& name, const std::string& icon,
                                engine::Vec2 local, float diameter, engine::Color face, float iconScale = 0.58f);
// A rounded-square button with an icon, for the tools.
engine::Button& MakeTileButton(engine::GameObject& parent, const std::string& name, const std::string& icon,
                               engine::Vec2 local, engine::Vec2 size, engine::Color face, float iconScale = 0.72f);

}  // namespace Content

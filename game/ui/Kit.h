#pragma once
// The screens' one kit of small builders: positions in reference pixels of the portrait
// canvas, images, labels, self-translating labels and buttons in the palette of
// game/ui/DicePalette.h. The menu, the gameplay screen, the tournament and the splash
// all build from it, so they share one look.
#include <string>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/ui/Text.h"
#include "game/ui/DicePalette.h"

namespace engine {
class Image;
class Button;
}  // namespace engine

namespace Localisation {
class LanguageManager;
}

namespace Kit {

engine::Color ToColor(const Palette::Rgba& c, float alphaScale = 1);

// A point of the 1080 by 1920 reference canvas (origin top-left, y down) in world units.
engine::Vec2 CanvasPoint(float x, float y);
// Reference pixels to world units; y up, as local offsets are.
engine::Vec2 Offset(float x, float y);
engine::Vec2 Size(float w, float h);

engine::GameObject& MakeNode(engine::GameObject& parent, const std::string& name, engine::Vec2 local);
// An image; `slice` > 0 makes it a 9-slice with that border. Decorations take no taps.
engine::Image& MakeImage(engine::GameObject& parent, const std::string& name, const std::string& sprite,
                         engine::Vec2 local, engine::Vec2 size, engine::Color color, float slice = 0);
engine::Image& MakeDecor(engine::GameObject& parent, const std::string& name, const std::string& sprite,
                         engine::Vec2 local, engine::Vec2 size, engine::Color color = engine::Color::White(),
                         float slice = 0);
engine::Text& MakeLabel(engine::GameObject& parent, const std::string& name, const std::string& text,
                        engine::Vec2 local, engine::Vec2 box, float fontPx, engine::Color color,
                        engine::FontStyle style = engine::FontStyle::Bold,
                        engine::TextAlign align = engine::TextAlign::Center);
// A label whose text is a translation key; it shows the key's text in the current
// language of `words` and follows every language switch (which also sets its style).
engine::Text& MakeWord(Localisation::LanguageManager& words, engine::GameObject& parent, const std::string& name,
                       const std::string& key, engine::Vec2 local, engine::Vec2 box, float fontPx, engine::Color color,
                       engine::FontStyle style = engine::FontStyle::Normal);
// Thickens a label's strokes with an outline of its own colour: translated labels take
// their style from the language, and Latin captions read better a little heavier.
void Embolden(engine::Text& label, float px = 1.5f);
// Gives an existing label a Word on `words` (its current text is the key).
void Translate(Localisation::LanguageManager& words, engine::Text& label);

// A coloured disc with a white glyph, on a soft shadow "<name>Shadow" drawn before it.
engine::Button& MakeRoundButton(engine::GameObject& parent, const std::string& name, const std::string& icon,
                                engine::Vec2 local, float diameter, engine::Color face, float iconScale = 0.56f);
// The same disc without the shadow, for buttons that sit on a board or a dialog's panel.
engine::Button& MakeFlatRoundButton(engine::GameObject& parent, const std::string& name, const std::string& icon,
                                    engine::Vec2 local, float diameter, engine::Color face, float iconScale = 0.56f);
// A rounded-square button with an icon (the tools, the reward box's choices).
engine::Button& MakeTileButton(engine::GameObject& parent, const std::string& name, const std::string& icon,
                               engine::Vec2 local, engine::Vec2 size, engine::Color face, float iconScale = 0.72f);
// A rounded rectangle button; `key` (may be empty) becomes its translated caption
// "Label", `icon` (may be empty) a glyph "Icon" left of it.
engine::Button& MakePillButton(Localisation::LanguageManager& words, engine::GameObject& parent,
                               const std::string& name, const std::string& key, const std::string& icon,
                               engine::Vec2 local, engine::Vec2 size, engine::Color face, float fontPx = 46);
// A soft shadow under a card or a button, drawn before it.
engine::Image& MakeShadow(engine::GameObject& parent, const std::string& name, engine::Vec2 local, engine::Vec2 size);

}  // namespace Kit

#pragma once
// The parts the stand-in screens (the advertisement, the leaderboard) are built of: a
// tinted image, nine-sliced when `slice` is set, and a label.
#include <string>

#include "engine/DrawList.h"
#include "engine/Math.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace platform {

engine::Image& AddOverlayImage(engine::GameObject& parent, const std::string& name, const std::string& sprite,
                               engine::Vec2 pos, engine::Vec2 size, engine::Color color, float slice = 0);

engine::Text& AddOverlayText(engine::GameObject& parent, const std::string& name, const std::string& value, float px,
                             engine::Vec2 pos, engine::Vec2 box, engine::Color color, bool bold = false,
                             engine::TextAlign align = engine::TextAlign::Center);

}  // namespace platform

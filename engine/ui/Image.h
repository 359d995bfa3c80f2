#pragma once
// A sprite (or a plain rectangle when no sprite is set), tinted by its colour, with a
// fill amount for bars and radial timers and an optional 9-slice border.
#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

class Image : public Graphic {
public:
    Image() = default;
    explicit Image(std::string spritePath, Vec2 worldSize = {1, 1}) : sprite(std::move(spritePath)) {
        size = worldSize;
    }

    std::string sprite;  // resource path such as "Sprites/Dice/t0/3"
    float fillAmount = 1;
    FillMethod fillMethod = FillMethod::Horizontal;
    float sliceBorder = 0;  // source pixels; 0 stretches the whole sprite
    float sliceScale = 1;

    void Emit(DrawList& out) const override;
};

}  // namespace engine

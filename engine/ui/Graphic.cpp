/*
 * Maps between y-up world units and y-down canvas pixels, and gives graphics their drawing box and
 * hit test.
 */
#include "engine/ui/Graphic.h"

#include <cmath>

#include "engine/GameObject.h"

namespace engine {

Vec2 WorldToCanvas(Vec2 world) {
    return {kCanvasWidth / 2 + world.x * kPixelsPerUnit, kCanvasHeight / 2 - world.y * kPixelsPerUnit};
}

Vec2 CanvasToWorld(Vec2 canvas) {
    return {(canvas.x - kCanvasWidth / 2) / kPixelsPerUnit, (kCanvasHeight / 2 - canvas.y) / kPixelsPerUnit};
}

void Graphic::CanvasBox(Vec2& center, Vec2& sizePx, float& rotationCw) const {
    const GameObject& o = gameObject();
    const Vec2 s = o.lossyScale();
    center = WorldToCanvas(o.position());
    sizePx = {size.x * s.x * kPixelsPerUnit, size.y * s.y * kPixelsPerUnit};
    // The sign flips because object rotation runs counter-clockwise while the box wants clockwise.
    rotationCw = -o.rotation();
}

bool Graphic::Contains(Vec2 worldPoint) const {
    const GameObject& o = gameObject();
    // Testing in local space lets the unscaled size serve as the bounds; points on the edge count
    // as inside.
    const Vec2 local = o.WorldToLocal(worldPoint);
    return std::abs(local.x) <= size.x / 2 && std::abs(local.y) <= size.y / 2;
}

}  // namespace engine

#pragma once
// A component that draws and can be the target of pointer rays. Size is in world units
// (Px() converts reference pixels) and scales with the object.
#include "engine/Component.h"
#include "engine/DrawList.h"

namespace engine {

class Graphic : public Component {
public:
    Graphic() { SetGraphic(this); }
    Vec2 size{1, 1};
    Color color = Color::White();
    bool raycastTarget = true;
    // Multiplied into `color` by a Button for its pressed and disabled looks.
    Color tint = Color::White();

    // Appends this graphic's commands; `toCanvas` maps world to reference pixels.
    virtual void Emit(DrawList& out) const = 0;
    // Whether a world point lies inside this graphic's rectangle (rotation included).
    bool Contains(Vec2 worldPoint) const;
    // The canvas-pixel centre, size and clockwise rotation of this graphic.
    void CanvasBox(Vec2& center, Vec2& sizePx, float& rotationCw) const;
};

// World position to reference-canvas pixels (origin top-left, y down) and back.
Vec2 WorldToCanvas(Vec2 world);
Vec2 CanvasToWorld(Vec2 canvas);

}  // namespace engine

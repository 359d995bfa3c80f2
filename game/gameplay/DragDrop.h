#pragma once
// Dragging a single die (or a power die) from the tray onto a square. A press lifts the
// die above the finger, a drag moves it with the pointer, a release without a drag puts
// it back, and the end of a drag drops it onto the square its collider entered last.
#include "engine/Component.h"
#include "engine/Input.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace GamePlay {

class Cell;
class GameManager;

class DragDrop : public engine::Component, public engine::PointerHandler {
public:
    static constexpr float DeltaY = 80.0f;  // lift of a grabbed piece, screen pixels

    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnBeginDrag(const engine::PointerEvent& e) override;
    void OnDrag(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;
    void OnEndDrag(const engine::PointerEvent& e) override;

    void OnTriggerEnter(engine::GameObject& other) override;
    void OnTriggerExit(engine::GameObject& other) override;

    Cell* parentCell() const { return _parent.Get(); }
    bool isDragging() const { return _isDrag; }

    engine::Ref<GameManager> gameManager;  // the game a dropped die is placed in

private:
    engine::Vec2 _startTransformAnchoredPosition{};  // world position taken at each press
    engine::Ref<Cell> _parent;
    bool _isDrag = false;
};

// Screen-pixel amounts and pointer movements in world units: divided by the canvas scale
// factor into reference pixels, then 192 reference pixels to a unit (y up).
float ScreenPixelsToWorld(float pixels);
engine::Vec2 PointerDeltaToWorld(engine::Vec2 windowDelta);

}  // namespace GamePlay

#pragma once
// Pointer gestures and the back key. One gesture at a time goes to the topmost object
// under the pointer that has a PointerHandler (searching up from the hit object):
//   press -> (past the drag threshold) begin-drag -> drag ... -> release -> end-drag
// or press -> release -> click (no drag, released over the same object).
// On the desktop the mouse is the finger and Escape is the back key.
#include <deque>

#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {

struct PointerEvent {
    Vec2 window;      // window pixels
    Vec2 canvas;      // reference-canvas pixels
    Vec2 world;       // world units
    Vec2 delta;       // window pixels since the previous event of the gesture
    Vec2 pressWorld;  // where the gesture began, world units
};

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnEndDrag(const PointerEvent&) {}
    virtual void OnPointerClick(const PointerEvent&) {}
};

class InputSystem {
public:
    // Window pixels a press must travel before it becomes a drag.
    static constexpr float kDragThreshold = 10.f;

    // Backends queue raw events; they are handled in the input phase of the next frame.
    void PointerDown(Vec2 window);
    void PointerMove(Vec2 window);
    void PointerUp(Vec2 window);
    void BackKey();

    // True during the frame in which the back key went down (poll once per frame).
    bool GetBackKeyDown() const { return backDown_; }
    bool pointerHeld() const { return held_; }
    Vec2 pointerWindow() const { return last_; }

    // The topmost object under a world point that would take a gesture, or nullptr.
    GameObject* HitTest(Vec2 world) const;

    void ProcessFrame();  // called by the world

private:
    struct Raw {
        enum class Kind { Down, Move, Up, Back } kind = Kind::Down;
        Vec2 pos;
    };
    PointerEvent MakeEvent(Vec2 window);
    void Deliver(void (PointerHandler::*fn)(const PointerEvent&), const PointerEvent& e);
    std::deque<Raw> queue_;
    bool backDown_ = false;
    bool held_ = false;
    bool dragging_ = false;
    Vec2 pressPos_, last_;
    Vec2 pressWorld_;
    ObjectRef target_;
};

// The back key for game code: true in the frame it went down.
bool BackKeyDown();

}  // namespace engine

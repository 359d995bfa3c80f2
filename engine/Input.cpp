/*
 * Turns queued raw pointer and back-key events into gestures on scene objects. Backends only
 * append to the queue; ProcessFrame drains it in order. A press picks one target by hit test, and
 * that object gets the later events of the gesture wherever the pointer goes. The target is held
 * as a reference and looked up again for each delivery, so an object destroyed midway simply stops
 * hearing events.
 */
#include "engine/Input.h"

#include <vector>

#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine {

void InputSystem::PointerDown(Vec2 window) { queue_.push_back({Raw::Kind::Down, window}); }
void InputSystem::PointerMove(Vec2 window) { queue_.push_back({Raw::Kind::Move, window}); }
void InputSystem::PointerUp(Vec2 window) { queue_.push_back({Raw::Kind::Up, window}); }
void InputSystem::BackKey() { queue_.push_back({Raw::Kind::Back, {}}); }

bool BackKeyDown() { return World::Get().input().GetBackKeyDown(); }

namespace {
bool IsHit(const GameObject& o, Vec2 world) {
    for (const auto& c : o.components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (const Graphic* g = c->graphic(); g && g->raycastTarget && g->Contains(world)) return true;
        if (c->kind() == ComponentKind::Collider) {
            const auto* col = static_cast<const Collider*>(c.get());
            Vec2 a, b;
            col->Bounds(a, b);
            // Tests the collider's bounding box, edges included, not its exact shape.
            if (world.x >= a.x && world.x <= b.x && world.y >= a.y && world.y <= b.y) return true;
        }
    }
    return false;
}

PointerHandler* HandlerOf(GameObject& o) {
    for (auto& c : o.components())
        if (c->isActiveAndEnabled())
            if (auto* h = dynamic_cast<PointerHandler*>(c.get())) return h;
    return nullptr;
}
}  // namespace

GameObject* InputSystem::HitTest(Vec2 world) const {
    // The topmost hit is the last one in drawing order.
    GameObject* top = nullptr;
    World::Get().ForEach([&](GameObject& o) {
        if (IsHit(o, world)) top = &o;
    });
    // The gesture goes to the nearest object up the tree that handles pointers; a hit
    // with no handler above it swallows the gesture (a dialog's backdrop, say).
    for (GameObject* o = top; o; o = o->parent())
        if (HandlerOf(*o)) return o;
    return nullptr;
}

PointerEvent InputSystem::MakeEvent(Vec2 window) {
    PointerEvent e;
    e.window = window;
    e.canvas = Canvas::WindowToCanvas(window);
    e.world = CanvasToWorld(e.canvas);
    // Needs last_ from the previous event, and the update below moves it on. Call this once per
    // raw event: a second call would give a zero delta.
    e.delta = window - last_;
    e.pressWorld = pressWorld_;
    last_ = window;
    return e;
}

void InputSystem::Deliver(void (PointerHandler::*fn)(const PointerEvent&), const PointerEvent& e) {
    GameObject* o = target_.Get();
    if (!o) return;
    // Every handler component on the target object hears the event.
    std::vector<PointerHandler*> handlers;
    // Collected before any call, because a handler may add components and so change the list being
    // walked.
    for (auto& c : o->components())
        if (c->isActiveAndEnabled())
            if (auto* h = dynamic_cast<PointerHandler*>(c.get())) handlers.push_back(h);
    for (auto* h : handlers) {
        // A handler may destroy the target; the remaining handlers then hear nothing.
        if (!target_.Get()) break;
        (h->*fn)(e);
    }
}

void InputSystem::ProcessFrame() {
    // Cleared before the queue is read, so a back press shows for one frame only.
    backDown_ = false;
    while (!queue_.empty()) {
        const Raw raw = queue_.front();
        queue_.pop_front();
        switch (raw.kind) {
            case Raw::Kind::Back: backDown_ = true; break;
            case Raw::Kind::Down: {
                // A second press during a gesture is ignored, keeping the first one's target and
                // start position.
                if (held_) break;
                held_ = true;
                dragging_ = false;
                pressPos_ = raw.pos;
                // Set before MakeEvent, so the press itself has a zero delta.
                last_ = raw.pos;
                pressWorld_ = CanvasToWorld(Canvas::WindowToCanvas(raw.pos));
                target_ = ObjectRef(HitTest(pressWorld_));
                Deliver(&PointerHandler::OnPointerDown, MakeEvent(raw.pos));
                break;
            }
            case Raw::Kind::Move: {
                if (!held_) {
                    last_ = raw.pos;
                    break;
                }
                const PointerEvent e = MakeEvent(raw.pos);
                // Measured from the press, not the last move: two moves of 6 pixels the same way
                // make 12 and start the drag on the second. That event goes to both OnBeginDrag
                // and OnDrag, and moving back afterwards does not end the drag.
                if (!dragging_ && (raw.pos - pressPos_).Length() >= kDragThreshold) {
                    dragging_ = true;
                    Deliver(&PointerHandler::OnBeginDrag, e);
                }
                if (dragging_) Deliver(&PointerHandler::OnDrag, e);
                break;
            }
            case Raw::Kind::Up: {
                if (!held_) break;
                held_ = false;
                const PointerEvent e = MakeEvent(raw.pos);
                Deliver(&PointerHandler::OnPointerUp, e);
                if (dragging_) {
                    Deliver(&PointerHandler::OnEndDrag, e);
                } else if (GameObject* t = target_.Get(); t && HitTest(e.world) == t) {
                    // The hit test is repeated at release, after OnPointerUp. If that handler
                    // destroyed the target or covered it with another object that takes pointers,
                    // no click follows.
                    Deliver(&PointerHandler::OnPointerClick, e);
                }
                dragging_ = false;
                // Comes after the deliveries, which read target_.
                target_.Reset();
                break;
            }
        }
    }
}

}  // namespace engine

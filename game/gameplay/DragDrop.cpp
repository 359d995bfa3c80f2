/*
 * Carries a tray die from press to drop. A press saves the start position and lifts the die, drag
 * events add the pointer's movement, and the end of the drag either sends it back or hands it to
 * the GameManager. The drop asks the game which square is under the die and does not rely on the
 * one the trigger callbacks remember.
 */
#include "game/gameplay/DragDrop.h"

#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "game/gameplay/Cell.h"
#include "game/gameplay/Dice.h"
#include "game/gameplay/GameManager.h"
#include "game/services/Services.h"
#include "game/services/SoundManager.h"

namespace GamePlay {

float ScreenPixelsToWorld(float pixels) { return engine::Px(pixels / engine::Canvas::scaleFactor()); }

engine::Vec2 PointerDeltaToWorld(engine::Vec2 windowDelta) {
    // Window y grows downwards and world y upwards, hence the sign: at a scale factor of 2, a
    // movement of (0, 384) becomes (0, -1).
    return {ScreenPixelsToWorld(windowDelta.x), -ScreenPixelsToWorld(windowDelta.y)};
}

void DragDrop::OnPointerDown(const engine::PointerEvent&) {
    _isDrag = false;
    engine::GameObject& o = gameObject();
    // Saved before the lift, so a returned die lands on its tray spot and not DeltaY above it.
    _startTransformAnchoredPosition = o.position();
    o.SetPosition(o.position() + engine::Vec2{0, ScreenPixelsToWorld(DeltaY)});
}

void DragDrop::OnBeginDrag(const engine::PointerEvent&) { _isDrag = true; }

void DragDrop::OnDrag(const engine::PointerEvent& e) {
    engine::GameObject& o = gameObject();
    o.SetPosition(o.position() + PointerDeltaToWorld(e.delta));
}

void DragDrop::OnPointerUp(const engine::PointerEvent&) {
    // After a drag the die stays where it is, because OnEndDrag finds the square from its
    // position.
    if (!_isDrag) gameObject().SetPosition(_startTransformAnchoredPosition);
}

void DragDrop::OnEndDrag(const engine::PointerEvent&) {
    engine::GameObject& o = gameObject();
    GameManager* gm = gameManager.Get();
    // The square under the die now: a drag whose last moves came in one frame has not
    // been through the trigger contacts yet.
    Cell* cell = gm ? gm->CellUnder(o) : _parent.Get();
    auto* dice = o.GetComponent<Dice>();
    if (!cell || cell->IsFull() || !gm || !dice) {
        o.SetPosition(_startTransformAnchoredPosition);
        return;
    }
    const int i = cell->I(), j = cell->J();
    o.SetPosition(cell->gameObject().position());
    gm->SetDice(dice, i, j);
    gm->services->sound.PlayPlaceDice();
    // A power die leaves its square clear: the power removes it again.
    if (gm->StartMove({i, j})) cell->Full();
    // The placed die gives up its collider, body and drag component. A refused drop has returned
    // above, so that die keeps all three and can be dragged again.
    if (auto* c = o.GetComponent<engine::Collider>()) c->SetEnabled(false);
    if (auto* b = o.GetComponent<engine::Body>()) b->SetEnabled(false);
    SetEnabled(false);
    _isDrag = false;
    gm->RefreshToolButtons();
}

void DragDrop::OnTriggerEnter(engine::GameObject& other) {
    if (auto* cell = other.GetComponent<Cell>()) _parent = cell;
}

void DragDrop::OnTriggerExit(engine::GameObject& other) {
    if (other.GetComponent<Cell>()) _parent.Reset();
}

}  // namespace GamePlay

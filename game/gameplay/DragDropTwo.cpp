/*
 * Turns pointer events on the waiting pair into a quarter turn or a placement on the board. A
 * press starts a 0.2 s timer for the lift; a drag lifts at once and sets _isDrag, which makes
 * OnPointerUp leave the release to OnEndDrag. A release without a drag turns the pair at its tray
 * place. A drop either returns the pair there or hands both dice to the GameManager, which starts
 * the merges.
 */
#include "game/gameplay/DragDropTwo.h"

#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/Tween.h"
#include "game/gameplay/Cell.h"
#include "game/gameplay/Dice.h"
#include "game/gameplay/DragDrop.h"
#include "game/gameplay/GameManager.h"
#include "game/services/Services.h"
#include "game/services/SoundManager.h"

namespace GamePlay {
namespace {
const char* const kLift = "SetTimerDragable";

void MakeBoardDie(Dice& dice) {
    engine::GameObject& o = dice.gameObject();
    if (auto* c = o.GetComponent<engine::Collider>()) c->SetEnabled(false);
    if (auto* b = o.GetComponent<engine::Body>()) b->SetEnabled(false);
}
}  // namespace

void DragDropTwo::OnCreated() { _startTransformAnchoredPosition = gameObject().position(); }

void DragDropTwo::OnPointerDown(const engine::PointerEvent&) {
    Invoke(kLift, 0.2, [this] { SetTimerDragable(); });
    _isDrag = false;
}

void DragDropTwo::OnBeginDrag(const engine::PointerEvent&) {
    if (_isDrag) return;
    _isDrag = true;
    // For a drag begun within the 0.2 s, the timer would otherwise add a second lift on top of the
    // one made here.
    CancelInvoke(kLift);
    SetTimerDragable();
}

void DragDropTwo::SetTimerDragable() {
    engine::GameObject& o = gameObject();
    o.SetPosition(o.position() + engine::Vec2{0, ScreenPixelsToWorld(DeltaY)});
}

void DragDropTwo::OnDrag(const engine::PointerEvent& e) {
    engine::GameObject& o = gameObject();
    o.SetPosition(o.position() + PointerDeltaToWorld(e.delta));
}

void DragDropTwo::OnPointerUp(const engine::PointerEvent&) {
    if (_isDrag) return;
    CancelInvoke(kLift);
    RotateDices();
    // Undoes the lift when the press outlasted the timer, and runs even if RotateDices returned
    // early because a turn was still in progress.
    gameObject().SetPosition(_startTransformAnchoredPosition);
}

void DragDropTwo::RotateDices() {
    if (!_isFinishedRotate) return;
    if (GameManager* gm = gameManager.Get()) gm->services->sound.PlayBtn();
    _isFinishedRotate = false;
    engine::RotateBy(gameObject(), -90.f, kTurnSeconds)
        .SetEase(engine::Ease::Linear)
        .OnComplete([self = engine::Ref<DragDropTwo>(this)] {
            if (self) self->OnTweenCompleteRotate();
        });
    // Same time and linear ease as the pair's -90, so at every moment the two turns cancel and a
    // face's net angle stays 0.
    for (Dice* d : {dice1.Get(), dice2.Get()})
        if (d) engine::RotateBy(d->gameObject(), 90.f, kTurnSeconds).SetEase(engine::Ease::Linear);
}

void DragDropTwo::OnEndDrag(const engine::PointerEvent&) {
    Dice* d1 = dice1.Get();
    Dice* d2 = dice2.Get();
    GameManager* gm = gameManager.Get();
    // The squares under the dice now, not only what the trigger contacts last reported.
    Cell* p1 = gm && d1 ? gm->CellUnder(d1->gameObject()) : _parent1.Get();
    Cell* p2 = gm && d2 ? gm->CellUnder(d2->gameObject()) : _parent2.Get();
    engine::GameObject& pair = gameObject();
    // Nothing is recorded on the board before this test, so a refused pair just goes back whole,
    // even if one die had a free square.
    if (!p1 || !p2 || p1 == p2 || p1->IsFull() || p2->IsFull() || !d1 || !d2 || !gm) {
        pair.SetPosition(_startTransformAnchoredPosition);
        return;
    }
    d1->gameObject().SetPosition(p1->gameObject().position());
    d2->gameObject().SetPosition(p2->gameObject().position());
    // The dice join the tray container as board dice; the pair object goes.
    engine::GameObject* container = pair.parent();
    d1->gameObject().SetParent(container, true);
    d2->gameObject().SetParent(container, true);
    // The dice must be reparented before this. _isDrag is still written below, so the code relies
    // on Destroy not freeing this component at once.
    engine::Destroy(pair);

    // The manager's grid must hold both dice before the merges start, because the animations find
    // dice by square.
    gm->SetDice(d1, p1->I(), p1->J());
    gm->SetDice(d2, p2->I(), p2->J());
    gm->services->sound.PlayPlaceDice();
    gm->StartCheckNearDice2({p1->I(), p1->J()}, {p2->I(), p2->J()});
    p1->Full();
    p2->Full();
    MakeBoardDie(*d1);
    MakeBoardDie(*d2);
    _isDrag = false;
    gm->RefreshToolButtons();
}

void DragDropTwo::SetParent1(Cell* cell) { _parent1 = cell; }
void DragDropTwo::SetParent2(Cell* cell) { _parent2 = cell; }
void DragDropTwo::SetParent1Null() { _parent1.Reset(); }
void DragDropTwo::SetParent2Null() { _parent2.Reset(); }

Dice& DragDropTwo::SetDice1Sprite(const std::string& sprite) { return dice1->SetSprite(sprite); }
Dice& DragDropTwo::SetDice2Sprite(const std::string& sprite) { return dice2->SetSprite(sprite); }

}  // namespace GamePlay

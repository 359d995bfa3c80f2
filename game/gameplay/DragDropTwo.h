#pragma once
// Dragging a pair of dice. A tap turns the pair a quarter clockwise (its dice turn back
// so their faces stay upright); a drag lifts it, moves it with the pointer and drops it
// onto the two squares its dice entered last.
#include <string>

#include "engine/Component.h"
#include "engine/Input.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace GamePlay {

class Cell;
class Dice;
class GameManager;

class DragDropTwo : public engine::Component, public engine::PointerHandler {
public:
    static constexpr float DeltaY = 80.0f;  // lift, screen pixels
    static constexpr float kTurnSeconds = 0.1f;

    engine::Ref<Dice> dice1;
    engine::Ref<Dice> dice2;
    engine::Ref<GameManager> gameManager;  // the game the dropped pair is placed in

    void OnCreated() override;
    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnBeginDrag(const engine::PointerEvent& e) override;
    void OnDrag(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;
    void OnEndDrag(const engine::PointerEvent& e) override;

    void SetTimerDragable();
    void RotateDices();
    void OnTweenCompleteRotate() { _isFinishedRotate = true; }

    void SetParent1(Cell* cell);
    void SetParent2(Cell* cell);
    void SetParent1Null();
    void SetParent2Null();

    Dice& SetDice1Sprite(const std::string& sprite);
    Dice& SetDice2Sprite(const std::string& sprite);

    bool isFinishedRotate() const { return _isFinishedRotate; }
    bool isDragging() const { return _isDrag; }

private:
    engine::Vec2 _startTransformAnchoredPosition{};  // the tray position, taken when made
    engine::Ref<Cell> _parent1;
    engine::Ref<Cell> _parent2;
    bool _isDrag = false;
    bool _isFinishedRotate = true;
};

}  // namespace GamePlay

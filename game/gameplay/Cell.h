#pragma once
// A square of the board. Its trigger collider reports a dragged piece over it (lighting
// the square up); a full square has its collider disabled, so it no longer reports one.
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class Collider;
class Image;
}  // namespace engine

namespace GamePlay {

class Cell : public engine::Component {
public:
    // Square colours while a piece is over it, and otherwise.
    static constexpr engine::Color kHighlight{1.f, 0.f, 0.9f, 0.698f};
    static constexpr engine::Color kNormal{0.6886792f, 0.6886792f, 0.6886792f, 1.f};

    int i = 0;
    int j = 0;
    int I() const { return i; }
    int J() const { return j; }
    bool IsFull() const { return isFull_; }

    void Full();
    void Empty();

    // The square's resting colour (the guided first moves paint the squares white, and
    // grey again at their end): a piece passing over lights it, and leaving returns it here.
    void SetColor(engine::Color color);
    engine::Color color() const;

    void OnTriggerEnter(engine::GameObject& other) override;
    void OnTriggerExit(engine::GameObject& other) override;

private:
    engine::Collider* collider() const;
    engine::Image* image() const;
    bool isFull_ = false;
    engine::Color rest_ = kNormal;
};

}  // namespace GamePlay

#pragma once
// How hammer mode shows. On every die: while the die can be struck, corner brackets
// breathe around it and its hammer leans to and fro, so the armed dice read as targets.
// On the hammer button: while the hammer is ready, the button stays lit (a pulsing glow
// and brackets around it instead of the disabled grey) and a hint line shows by the
// board. Both only look: the taps, prices and timings belong to the game.
#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class Image;
class Button;
}  // namespace engine

namespace GamePlay {

class Dice;
class GameManager;

class HammerTargetMark : public engine::Component {
public:
    engine::Ref<engine::Image> brackets;  // a child of the die, drawn over it

    void Update() override;

private:
    float _time = 0;
    bool _shown = false;
};

class HammerModeLook : public engine::Component {
public:
    engine::Ref<GameManager> game;
    engine::Ref<engine::Button> button;   // the hammer button; its face stays lit while on
    engine::Ref<engine::Image> glow;      // behind the button
    engine::Ref<engine::Image> brackets;  // around the button
    engine::ObjectRef hint;               // the hint line by the board

    void Update() override;
    bool IsOn() const { return _on; }

private:
    float _time = 0;
    bool _on = false;
};

}  // namespace GamePlay

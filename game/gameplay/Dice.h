#pragma once
// A die, in the tray or on the board. Its image shows the face of `Number` (1..7), or a
// power die's picture (8 and up). A die of a pair reports the squares it overlaps to
// its pair; a single die's DragDrop hears those contacts itself.
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace GamePlay {

class DragDropTwo;

class Dice : public engine::Component {
public:
    int Number() const { return number_; }
    void SetNumber(int number) { number_ = number; }

    engine::Ref<DragDropTwo> dragDropTwo;  // the pair this die belongs to; none for a single die
    int diceNumber = 1;                    // 1 or 2: which die of its pair
    engine::ObjectRef gobChakosh;          // the hammer overlay

    // Shows `sprite` and grows the die back to full size over 0.4 s.
    Dice& SetSprite(const std::string& sprite);
    const std::string& sprite() const;

    void OnTriggerEnter(engine::GameObject& other) override;
    void OnTriggerExit(engine::GameObject& other) override;

private:
    int number_ = 0;
};

}  // namespace GamePlay

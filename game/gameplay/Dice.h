#pragma once
// A die, in the tray or on the board. Its image shows the face of `Number` (1..7), or a
// power die's picture (8 and up). A die of a pair reports the squares it overlaps to
// its pair; a single die's DragDrop hears those contacts itself. In hammer mode its
// overlay `gobChakosh` shows and its tap button strikes it.
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace GamePlay {

class DragDropTwo;
class GameManager;

class Dice : public engine::Component {
public:
    int Number() const { return number_; }
    void SetNumber(int number) { number_ = number; }

    engine::Ref<DragDropTwo> dragDropTwo;  // the pair this die belongs to; none for a single die
    engine::Ref<GameManager> gameManager;  // the game a hammer blow on this die goes to
    int diceNumber = 1;                    // 1 or 2: which die of its pair
    engine::ObjectRef gobChakosh;          // the hammer overlay

    // Shows `sprite` and grows the die back to full size over 0.4 s.
    Dice& SetSprite(const std::string& sprite);
    const std::string& sprite() const;

    // Hammer mode: overlay at half opacity, tap button on, one listener striking (i, j).
    void ActiveChakosh(int i, int j);
    void DeActiveChakosh();
    // The tap in hammer mode: the overlay goes opaque, the blow plays, the strike starts.
    void BtnOnClick(int i, int j);
    bool IsChakoshActive() const { return _chakoshActive; }

    // On its way off the board (absorbed, blasted, hit by a power or the hammer, fallen):
    // it takes part in no further merge, is not armed and not removed a second time.
    bool IsLeaving() const { return _leaving; }
    void MarkLeaving();

    void OnTriggerEnter(engine::GameObject& other) override;
    void OnTriggerExit(engine::GameObject& other) override;

    static constexpr const char* kBlowClip = "hammer blow";

private:
    void SetOverlayAlpha(float alpha);
    void StopTakingPointer();

    int number_ = 0;
    bool _chakoshActive = false;
    bool _leaving = false;
};

}  // namespace GamePlay

#include "game/gameplay/Dice.h"

#include "engine/GameObject.h"
#include "engine/Tween.h"
#include "engine/ui/Image.h"
#include "game/gameplay/Cell.h"
#include "game/gameplay/DragDropTwo.h"

namespace GamePlay {

Dice& Dice::SetSprite(const std::string& sprite) {
    if (auto* img = gameObject().GetComponent<engine::Image>()) img->sprite = sprite;
    // A raise may come while the die is still shrinking (a pair's second anchor): the
    // new growth replaces the old animation so the die always ends at full size.
    engine::KillTweens(gameObject());
    engine::ScaleTo(gameObject(), 1.f, 0.4f);
    return *this;
}

const std::string& Dice::sprite() const {
    static const std::string none;
    const auto* img = gameObject().GetComponent<engine::Image>();
    return img ? img->sprite : none;
}

void Dice::OnTriggerEnter(engine::GameObject& other) {
    if (!dragDropTwo) return;
    auto* cell = other.GetComponent<Cell>();
    if (!cell) return;
    if (diceNumber == 1) dragDropTwo->SetParent1(cell);
    else dragDropTwo->SetParent2(cell);
}

void Dice::OnTriggerExit(engine::GameObject& other) {
    if (!dragDropTwo || !other.GetComponent<Cell>()) return;
    if (diceNumber == 1) dragDropTwo->SetParent1Null();
    else dragDropTwo->SetParent2Null();
}

}  // namespace GamePlay

#include "game/gameplay/Dice.h"

#include "engine/GameObject.h"
#include "engine/Tween.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/gameplay/Cell.h"
#include "game/gameplay/DragDropTwo.h"
#include "game/gameplay/GameManager.h"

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

void Dice::SetOverlayAlpha(float alpha) {
    if (engine::GameObject* o = gobChakosh.Get())
        if (auto* img = o->GetComponent<engine::Image>()) img->color = engine::Color(1, 1, 1, alpha);
}

void Dice::ActiveChakosh(int i, int j) {
    if (engine::GameObject* o = gobChakosh.Get()) o->SetActive(true);
    SetOverlayAlpha(0.5f);
    auto* button = gameObject().GetComponent<engine::Button>();
    if (!button) return;
    button->SetEnabled(true);
    button->SetInteractable(true);
    button->RemoveAllListeners();
    const engine::Ref<Dice> self(this);
    button->AddListener([self, i, j] {
        if (self) self->BtnOnClick(i, j);
    });
    _chakoshActive = true;
}

void Dice::DeActiveChakosh() {
    if (engine::GameObject* o = gobChakosh.Get()) o->SetActive(false);
    if (auto* button = gameObject().GetComponent<engine::Button>()) {
        button->RemoveAllListeners();
        button->SetEnabled(false);
    }
    SetOverlayAlpha(0.5f);
    _chakoshActive = false;
}

void Dice::BtnOnClick(int i, int j) {
    GameManager* gm = gameManager.Get();
    if (!gm || _leaving) return;
    gameObject().SetAsLastSibling();
    SetOverlayAlpha(1.f);
    // One blow per die: the struck die keeps its overlay but hears no second tap.
    if (auto* button = gameObject().GetComponent<engine::Button>()) {
        button->RemoveAllListeners();
        button->SetEnabled(false);
    }
    _chakoshActive = false;
    _leaving = true;
    StopTakingPointer();
    gm->DestroyDiceChakosh(i, j, engine::ObjectRef(&gameObject()), 1);
    if (engine::GameObject* o = gobChakosh.Get())
        if (auto* anim = o->GetComponent<engine::Animator>()) anim->Play(kBlowClip);
}

void Dice::MarkLeaving() {
    _leaving = true;
    if (_chakoshActive) DeActiveChakosh();
    StopTakingPointer();
}

// A die on its way off flies, falls or shrinks over the rest of the screen: it must not
// swallow a tap or a drag meant for the tray piece, a tool or a button under it.
void Dice::StopTakingPointer() {
    if (auto* img = gameObject().GetComponent<engine::Image>()) img->raycastTarget = false;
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

/*
 * Keeps a square's full flag, collider and colour in step. Full and Empty switch the flag and the
 * collider together, while SetColor records the resting colour that the trigger exit puts back
 * after a highlight. The components are looked up at each use and skipped when missing.
 */
#include "game/gameplay/Cell.h"

#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/ui/Image.h"

namespace GamePlay {

engine::Collider* Cell::collider() const { return gameObject().GetComponent<engine::Collider>(); }
engine::Image* Cell::image() const { return gameObject().GetComponent<engine::Image>(); }

void Cell::Full() {
    if (auto* c = collider()) c->SetEnabled(false);
    isFull_ = true;
}

void Cell::Empty() {
    if (auto* c = collider()) c->SetEnabled(true);
    isFull_ = false;
}

void Cell::SetColor(engine::Color color) {
    rest_ = color;
    if (auto* img = image()) img->color = color;
}

engine::Color Cell::color() const {
    const auto* img = image();
    return img ? img->color : kNormal;
}

void Cell::OnTriggerEnter(engine::GameObject&) {
    if (auto* img = image()) img->color = kHighlight;
}

void Cell::OnTriggerExit(engine::GameObject&) {
    if (auto* img = image()) img->color = rest_;
}

}  // namespace GamePlay

/*
 * Turns pointer events into listener calls and keeps the target image's tint in step with the
 * button's state. Press and release change only the look; the click event runs the listeners
 * through Click, which code can also call directly.
 */
#include "engine/ui/Button.h"

#include <algorithm>

#include "engine/GameObject.h"

namespace engine {

void Button::OnCreated() {
    if (!targetGraphic) targetGraphic = Ref<Image>(gameObject().GetComponent<Image>());
}

void Button::SetInteractable(bool value) {
    interactable_ = value;
    // Dropping the press here means a button disabled while held does not look pressed when
    // enabled again.
    if (!value) pressed_ = false;
    ApplyTint();
}

Button::ListenerId Button::AddListener(std::function<void()> fn) {
    const ListenerId id = nextId_++;
    listeners_.emplace_back(id, std::move(fn));
    return id;
}

void Button::RemoveListener(ListenerId id) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [&](auto& l) { return l.first == id; }),
                     listeners_.end());
}

void Button::RemoveAllListeners() { listeners_.clear(); }

void Button::Click() {
    if (!interactable_ || !isActiveAndEnabled()) return;
    // A listener may add or remove listeners, or destroy the button.
    const auto copy = listeners_;
    // Tested before each call, so the loop ends once a listener has destroyed the object.
    const ObjectRef self(&gameObject());
    for (auto& [id, fn] : copy) {
        if (!self) break;
        if (fn) fn();
    }
}

void Button::OnPointerDown(const PointerEvent&) {
    if (!interactable_) return;
    pressed_ = true;
    ApplyTint();
}

void Button::OnPointerUp(const PointerEvent&) {
    pressed_ = false;
    ApplyTint();
}

void Button::OnPointerClick(const PointerEvent&) { Click(); }

void Button::ApplyTint() {
    if (!targetGraphic) return;
    // Disabled is tested first and so wins over pressed.
    if (!interactable_) targetGraphic->tint = Color(0.62f, 0.62f, 0.66f, 0.6f);
    else if (pressed_) targetGraphic->tint = Color(0.82f, 0.82f, 0.82f, 1);
    else targetGraphic->tint = Color::White();
}

}  // namespace engine

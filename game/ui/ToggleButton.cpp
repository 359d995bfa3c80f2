#include "game/ui/ToggleButton.h"

#include "engine/GameObject.h"

namespace Kit {

void ToggleButton::OnCreated() { Hook(); }

void ToggleButton::Start() { Hook(); }

// Takes the button's own image and listens to its Button; either may be added after
// the switch, so Start tries again.
void ToggleButton::Hook() {
    if (!_btnImage) _btnImage = engine::Ref<engine::Image>(gameObject().GetComponent<engine::Image>());
    if (_button) return;
    if (auto* button = gameObject().GetComponent<engine::Button>()) {
        _button = engine::Ref<engine::Button>(button);
        _listener = button->AddListener([self = engine::Ref<ToggleButton>(this)] {
            if (auto* t = self.Get()) t->OnClick();
        });
    }
}

bool ToggleButton::isOn() const {
    const engine::GameObject* off = circleOff.Get();
    return !(off && off->activeSelf());
}

void ToggleButton::OnClick() {
    // The event list runs before the look changes.
    if (!isOn()) {
        if (auto fn = onClickPos) fn();
        setOn(true);
    } else {
        if (auto fn = onClickNeg) fn();
        setOn(false);
    }
}

void ToggleButton::setOn(bool on) {
    if (auto* off = circleOff.Get()) off->SetActive(!on);
    if (auto* onKnob = circleOn.Get()) onKnob->SetActive(on);
    if (!_btnImage) Hook();
    const std::string& sprite = on ? spriteOn : spriteOff;
    if (auto* image = _btnImage.Get(); image && !sprite.empty()) image->sprite = sprite;
}

}  // namespace Kit

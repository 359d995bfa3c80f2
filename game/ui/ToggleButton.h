#pragma once
// A two-state switch. It keeps no state of its own: it is on exactly when circleOff is
// hidden. A tap runs onClickPos (turning on) or onClickNeg (turning off) first and then
// changes the look. It listens to the engine::Button on its own object.
#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace Kit {

class ToggleButton : public engine::Component {
public:
    std::function<void()> onClickPos;
    std::function<void()> onClickNeg;
    engine::ObjectRef circleOff;
    engine::ObjectRef circleOn;
    std::string spriteOff;
    std::string spriteOn;

    void OnClick();
    // The look only; runs no event list.
    void setOn(bool isOn);
    bool isOn() const;

    void OnCreated() override;
    void Start() override;

private:
    void Hook();
    engine::Ref<engine::Image> _btnImage;
    engine::Ref<engine::Button> _button;
    engine::Button::ListenerId _listener = 0;
};

}  // namespace Kit

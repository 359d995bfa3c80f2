#pragma once
// A settings dialog's two switches, set from the stored switches the first time the
// dialog is shown (Spp GetMusic / GetSoundEffects, 1 on).
#include "engine/Component.h"
#include "engine/Ref.h"
#include "game/ui/ToggleButton.h"

namespace SPP {
class Spp;
}

namespace Kit {

class DialogSettings : public engine::Component {
public:
    engine::Ref<ToggleButton> tglSound;
    engine::Ref<ToggleButton> tglMusic;
    SPP::Spp* store = nullptr;  // where the switches are stored, set by the builder

    void OnEnable() override;

private:
    bool _initialised = false;
};

}  // namespace Kit

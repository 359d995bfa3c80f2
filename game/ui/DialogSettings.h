#pragma once
// A settings dialog's two switches, set from the stored switches the first time the
// dialog is shown (Spp GetMusic / GetSoundEffects, 1 on).
#include "engine/Component.h"
#include "engine/Ref.h"
#include "game/ui/ToggleButton.h"

namespace Kit {

class DialogSettings : public engine::Component {
public:
    engine::Ref<ToggleButton> tglSound;
    engine::Ref<ToggleButton> tglMusic;

    void OnEnable() override;

private:
    bool _initialised = false;
};

}  // namespace Kit

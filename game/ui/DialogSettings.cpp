#include "game/ui/DialogSettings.h"

#include "game/persistence/Spp.h"

namespace Kit {

// Once, at the first showing after the switches are wired.
void DialogSettings::OnEnable() {
    if (_initialised || (!tglMusic && !tglSound)) return;
    _initialised = true;
    auto& spp = SPP::Spp::Instance();
    if (auto* music = tglMusic.Get()) music->setOn(spp.GetMusic() == 1);
    if (auto* sound = tglSound.Get()) sound->setOn(spp.GetSoundEffects() == 1);
}

}  // namespace Kit

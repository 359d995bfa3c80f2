#include "game/ui/DialogSettings.h"

#include "game/persistence/Spp.h"

namespace Kit {

// Once, at the first showing after the switches are wired.
void DialogSettings::OnEnable() {
    if (_initialised || !store || (!tglMusic && !tglSound)) return;
    _initialised = true;
    if (auto* music = tglMusic.Get()) music->setOn(store->GetMusic() == 1);
    if (auto* sound = tglSound.Get()) sound->setOn(store->GetSoundEffects() == 1);
}

}  // namespace Kit

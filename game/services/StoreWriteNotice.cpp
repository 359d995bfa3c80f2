#include "game/services/StoreWriteNotice.h"

#include "engine/PrefStore.h"
#include "engine/Ref.h"
#include "engine/Singleton.h"
#include "game/localisation/LanguageManager.h"
#include "game/persistence/StoreNotice.h"
#include "game/services/Toast.h"

namespace Services {

namespace {
bool& Told() {
    static bool told = false;
    return told;
}
}  // namespace

void WatchStoreWrites(Localisation::LanguageManager& languages, bool toldAtStart) {
    engine::RegisterTestReset("StoreWriteNotice", [] {
        Told() = false;
        engine::SetPrefsFailureHook({});
    });
    if (toldAtStart) Told() = true;
    engine::SetPrefsFailureHook([shown = engine::Ref<Localisation::LanguageManager>(&languages)] {
        if (Told()) return;
        Told() = true;
        if (const auto* in = shown.Get()) Toast::ShowWord(*in, SPP::StoreWriteFailedKey());
    });
}

}  // namespace Services

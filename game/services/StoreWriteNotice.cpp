#include "game/services/StoreWriteNotice.h"

#include "engine/PrefStore.h"
#include "engine/Singleton.h"
#include "game/persistence/StoreNotice.h"
#include "game/services/Toast.h"

namespace Services {

namespace {
bool& Told() {
    static bool told = false;
    return told;
}
}  // namespace

void WatchStoreWrites(bool toldAtStart) {
    engine::RegisterTestReset("StoreWriteNotice", [] {
        Told() = false;
        engine::SetPrefsFailureHook({});
    });
    if (toldAtStart) Told() = true;
    engine::SetPrefsFailureHook([] {
        if (Told()) return;
        Told() = true;
        Toast::ShowWord(SPP::StoreWriteFailedKey());
    });
}

}  // namespace Services

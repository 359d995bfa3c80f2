#include "game/services/StoreWriteNotice.h"

#include <memory>

#include "engine/PrefStore.h"
#include "engine/Ref.h"
#include "game/localisation/LanguageManager.h"
#include "game/persistence/StoreNotice.h"
#include "game/services/Toast.h"

namespace Services {

void WatchStoreWrites(engine::PrefStore& store, Localisation::LanguageManager& languages, bool toldAtStart) {
    // The hook is the run's one watcher (the store calls copies of it): whether the player
    // was told is kept with it, shared by the copies.
    store.SetFailureHook(
        [shown = engine::Ref<Localisation::LanguageManager>(&languages), told = std::make_shared<bool>(toldAtStart)] {
            if (*told) return;
            *told = true;
            if (const auto* in = shown.Get()) Toast::ShowWord(*in, SPP::StoreWriteFailedKey());
        });
}

}  // namespace Services

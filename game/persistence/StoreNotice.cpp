#include "game/persistence/StoreNotice.h"

namespace SPP {

const char* StoreNoticeKey(const engine::PrefStoreOpening& opening) {
    using Outcome = engine::PrefStoreOpening::Outcome;
    switch (opening.outcome) {
        case Outcome::Healed: return "sthl";
        case Outcome::MovedAside: return "stnew";
        case Outcome::MemoryOnly: return "stmem";
        case Outcome::LogSetAside: return "stlog";
        // The same words as a step not written during play, which is then not told again.
        case Outcome::Unwritable: return StoreWriteFailedKey();
        case Outcome::InUse: return "stuse";
        case Outcome::Opened: break;
    }
    return nullptr;
}

const char* StoreWriteFailedKey() { return "stwr"; }

}  // namespace SPP

#pragma once
// What the player is told after the store was opened: the translation key of the toast
// for a store that was rebuilt, moved aside or kept in memory, or nullptr when the store
// opened as it was. Start-up shows it once.
#include "engine/PrefStore.h"

namespace SPP {

const char* StoreNoticeKey(const engine::PrefStoreOpening& opening);

// The translation key of the toast for a step the store could not write during play
// (a full disk, a file that can no longer be written): "stwr".
const char* StoreWriteFailedKey();

}  // namespace SPP

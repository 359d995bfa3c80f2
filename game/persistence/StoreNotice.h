#pragma once
// What the player is told after the store was opened: the translation key of the toast
// for a store that was rebuilt, moved aside, kept in memory, freed of a foreign log, that
// cannot be written now (a full disk: "stwr", as during play) or that another window of
// the game holds, or nullptr when the store opened as it was. Start-up shows it once.
#include "engine/PrefStore.h"

namespace SPP {

const char* StoreNoticeKey(const engine::PrefStoreOpening& opening);

// The translation key of the toast for a step the store could not write during play
// (a full disk, a file that can no longer be written): "stwr".
const char* StoreWriteFailedKey();

}  // namespace SPP

/*
 * Redraws the shop's entries in turn, skipping references that no longer resolve.
 */
#include "game/menu/ThemeManager.h"

namespace Menu {

void ThemeManager::UpdateUi() {
    for (const auto& item : themeItems)
        if (auto* entry = item.Get()) entry->UpdateUi();
}

}  // namespace Menu

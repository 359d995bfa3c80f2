/*
 * Matches each tick's index to the language's enum value on enabling, entry 0 when no manager is
 * set, and switches the covered object opposite to the list's own state.
 */
#include "game/menu/LanguageDrop.h"

#include "engine/GameObject.h"
#include "game/localisation/LanguageManager.h"

namespace Menu {

void LanguageDrop::OnEnable() {
    const Localisation::LanguageManager* language = languages;
    const int current = language ? static_cast<int>(language->GetLanguage()) : 0;
    for (int i = 0; i < kEntries; ++i)
        if (auto* tick = ticks[static_cast<size_t>(i)].Get()) tick->SetActive(i == current);
    if (auto* under = covers.Get()) under->SetActive(false);
}

void LanguageDrop::OnDisable() {
    if (auto* under = covers.Get()) under->SetActive(true);
}

}  // namespace Menu

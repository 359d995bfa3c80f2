/*
 * Runs a language switch: the dictionary is loaded first, then the labels are told.
 */
#include "game/localisation/TranslateManager.h"

#include "game/localisation/LanguageManager.h"

namespace Localisation {

void TranslateManager::UseLanguages(LanguageManager& languages) {
    _languages = engine::Ref<LanguageManager>(&languages);
}

void TranslateManager::OnChangeLanguage(LanguageTypes languageType) {
    // With no LanguageManager set, the load is skipped and the event still goes out.
    if (LanguageManager* languages = _languages.Get()) languages->LoadLanguage(languageType);
    if (ChangeLanguage.HasSubscribers()) ChangeLanguage.Raise();
}

}  // namespace Localisation

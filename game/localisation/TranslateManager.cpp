/*
 * Loads the language before raising the event, so labels re-translate from the new table; without
 * a manager they are still notified.
 */
#include "game/localisation/TranslateManager.h"

#include "game/localisation/LanguageManager.h"

namespace Localisation {

void TranslateManager::OnChangeLanguage(LanguageTypes languageType) {
    if (LanguageManager* manager = LanguageManager::Instance()) manager->LoadLanguage(languageType);
    if (ChangeLanguage.HasSubscribers()) ChangeLanguage.Raise();
}

}  // namespace Localisation

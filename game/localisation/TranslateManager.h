#pragma once
// Broadcasts a language switch: loads the new language, then raises ChangeLanguage once;
// every subscribed Word label re-translates itself, in the order of subscription. One per
// process, on the persistent object "TranslateManager" the service set makes
// (game/services/Services.h).
#include "engine/Component.h"
#include "engine/Ref.h"
#include "game/localisation/ChangeLanguageEvent.h"
#include "game/localisation/LanguageTypes.h"

namespace Localisation {

class LanguageManager;

class TranslateManager : public engine::Component {
public:
    // The languages it switches (they live as long as this component). Set once by the
    // service set.
    void UseLanguages(LanguageManager& languages);

    // The subscribers are the live Word labels.
    ChangeLanguageEvent ChangeLanguage;

    // Loads the language (its result is not checked) and raises ChangeLanguage if anyone
    // listens: a value outside the enumeration keeps the old table and still re-shows it.
    void OnChangeLanguage(LanguageTypes languageType);

private:
    engine::Ref<LanguageManager> _languages;
};

}  // namespace Localisation

#pragma once
// Broadcasts a language switch: loads the new language, then raises ChangeLanguage once;
// every subscribed Word label re-translates itself, in the order of subscription.
#include "engine/Singleton.h"
#include "game/localisation/ChangeLanguageEvent.h"
#include "game/localisation/LanguageTypes.h"

namespace Localisation {

class TranslateManager : public engine::Singleton<TranslateManager, engine::AfterDestroy::Refuse> {
public:
    static constexpr const char* kTypeName = "TranslateManager";

    // The class-wide event; subscribers are the live Word labels.
    static inline ChangeLanguageEvent ChangeLanguage;

    // Loads the language (its result is not checked) and raises ChangeLanguage if anyone
    // listens: a value outside the enumeration keeps the old table and still re-shows it.
    void OnChangeLanguage(LanguageTypes languageType);
};

}  // namespace Localisation

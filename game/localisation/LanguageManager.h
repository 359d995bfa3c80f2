#pragma once
// Owns the built-in translation table (65 keys, four languages) and the current language.
// The language is loaded lazily from the preference store at the first lookup, and
// switched for the whole game with OnChangeLanguageTo, which makes every live Word label
// re-translate itself.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/Singleton.h"
#include "game/localisation/LanguageDate.h"
#include "game/localisation/LanguageTypes.h"

namespace Localisation {

class LanguageManager : public engine::Singleton<LanguageManager, engine::AfterDestroy::Refuse> {
public:
    static constexpr const char* kTypeName = "LanguageManager";
    static constexpr std::size_t kKeyCount = 65;

    // Builds the table; loads no language yet.
    LanguageManager();

    // Makes `languageType` current, stores it and fills its dictionary. False (and nothing
    // changes) for a value outside the enumeration.
    bool LoadLanguage(LanguageTypes languageType);
    // The key's text in the current language; "" for an unknown key. Loads the stored
    // language first when none is loaded yet.
    std::string GetTranslate(const std::string& key);
    // The key's text as a toast can draw it: the toast's font holds Latin and Arabic
    // script only, so Arabic goes through the right-to-left fixer and Hindi shows the
    // English text.
    std::string GetToastText(const std::string& key);
    // The font resource of the current language: "Fonts/" + its name.
    std::string GetTranslateFont() const;
    LanguageTypes GetLanguage() const { return _defaultLanguageType; }
    // Switches the language for the whole game (stores it and re-translates the labels).
    void OnChangeLanguageTo(LanguageTypes languageType);

    // The table as built: keys in order and the texts of one language, parallel to them.
    const std::vector<std::string>& Keys() const { return _keys; }
    // Empty for a value outside the enumeration.
    const std::vector<std::string>& Values(LanguageTypes languageType) const;

private:
    std::vector<std::string> _keys;
    std::vector<std::string> _valsEn;
    std::vector<std::string> _valsAr;
    std::vector<std::string> _valsFr;
    std::vector<std::string> _valsHi;
    std::unique_ptr<LanguageDate> _languageDate;
    LanguageTypes _defaultLanguageType = LanguageTypes::en;
};

}  // namespace Localisation

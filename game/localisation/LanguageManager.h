#pragma once
// Owns the built-in translation table (65 keys, four languages) and the current language.
// The language is loaded lazily from the preference store at the first lookup, and
// switched for the whole game with OnChangeLanguageTo, which makes every live Word label
// re-translate itself.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "game/localisation/LanguageDate.h"
#include "game/localisation/LanguageTypes.h"

namespace SPP {
class Spp;
}

namespace Localisation {

class TranslateManager;

// One per process, on the persistent object "LanguageManager" the service set makes
// (game/services/Services.h), and handed down from there.
class LanguageManager : public engine::Component {
public:
    static constexpr std::size_t kKeyCount = 65;

    // Builds the table; loads no language yet.
    LanguageManager();
    // Where the chosen language is stored (it outlives this component); unset, English is
    // shown and nothing is stored. Set once by the service set.
    void UseStore(SPP::Spp& store) { _store = &store; }
    // Who tells the labels of a switch (it lives as long as this component); set once by
    // the service set. Unset, a switch re-translates nothing.
    void UseBroadcaster(TranslateManager& broadcaster) { _broadcaster = &broadcaster; }
    TranslateManager* broadcaster() const { return _broadcaster; }

    // Makes `languageType` current, stores it and fills its dictionary. False (and nothing
    // changes) for a value outside the enumeration.
    bool LoadLanguage(LanguageTypes languageType);
    // The key's text in the current language; "" for an unknown key. Loads the stored
    // language first when none is loaded yet.
    std::string GetTranslate(const std::string& key);
    // The language texts are shown in: the current one, or the stored one while none is
    // loaded yet (read only: nothing is loaded or stored).
    LanguageTypes ShownLanguage() const;
    // The key's text in a language, without loading it; "" for an unknown key.
    std::string GetTranslateIn(const std::string& key, LanguageTypes languageType) const;
    // The key's text as a toast draws it: in the language's script (Arabic joined and in
    // visual order, Hindi converted for its font), like a label.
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
    // The game's own texts beside the table (notices, toasts, the stand-in screens, the
    // guided first game): their keys, and a key's text in one language ("" when unknown).
    static std::vector<std::string> OwnKeys();
    static std::string OwnText(const std::string& key, LanguageTypes languageType);

private:
    std::vector<std::string> _keys;
    std::vector<std::string> _valsEn;
    std::vector<std::string> _valsAr;
    std::vector<std::string> _valsFr;
    std::vector<std::string> _valsHi;
    std::unique_ptr<LanguageDate> _languageDate;
    LanguageTypes _defaultLanguageType = LanguageTypes::en;
    SPP::Spp* _store = nullptr;
    TranslateManager* _broadcaster = nullptr;
};

}  // namespace Localisation

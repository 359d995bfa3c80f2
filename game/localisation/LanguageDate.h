#pragma once
// The texts of one language: key -> text. A new one is made at every language load.
#include <map>
#include <span>
#include <string>

#include "game/localisation/LanguageTypes.h"

namespace Localisation {

class LanguageDate {
public:
    explicit LanguageDate(LanguageTypes languageType) : languageType_(languageType) {}

    LanguageTypes LanguageType() const { return languageType_; }

    // The stored text, or "" when the key is absent.
    std::string GetTranslate(const std::string& key) const;
    // Stores the pair, replacing an earlier text of the key. Always true.
    bool SetTranslate(const std::string& key, const std::string& val);
    // Replaces the whole content with (keys[i], vals[i]); a key given twice keeps its
    // later text. False, leaving the dictionary empty, when the lengths differ.
    bool SetTranslateFromArray(std::span<const std::string> keys, std::span<const std::string> vals);

    std::size_t size() const { return _dictionary.size(); }

private:
    LanguageTypes languageType_;
    std::map<std::string, std::string> _dictionary;
};

}  // namespace Localisation

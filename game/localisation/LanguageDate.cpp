/*
 * Wraps a map whose lookups do not insert, so a missing key and a stored empty text look the same
 * to the caller.
 */
#include "game/localisation/LanguageDate.h"

namespace Localisation {

std::string LanguageDate::GetTranslate(const std::string& key) const {
    const auto it = _dictionary.find(key);
    return it == _dictionary.end() ? std::string() : it->second;
}

bool LanguageDate::SetTranslate(const std::string& key, const std::string& val) {
    _dictionary.insert_or_assign(key, val);
    return true;
}

bool LanguageDate::SetTranslateFromArray(std::span<const std::string> keys, std::span<const std::string> vals) {
    // Clearing comes before the length check, so a refused load also drops the earlier texts.
    _dictionary.clear();
    if (keys.size() != vals.size()) return false;
    for (std::size_t i = 0; i < keys.size(); ++i) SetTranslate(keys[i], vals[i]);
    return true;
}

}  // namespace Localisation

#pragma once
// The four display languages. The enumerator names double as the font resource names
// ("Fonts/en", "Fonts/ar", "Fonts/hi", "Fonts/fr") and the values are what the
// preference store keeps under "Language".
#include <string_view>

namespace Localisation {

enum class LanguageTypes : int {
    en = 0,  // English, the default
    ar = 1,  // Arabic
    hi = 2,  // Hindi
    fr = 3,  // French
};

inline constexpr int kLanguageCount = 4;

constexpr bool IsLanguage(LanguageTypes t) {
    const int v = static_cast<int>(t);
    return v >= 0 && v < kLanguageCount;
}

// "en", "ar", "hi", "fr"; empty for a value outside the enumeration.
constexpr std::string_view LanguageName(LanguageTypes t) {
    switch (t) {
        case LanguageTypes::en: return "en";
        case LanguageTypes::ar: return "ar";
        case LanguageTypes::hi: return "hi";
        case LanguageTypes::fr: return "fr";
    }
    return {};
}

}  // namespace Localisation

#pragma once
// The headless runner's localisation commands:
//   lang N          switches the language as the menu does     -> {"language": N}
//   translate KEY   the key's text in the current language     -> {"text": ...}
//   hindi TEXT      UHindi.parse of TEXT                       -> {"text": ...}
//   rtl TEXT        the right-to-left fixer's output for TEXT  -> {"text": ...}
//   detect TEXT     what DetectLanguage puts on a label        -> {"text": ..., "font": ...}
namespace Localisation {

class LanguageManager;

// The commands act on `languages`, which outlive them.
void RegisterLocalisationCommands(LanguageManager& languages);

}  // namespace Localisation

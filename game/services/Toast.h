#pragma once
// The short message for every failure the game reports to the player.
#include <string>

namespace Localisation {
class LanguageManager;
}

namespace Services {

class Toast {
public:
    // On screen for a long toast's time (3.5 s); the log keeps it too. The text is
    // drawn in the player's language's script and font (Arabic joined and right to left,
    // Hindi converted for its font), so it is given as the table stores it.
    static void Show(const Localisation::LanguageManager& languages, const std::string& toastText);
    // The translation key's text in the player's language, as Show draws it.
    static void ShowWord(const Localisation::LanguageManager& languages, const std::string& key);
};

}  // namespace Services

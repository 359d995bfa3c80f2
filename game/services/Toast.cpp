/*
 * Puts a failure message on screen in the language the player currently sees. ShowWord looks the
 * key up in that language and passes the text on to Show, which takes font, size, weight and
 * direction from the same language, so words and look agree.
 */
#include "game/services/Toast.h"

#include "engine/Log.h"
#include "engine/ui/Toast.h"
#include "game/localisation/LanguageManager.h"
#include "game/localisation/Word.h"

namespace Services {

namespace {
constexpr double kLongToast = 3.5;
constexpr int kToastPx = 38;
}  // namespace

// A long toast, as the phone shows it, in the language's font like a label.
void Toast::Show(const Localisation::LanguageManager& languages, const std::string& toastText) {
    using Localisation::LanguageTypes;
    const LanguageTypes language = languages.ShownLanguage();
    engine::ToastLook look;
    look.font = "Fonts/" + std::string(Localisation::LanguageName(language));
    look.size = static_cast<float>(Localisation::Word::ShownSize(language, kToastPx));
    look.style = language == LanguageTypes::ar || language == LanguageTypes::hi ? engine::FontStyle::Bold
                                                                                : engine::FontStyle::Normal;
    look.rightToLeft = language == LanguageTypes::ar;
    engine::ToastOverlay::Show(Localisation::Word::ShownText(language, toastText), kLongToast, look);
}

void Toast::ShowWord(const Localisation::LanguageManager& languages, const std::string& key) {
    const std::string text = languages.GetTranslateIn(key, languages.ShownLanguage());
    // A key without text shows nothing on screen, since an empty toast would tell the player
    // nothing; the log names the key instead.
    if (text.empty()) {
        engine::Log::Warn("toast: no text for the key " + key);
        return;
    }
    Show(languages, text);
}

}  // namespace Services

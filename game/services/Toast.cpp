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
void Toast::Show(const std::string& toastText) {
    using Localisation::LanguageTypes;
    Localisation::LanguageManager* manager = Localisation::LanguageManager::Instance();
    if (manager == nullptr) {
        engine::ToastOverlay::Show(toastText, kLongToast);
        return;
    }
    const LanguageTypes language = manager->ShownLanguage();
    engine::ToastLook look;
    look.font = "Fonts/" + std::string(Localisation::LanguageName(language));
    look.size = static_cast<float>(Localisation::Word::ShownSize(language, kToastPx));
    look.style = language == LanguageTypes::ar || language == LanguageTypes::hi ? engine::FontStyle::Bold
                                                                                : engine::FontStyle::Normal;
    look.rightToLeft = language == LanguageTypes::ar;
    engine::ToastOverlay::Show(Localisation::Word::ShownText(language, toastText), kLongToast, look);
}

void Toast::ShowWord(const std::string& key) {
    Localisation::LanguageManager* manager = Localisation::LanguageManager::Instance();
    const std::string text = manager ? manager->GetTranslateIn(key, manager->ShownLanguage()) : std::string();
    if (text.empty()) {
        engine::Log::Warn("toast: no text for the key " + key);
        return;
    }
    Show(text);
}

}  // namespace Services

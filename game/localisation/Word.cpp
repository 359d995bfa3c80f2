#include "game/localisation/Word.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "game/localisation/LanguageManager.h"
#include "game/localisation/UHindi.h"
#include "platform/rtl/RtlFixer.h"

namespace Localisation {

namespace {

// Devanagari needs more height than Latin to stay readable; the French texts run longer.
constexpr int kHindiExtraSize = 10;
constexpr int kFrenchSizeReduction = 4;

}  // namespace

engine::Text* Word::Label() const { return gameObject().GetComponent<engine::Text>(); }

void Word::CaptureBase() {
    if (_captured) return;
    if (const engine::Text* label = Label()) {
        _firstText = label->text;
        _firstTextSize = static_cast<int>(std::lround(label->fontSize));
        _firstLineSpacing = label->lineSpacing;
        // An outline of another colour is a real outline and stays in every language. The
        // alpha is left out: a dialog that fades in changes the label's alpha only.
        const engine::Color& c = label->color;
        const engine::Color& o = label->outlineColor;
        _firstThickening = o.r == c.r && o.g == c.g && o.b == c.b ? label->outlineWidth : 0;
        _captured = true;
    }
}

void Word::Use(LanguageManager& languages) {
    _languages = engine::Ref<LanguageManager>(&languages);
    CaptureBase();
    if (!_captured) return;
    Translate();
    _translatedEarly = true;
}

void Word::RecaptureChanged() {
    const engine::Text* label = Label();
    if (label == nullptr) return;
    if (label->text != _shown.text) _firstText = label->text;
    if (label->fontSize != _shown.fontSize) _firstTextSize = static_cast<int>(std::lround(label->fontSize));
    if (label->lineSpacing != _shown.lineSpacing) _firstLineSpacing = label->lineSpacing;
    if (label->outlineWidth != _shown.outlineWidth) {
        const engine::Color& c = label->color;
        const engine::Color& o = label->outlineColor;
        _firstThickening = o.r == c.r && o.g == c.g && o.b == c.b ? label->outlineWidth : 0;
    }
}

void Word::Start() {
    _started = true;
    if (_translatedEarly) RecaptureChanged();
    _translatedEarly = false;
    CaptureBase();
    Translate();
    const LanguageManager* languages = _languages.Get();
    TranslateManager* broadcaster = languages ? languages->broadcaster() : nullptr;
    if (_subscription == 0 && broadcaster) {
        _broadcaster = broadcaster;
        _subscription = broadcaster->ChangeLanguage.Subscribe([this] { OnChangeLanguage(); });
    }
}

void Word::OnDestroy() {
    TranslateManager* broadcaster = _broadcaster.Get();
    if (_subscription != 0 && broadcaster && broadcaster->ChangeLanguage.HasSubscribers())
        broadcaster->ChangeLanguage.Unsubscribe(_subscription);
    _subscription = 0;
}

// Also when the world is torn down without OnDestroy: the event must never call a
// label that is gone.
Word::~Word() { Word::OnDestroy(); }

void Word::TranslateThis(const std::string& key, int fontSize) {
    // Called before the label started: its base line spacing is taken now, and Start
    // must not mistake the translated text for the key.
    CaptureBase();
    _captured = true;
    _firstText = key;
    _firstTextSize = fontSize;
    // The builder has said everything: Start keeps what it gives here.
    _translatedEarly = false;
    Translate();
}

void Word::OnChangeLanguage() { Translate(); }

std::string Word::ShownText(LanguageTypes languageType, std::string_view text) {
    switch (languageType) {
        case LanguageTypes::ar: return rtl::RtlFixer::Fix(text);
        case LanguageTypes::hi: return UHindi::ToLegacyFont(text);
        default: return std::string(text);
    }
}

int Word::ShownSize(LanguageTypes languageType, int base) {
    switch (languageType) {
        case LanguageTypes::hi: return base + kHindiExtraSize;
        case LanguageTypes::fr: return base - kFrenchSizeReduction;
        // Arabic keeps the base: "Fonts/ar" draws its letters at the Latin x-height.
        default: return base;
    }
}

void Word::Translate() {
    engine::Text* label = Label();
    LanguageManager* manager = _languages.Get();
    if (label == nullptr || manager == nullptr) return;
    const std::string text = manager->GetTranslate(_firstText);
    const std::string font = manager->GetTranslateFont();
    if (text.empty()) return;

    label->lineSpacing = _firstLineSpacing;
    const LanguageTypes language = manager->GetLanguage();
    label->text = ShownText(language, text);
    label->rightToLeft = language == LanguageTypes::ar;
    switch (language) {
        case LanguageTypes::ar:
            label->fontStyle = engine::FontStyle::Bold;
            label->fontSize = static_cast<float>(_firstTextSize);
            break;
        case LanguageTypes::hi:
            label->fontSize = static_cast<float>(_firstTextSize + kHindiExtraSize);
            label->fontStyle = engine::FontStyle::Bold;
            label->lineSpacing = 1.0F;
            break;
        case LanguageTypes::fr:
            label->fontStyle = engine::FontStyle::Normal;
            label->fontSize = static_cast<float>(_firstTextSize - kFrenchSizeReduction);
            break;
        default:
            label->fontStyle = engine::FontStyle::Normal;
            label->fontSize = static_cast<float>(_firstTextSize);
            break;
    }
    label->font = font;
    // Arabic and Hindi are drawn in real bold faces; an outline on top would fill the
    // gaps between a dot and its letter (ف ت ي, the anusvara) and close the counters.
    if (_firstThickening > 0) label->outlineWidth = label->fontStyle == engine::FontStyle::Bold ? 0 : _firstThickening;
    _shown = {label->text, label->fontSize, label->lineSpacing, label->outlineWidth};
}

}  // namespace Localisation

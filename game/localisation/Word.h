#pragma once
// A self-translating label: sits beside an engine::Text whose text, when the label
// starts, is its translation key. It shows the key's text in the current language with
// that language's font, style, size and line spacing, and follows every language switch
// from then on (also while inactive, so it is current when shown again). A text that is
// not a key (a number, a name) is never touched.
//
// The label is translated the moment the component is added, so not even the first frame
// of a scene draws the key; what the builder sets on the label after that (a new key, a
// base size, an outline) is taken again when the label starts.
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "game/localisation/LanguageTypes.h"
#include "game/localisation/TranslateManager.h"

namespace engine {
class Text;
}

namespace Localisation {

class Word : public engine::Component {
public:
    Word() = default;
    ~Word() override;
    // The languages it shows (they outlive the label), handed in by the builder right
    // after adding it: the label is translated at once, as it stands. Without, the label
    // keeps its text.
    void Use(LanguageManager& languages);
    void Start() override;
    void OnDestroy() override;

    // New key and base size, translated at once (the menu's language labels, the theme
    // shop's button).
    void TranslateThis(const std::string& key, int fontSize);
    // Shows the key in the current language; an unknown key leaves the label as it is.
    void Translate();
    // The ChangeLanguage subscriber.
    void OnChangeLanguage();

    const std::string& key() const { return _firstText; }
    // Whether the label has started: until then what others set on it may be taken for
    // the builder's (a new base size).
    bool started() const { return _started; }
    int baseSize() const { return _firstTextSize; }

    // The text a label shows for a stored text: Arabic through the right-to-left fixer,
    // Hindi converted for the legacy font, the others as they are.
    static std::string ShownText(LanguageTypes languageType, std::string_view text);
    // The size a text of base size `base` without a size of its own in the language (a
    // toast, a stand-in screen) is drawn at: Hindi larger, French smaller, Arabic larger
    // to match the Latin text's visual size. The labels' own sizes are Translate's.
    static int ShownSize(LanguageTypes languageType, int base);

private:
    engine::Text* Label() const;
    // Takes key, base size, base line spacing and thickening from the label, once.
    void CaptureBase();
    // Takes again what the builder changed on the label since the last translation.
    void RecaptureChanged();

    // What the last translation left on the label, to tell the builder's later changes
    // from its own.
    struct Shown {
        std::string text;
        float fontSize = 0;
        float lineSpacing = 1;
        float outlineWidth = 0;
    };
    Shown _shown;
    bool _translatedEarly = false;
    bool _started = false;

    std::string _firstText;
    int _firstTextSize = 0;
    float _firstLineSpacing = 1;
    // An outline of the label's own colour that thickens its strokes (0: none).
    float _firstThickening = 0;
    bool _captured = false;
    engine::Ref<LanguageManager> _languages;     // empty once they are gone
    engine::Ref<TranslateManager> _broadcaster;  // where the subscription is, while it lives
    ChangeLanguageEvent::Token _subscription = 0;
};

}  // namespace Localisation

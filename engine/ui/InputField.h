#pragma once
// A one-line text entry: a tap focuses it; typed text, backspace and enter arrive from
// the backend (SDL text input on the desktop, the runner's `type` command headless).
// It shows its text, or the placeholder when empty, in the Text on the same object.
#include <functional>
#include <string>
#include <string_view>

#include "engine/Input.h"
#include "engine/ui/Text.h"

namespace engine {

class InputField : public Component, public PointerHandler {
public:
    std::string placeholder;
    Color placeholderColor = Color(1, 1, 1, 0.45f);
    int characterLimit = 0;  // in characters (code points); 0 = no limit
    bool interactable = true;
    // Called with the new text after typing, a backspace and SetText.
    std::function<void(const std::string&)> onValueChanged;
    std::function<void(const std::string&)> onSubmit;
    // Puts the typed text and the caret ("|", a blank while it blinks off, or "" when
    // the field has no focus) on the label. Unset, the text is shown as typed with the
    // caret after it; a script a left-to-right renderer cannot draw as typed (Arabic,
    // Devanagari) sets this to draw the text as its labels are drawn. The placeholder is
    // always shown in the label's own font.
    std::function<void(const std::string& text, std::string_view caret, Text& label)> present;

    const std::string& text() const { return text_; }
    void SetText(const std::string& value);
    bool focused() const;
    void Focus();
    void Blur();

    // Input from the backend, delivered to the focused field.
    void Append(const std::string& utf8);
    void Backspace();
    void Submit();

    void OnCreated() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void OnPointerClick(const PointerEvent&) override;

    // The field that has the keyboard, or nullptr.
    static InputField* Focused();

private:
    void Refresh();
    void Changed();
    std::string text_;
    Color textColor_ = Color::White();
    std::string labelFont_;
    bool labelRightToLeft_ = false;
    float blink_ = 0;
};

}  // namespace engine

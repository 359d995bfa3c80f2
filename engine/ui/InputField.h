#pragma once
// A one-line text entry: a tap focuses it; typed text, backspace and enter arrive from
// the backend (SDL text input on the desktop, the runner's `type` command headless).
// It shows its text, or the placeholder when empty, in the Text on the same object.
#include <functional>
#include <string>

#include "engine/Input.h"
#include "engine/ui/Text.h"

namespace engine {

class InputField : public Component, public PointerHandler {
public:
    std::string placeholder;
    Color placeholderColor = Color(1, 1, 1, 0.45f);
    int characterLimit = 0;  // in characters (code points); 0 = no limit
    bool interactable = true;
    std::function<void(const std::string&)> onValueChanged;
    std::function<void(const std::string&)> onSubmit;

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
    std::string text_;
    Color textColor_ = Color::White();
    float blink_ = 0;
};

}  // namespace engine

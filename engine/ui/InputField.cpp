/*
 * Edits a line of UTF-8 text and mirrors it into the Text on the same object. Typed or set text is
 * cleaned first, then Changed redraws the label and tells the listener. One field at most holds
 * the focus, kept in two file-level variables that are set and cleared together.
 */
#include "engine/ui/InputField.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "quorvel/utf8/Utf8.h"

namespace engine {
namespace {
ObjectRef g_focused;
// Handed out only while g_focused still tests true, so it must not be read on its own.
InputField* g_focusedField = nullptr;

// Only printable text enters a field; control characters and broken bytes are dropped.
std::string CleanText(std::string_view in) {
    std::string out = quorvel::utf8::DropMalformed(in);
    // Drops newlines and tabs too, keeping the text to one line. Bytes of multi-byte characters
    // are all 0x80 or above and pass.
    std::erase_if(out, [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
    return out;
}

std::size_t CodePoints(std::string_view text) { return quorvel::utf8::CountCodePoints(text); }
}  // namespace

InputField* InputField::Focused() { return g_focused ? g_focusedField : nullptr; }

bool InputField::focused() const { return Focused() == this; }

void InputField::OnCreated() {
    // The label's own look is saved before the first Refresh can overwrite its colour with the
    // placeholder's.
    if (auto* t = gameObject().GetComponent<Text>()) {
        textColor_ = t->color;
        labelFont_ = t->font;
        labelRightToLeft_ = t->rightToLeft;
    }
    Refresh();
}

// Works on a field that is not interactable as well, and calls onValueChanged even for an equal
// value, so a handler that calls SetText re-enters itself.
void InputField::SetText(const std::string& value) {
    text_ = CleanText(value);
    if (characterLimit > 0)
        while (CodePoints(text_) > static_cast<size_t>(characterLimit))
            text_.erase(quorvel::utf8::LastCodePointStart(text_));
    Changed();
}

void InputField::Focus() {
    if (!interactable) return;
    g_focused = ObjectRef(&gameObject());
    g_focusedField = this;
    Refresh();
}

void InputField::Blur() {
    // Only the holder gives up the focus: disabling another field must not take the keyboard away
    // from it.
    if (focused()) {
        g_focused.Reset();
        g_focusedField = nullptr;
    }
    Refresh();
}

void InputField::Append(const std::string& utf8) {
    if (!interactable) return;
    const std::string clean = CleanText(utf8);
    std::size_t room = characterLimit > 0 ? static_cast<std::size_t>(characterLimit) : clean.size();
    room -= std::min(room, CodePoints(text_));
    char32_t cp = 0;
    for (std::size_t i = 0; i < clean.size() && room > 0; --room) {
        // Whole code points are copied, so a multi-byte character is never cut in half.
        const std::size_t length = quorvel::utf8::DecodeOne(clean, i, cp);
        text_.append(clean, i, length);
        i += length;
    }
    Changed();
}

void InputField::Backspace() {
    if (text_.empty()) return;
    // Removes one code point, however many bytes it has.
    text_.erase(quorvel::utf8::LastCodePointStart(text_));
    Changed();
}

void InputField::Changed() {
    // The label is refreshed first, so the listener finds it up to date.
    Refresh();
    if (onValueChanged) onValueChanged(text_);
}

void InputField::Submit() {
    if (onSubmit) onSubmit(text_);
}

void InputField::OnDisable() { Blur(); }

void InputField::OnDestroy() { Blur(); }

void InputField::OnPointerClick(const PointerEvent&) { Focus(); }

void InputField::Update() {
    blink_ += 1.f / 60.f;
    if (focused()) Refresh();
}

void InputField::Refresh() {
    auto* t = gameObject().GetComponent<Text>();
    if (!t) return;
    if (text_.empty() && !focused()) {
        t->text = placeholder;
        t->color = placeholderColor;
        // present may have changed the font and direction for the typed text, so both are put
        // back.
        t->font = labelFont_;
        t->rightToLeft = labelRightToLeft_;
        return;
    }
    // blink_ grows by one each 60 updates, so the caret shows for about 30 and is blank for the
    // next 30.
    const std::string_view caret = !focused() ? "" : static_cast<int>(blink_ * 2) % 2 == 0 ? "|" : " ";
    t->color = textColor_;
    if (present) {
        present(text_, caret, *t);
        return;
    }
    t->text = text_;
    t->text += caret;
}

}  // namespace engine

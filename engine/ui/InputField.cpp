#include "engine/ui/InputField.h"

#include "engine/GameObject.h"
#include "engine/Ref.h"

namespace engine {
namespace {
ObjectRef g_focused;
InputField* g_focusedField = nullptr;

size_t CodePoints(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

// Only printable text enters a field; control characters and broken bytes are dropped.
std::string CleanText(const std::string& in) {
    std::string out;
    for (size_t i = 0; i < in.size();) {
        const unsigned char c = static_cast<unsigned char>(in[i]);
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > in.size()) {
            ++i;
            continue;
        }
        bool ok = true;
        char32_t cp = len == 1 ? c : c & (0x7F >> len);
        for (size_t k = 1; k < len; ++k) {
            const unsigned char next = static_cast<unsigned char>(in[i + k]);
            ok = ok && (next & 0xC0) == 0x80;
            cp = (cp << 6) | (next & 0x3F);
        }
        // Overlong forms (a hidden NUL or "/"), surrogates and values past U+10FFFF are broken too.
        static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        ok = ok && cp >= kSmallest[len] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        if (ok && !(len == 1 && (c < 0x20 || c == 0x7F))) out.append(in, i, len);
        i += ok ? len : 1;
    }
    return out;
}
}  // namespace

InputField* InputField::Focused() { return g_focused ? g_focusedField : nullptr; }

bool InputField::focused() const { return Focused() == this; }

void InputField::OnCreated() {
    if (auto* t = gameObject().GetComponent<Text>()) textColor_ = t->color;
    Refresh();
}

void InputField::SetText(const std::string& value) {
    text_ = CleanText(value);
    if (characterLimit > 0)
        while (CodePoints(text_) > static_cast<size_t>(characterLimit)) Backspace();
    Refresh();
}

void InputField::Focus() {
    if (!interactable) return;
    g_focused = ObjectRef(&gameObject());
    g_focusedField = this;
    Refresh();
}

void InputField::Blur() {
    if (focused()) {
        g_focused.Reset();
        g_focusedField = nullptr;
    }
    Refresh();
}

void InputField::Append(const std::string& utf8) {
    if (!interactable) return;
    const std::string clean = CleanText(utf8);
    for (size_t i = 0; i < clean.size();) {
        const unsigned char c = static_cast<unsigned char>(clean[i]);
        const size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        if (characterLimit > 0 && CodePoints(text_) >= static_cast<size_t>(characterLimit)) break;
        text_.append(clean, i, len);
        i += len;
    }
    Refresh();
    if (onValueChanged) onValueChanged(text_);
}

void InputField::Backspace() {
    if (text_.empty()) return;
    size_t cut = text_.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(text_[cut]) & 0xC0) == 0x80) --cut;
    text_.erase(cut);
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
    const bool caret = focused() && static_cast<int>(blink_ * 2) % 2 == 0;
    if (text_.empty() && !focused()) {
        t->text = placeholder;
        t->color = placeholderColor;
    } else {
        t->text = text_ + (caret ? "|" : " ");
        t->color = textColor_;
    }
}

}  // namespace engine

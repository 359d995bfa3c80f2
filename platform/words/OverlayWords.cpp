/*
 * Puts a translated word on a label, falling back to the English text, with the number filled in
 * before display.
 */
#include "platform/words/OverlayWords.h"

#include <utility>

#include "engine/ui/Text.h"

namespace platform {
namespace {

std::string Fill(std::string text, std::string_view number) {
    constexpr std::string_view kSlot = "{n}";
    // Replaces the first slot alone: "{n} left" with 3 becomes "3 left", and an empty number
    // deletes the slot.
    if (const auto at = text.find(kSlot); at != std::string::npos) text.replace(at, kSlot.size(), number);
    return text;
}

}  // namespace

void ShowOverlayWord(const OverlayLanguage& language, engine::Text& label, std::string_view key,
                     std::string_view english, float basePx, std::string_view number) {
    std::string text = language.translate ? language.translate(key) : std::string();
    // A missing translator and a key translated to nothing both end up here.
    if (text.empty()) text = english;
    text = Fill(std::move(text), number);
    if (language.show) {
        language.show(label, text, basePx);
    } else {
        label.text = std::move(text);
        label.fontSize = basePx;
    }
}

}  // namespace platform

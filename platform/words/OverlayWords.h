#pragma once
// The words of the stand-in screens (the leaderboard, the advertisement). Each label asks
// for a word by key, with its English text; the service set keeps one OverlayLanguage,
// which the game fills in at start-up, and without it the English text shows. "{n}" in a text stands for a number.
#include <functional>
#include <string>
#include <string_view>

namespace engine {
class Text;
}

namespace platform {

struct OverlayLanguage {
    // The key's text in the player's language (logical order, "{n}" unfilled); "" keeps
    // the English one.
    std::function<std::string(std::string_view key)> translate;
    // Puts a filled text of that language on a label of base size `basePx`: its script,
    // font, style and size.
    std::function<void(engine::Text& label, const std::string& text, float basePx)> show;
};

// Shows the word on the label in `language`, "{n}" replaced by `number`.
void ShowOverlayWord(const OverlayLanguage& language, engine::Text& label, std::string_view key,
                     std::string_view english, float basePx, std::string_view number = {});

}  // namespace platform

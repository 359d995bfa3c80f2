#pragma once
// A short message at the bottom of the screen, drawn over everything for a few seconds;
// its box stands on a margin above the bottom edge and grows upwards with longer text.
#include <string>
#include <vector>

#include "engine/DrawList.h"

namespace engine {

// How a toast's text is drawn: the font of its language, and its script's needs.
struct ToastLook {
    std::string font = "Fonts/en";
    FontStyle style = FontStyle::Normal;
    float size = 38;           // reference pixels
    bool rightToLeft = false;  // the text is already in visual order
};

class ToastOverlay {
public:
    static void Show(const std::string& text, double seconds = 2.5, const ToastLook& look = {});
    static const std::string& current();  // empty when none shows
    // The look of the toast on screen (of the last one when none shows).
    static const ToastLook& currentLook();
    static void Emit(DrawList& out, double now);
    static void Reset();
};

}  // namespace engine

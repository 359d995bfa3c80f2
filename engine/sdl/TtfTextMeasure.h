#pragma once
// The text measure of the SDL backends: SDL_ttf with the fonts the renderer opens for a
// resource, size and style ("-Bold" face when there is one, else synthetic bold).
#include <SDL2/SDL_ttf.h>

#include <string>

#include "engine/ui/TextFit.h"

namespace engine {

// Opens `resource` at `px` pixels in `style` as the SDL backends draw it: the "-Bold"
// face when there is one (else synthetic bold), italic by SDL_ttf, light hinting; a
// missing resource falls back to DejaVu Sans. nullptr when no file opens. With `warn`
// the fallback and a failed open are logged.
TTF_Font* OpenStyledFont(const std::string& resource, int px, FontStyle style, bool warn);

// The process's one open font of `resource` in `style`, set to `px` pixels (SDL_ttf then
// starts its glyph cache afresh). It stays at that size until the next call for that
// face and style: use it before asking again. nullptr when no file opens.
TTF_Font* SizedFont(const std::string& resource, int px, FontStyle style, bool warn);

// The font resource ("Fonts/en") that stands in for one whose file is missing, before
// the built-in DejaVu path: in the browser a language's own face may arrive after the
// first frame. Empty: none.
void SetFallbackFontResource(const std::string& resource);

class TtfTextMeasure : public TextMeasure {
public:
    // Installs the process's one measure (SDL_ttf started if need be); false when
    // SDL_ttf cannot start, and then labels are drawn at their own size.
    static bool Install();

    int LineWidth(const std::string& font, int px, FontStyle style, const std::string& line) override;
    int LineSkip(const std::string& font, int px, FontStyle style) override;
    // Fonts that could not be opened are tried again at their next use (files that
    // arrive after the start, in the browser).
    static void ForgetMissingFonts();
};

}  // namespace engine

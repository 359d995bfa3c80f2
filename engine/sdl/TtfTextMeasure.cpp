#include "engine/sdl/TtfTextMeasure.h"

#include <algorithm>
#include <optional>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace engine {
namespace {
constexpr const char* kFallbackFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Fonts opened for measuring are few (a size per label that had to shrink); past this
// many the oldest sizes are simply opened again when needed.
constexpr size_t kMaxFonts = 256;
TtfTextMeasure* g_installed = nullptr;
}  // namespace

TTF_Font* OpenStyledFont(const std::string& resource, int px, FontStyle style, bool warn) {
    const bool bold = style == FontStyle::Bold || style == FontStyle::BoldItalic;
    const bool italic = style == FontStyle::Italic || style == FontStyle::BoldItalic;
    std::optional<std::string> file;
    bool synthBold = false;
    if (bold) file = Resources::Resolve(resource + "-Bold");
    if (!file) {
        file = Resources::Resolve(resource);
        synthBold = bold;
    }
    const std::string path = file ? *file : kFallbackFont;
    if (!file && warn) Log::Warn("missing font " + resource + ", using " + path);
    TTF_Font* font = TTF_OpenFont(path.c_str(), std::max(px, 1));
    if (!font) {
        if (warn) Log::Warn("cannot open font " + path + ": " + TTF_GetError());
        return nullptr;
    }
    int st = TTF_STYLE_NORMAL;
    if (synthBold) st |= TTF_STYLE_BOLD;
    if (italic) st |= TTF_STYLE_ITALIC;
    TTF_SetFontStyle(font, st);
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    return font;
}

TtfTextMeasure::~TtfTextMeasure() {
    for (auto& [key, font] : fonts_)
        if (font) TTF_CloseFont(font);
}

bool TtfTextMeasure::Install() {
    if (!TTF_WasInit() && TTF_Init() != 0) return false;
    // Lives for the whole process: labels may be drawn until the very end.
    static TtfTextMeasure* measure = new TtfTextMeasure();  // NOLINT(cppcoreguidelines-owning-memory)
    g_installed = measure;
    SetTextMeasure(measure);
    return true;
}

void TtfTextMeasure::ForgetMissingFonts() {
    if (g_installed) std::erase_if(g_installed->fonts_, [](const auto& entry) { return entry.second == nullptr; });
}

TTF_Font* TtfTextMeasure::Font(const std::string& resource, int px, FontStyle style) {
    const auto key = std::make_tuple(resource, px, static_cast<int>(style));
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    if (fonts_.size() >= kMaxFonts) {
        for (auto& [k, f] : fonts_)
            if (f) TTF_CloseFont(f);
        fonts_.clear();
    }
    TTF_Font* font = OpenStyledFont(resource, px, style, false);
    fonts_[key] = font;
    return font;
}

int TtfTextMeasure::LineWidth(const std::string& font, int px, FontStyle style, const std::string& line) {
    TTF_Font* f = Font(font, px, style);
    int w = 0, h = 0;
    if (f == nullptr || TTF_SizeUTF8(f, line.c_str(), &w, &h) != 0) return 0;
    return w;
}

int TtfTextMeasure::LineSkip(const std::string& font, int px, FontStyle style) {
    TTF_Font* f = Font(font, px, style);
    return f ? TTF_FontLineSkip(f) : px;
}

}  // namespace engine

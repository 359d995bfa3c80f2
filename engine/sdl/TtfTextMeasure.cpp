#include "engine/sdl/TtfTextMeasure.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>

#include "engine/Log.h"
#include "engine/Resources.h"

#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace engine {
namespace {
constexpr const char* kFallbackFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A font file's bytes, opened once for the life of the process: every size and style of
// a face (the labels use a dozen, the renderer and the measure each their own) is opened
// from them, instead of opening, reading and mapping the file again each time. Mapped
// where there is mmap, so only the pages FreeType reads become resident, and they are
// the page cache's own.
class FontFile {
public:
    explicit FontFile(const std::string& path) {
#ifndef __EMSCRIPTEN__
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_size > 0) {
            void* at = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (at != MAP_FAILED) {
                data_ = at;
                size_ = static_cast<size_t>(st.st_size);
                mapped_ = true;
            }
        }
        if (fd >= 0) ::close(fd);
        if (mapped_) return;
#endif
        data_ = SDL_LoadFile(path.c_str(), &size_);
    }
    ~FontFile() {
#ifndef __EMSCRIPTEN__
        if (mapped_) {
            ::munmap(data_, size_);
            return;
        }
#endif
        SDL_free(data_);
    }
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;

    // A stream over the bytes for TTF_OpenFontRW (which closes it with the font); nullptr
    // when the file could not be read.
    SDL_RWops* Stream() const { return data_ ? SDL_RWFromConstMem(data_, static_cast<int>(size_)) : nullptr; }

private:
    void* data_ = nullptr;
    size_t size_ = 0;
    bool mapped_ = false;
};

// Files by path, and where a resource in a style is found (its "-Bold" face, or the
// plain one made bold by SDL_ttf), each looked up once.
struct FaceChoice {
    std::optional<std::string> file;
    bool synthBold = false;
};

FaceChoice ChooseFace(const std::string& resource, bool bold) {
    // By asset folder too: a test may point the resources elsewhere.
    static std::map<std::tuple<std::string, std::string, bool>, FaceChoice> chosen;
    const auto key = std::make_tuple(Resources::Root(), resource, bold);
    if (auto it = chosen.find(key); it != chosen.end()) return it->second;
    FaceChoice c;
    if (bold) c.file = Resources::Resolve(resource + "-Bold");
    if (!c.file) {
        c.file = Resources::Resolve(resource);
        c.synthBold = bold;
    }
    return chosen.emplace(key, c).first->second;
}

const FontFile& FileOf(const std::string& path) {
    // Kept to the end of the process: open fonts read from them.
    static auto* files =
        new std::map<std::string, std::unique_ptr<FontFile>>();  // NOLINT(cppcoreguidelines-owning-memory)
    auto& slot = (*files)[path];
    if (!slot) slot = std::make_unique<FontFile>(path);
    return *slot;
}
}  // namespace

TTF_Font* OpenStyledFont(const std::string& resource, int px, FontStyle style, bool warn) {
    const bool bold = style == FontStyle::Bold || style == FontStyle::BoldItalic;
    const bool italic = style == FontStyle::Italic || style == FontStyle::BoldItalic;
    const FaceChoice face = ChooseFace(resource, bold);
    const bool synthBold = face.synthBold;
    const std::string path = face.file ? *face.file : kFallbackFont;
    if (!face.file && warn) Log::Warn("missing font " + resource + ", using " + path);
    SDL_RWops* stream = FileOf(path).Stream();
    TTF_Font* font = stream ? TTF_OpenFontRW(stream, 1, std::max(px, 1)) : nullptr;
    if (!font) {
        if (warn) Log::Warn("cannot open font " + path + ": " + SDL_GetError());
        return nullptr;
    }
    int st = TTF_STYLE_NORMAL;
    if (synthBold) st |= TTF_STYLE_BOLD;
    if (italic) st |= TTF_STYLE_ITALIC;
    TTF_SetFontStyle(font, st);
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    return font;
}

namespace {
// One open font per face and style for the whole process, set to the size each use asks
// for: a font opened per size costs about a megabyte (FreeType's face, HarfBuzz's copies
// of the layout tables), and a dialog popping in asks for a new size every frame.
struct SharedFont {
    TTF_Font* font = nullptr;
    int px = 0;
};
}  // namespace

TTF_Font* SizedFont(const std::string& resource, int px, FontStyle style, bool warn) {
    // Never closed: fonts are used until the very end of the process.
    static auto* fonts = new std::map<std::tuple<std::string, std::string, int>,
                                      SharedFont>();  // NOLINT(cppcoreguidelines-owning-memory)
    px = std::max(px, 1);
    auto& slot = (*fonts)[std::make_tuple(Resources::Root(), resource, static_cast<int>(style))];
    if (!slot.font) {
        slot.font = OpenStyledFont(resource, px, style, warn);
        slot.px = px;
        return slot.font;
    }
    if (slot.px != px && TTF_SetFontSize(slot.font, px) == 0) slot.px = px;
    return slot.font;
}

bool TtfTextMeasure::Install() {
    if (!TTF_WasInit() && TTF_Init() != 0) return false;
    // Lives for the whole process: labels may be drawn until the very end.
    static TtfTextMeasure* measure = new TtfTextMeasure();  // NOLINT(cppcoreguidelines-owning-memory)
    SetTextMeasure(measure);
    return true;
}

int TtfTextMeasure::LineWidth(const std::string& font, int px, FontStyle style, const std::string& line) {
    TTF_Font* f = SizedFont(font, px, style, false);
    int w = 0, h = 0;
    if (f == nullptr || TTF_SizeUTF8(f, line.c_str(), &w, &h) != 0) return 0;
    return w;
}

int TtfTextMeasure::LineSkip(const std::string& font, int px, FontStyle style) {
    TTF_Font* f = SizedFont(font, px, style, false);
    return f ? TTF_FontLineSkip(f) : px;
}

}  // namespace engine

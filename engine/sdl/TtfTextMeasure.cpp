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
    bool readable() const { return data_ != nullptr; }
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
    bool fallback = false;  // the resource's own file is missing: another face stands in
};

std::string& FallbackResource() {
    static std::string resource;
    return resource;
}

// By asset folder too: a test may point the resources elsewhere.
std::map<std::tuple<std::string, std::string, bool>, FaceChoice>& FaceChoices() {
    static std::map<std::tuple<std::string, std::string, bool>, FaceChoice> chosen;
    return chosen;
}

FaceChoice Find(const std::string& resource, bool bold) {
    FaceChoice c;
    if (bold) c.file = Resources::Resolve(resource + "-Bold");
    if (!c.file) {
        c.file = Resources::Resolve(resource);
        c.synthBold = bold;
    }
    return c;
}

FaceChoice ChooseFace(const std::string& resource, bool bold) {
    auto& chosen = FaceChoices();
    const auto key = std::make_tuple(Resources::Root(), resource, bold);
    if (auto it = chosen.find(key); it != chosen.end()) return it->second;
    FaceChoice c = Find(resource, bold);
    if (!c.file && !FallbackResource().empty() && FallbackResource() != resource) {
        c = Find(FallbackResource(), bold);
        c.fallback = true;
    }
    if (!c.file) c.fallback = true;
    return chosen.emplace(key, c).first->second;
}

std::map<std::string, std::unique_ptr<FontFile>>& FontFiles() {
    // Kept to the end of the process: open fonts read from them.
    static auto* files =
        new std::map<std::string, std::unique_ptr<FontFile>>();  // NOLINT(cppcoreguidelines-owning-memory)
    return *files;
}

const FontFile& FileOf(const std::string& path) {
    auto& slot = FontFiles()[path];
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
    bool fallback = false;  // opened from the fallback face: the resource's file was missing
};

std::map<std::tuple<std::string, std::string, int>, SharedFont>& SharedFonts() {
    // Never closed: fonts are used until the very end of the process.
    static auto* fonts = new std::map<std::tuple<std::string, std::string, int>,
                                      SharedFont>();  // NOLINT(cppcoreguidelines-owning-memory)
    return *fonts;
}
}  // namespace

TTF_Font* SizedFont(const std::string& resource, int px, FontStyle style, bool warn) {
    px = std::max(px, 1);
    auto& slot = SharedFonts()[std::make_tuple(Resources::Root(), resource, static_cast<int>(style))];
    if (!slot.font) {
        slot.font = OpenStyledFont(resource, px, style, warn);
        slot.px = px;
        slot.fallback = ChooseFace(resource, style == FontStyle::Bold || style == FontStyle::BoldItalic).fallback;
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

void SetFallbackFontResource(const std::string& resource) {
    FallbackResource() = resource;
    FaceChoices().clear();
}

void TtfTextMeasure::ForgetMissingFonts() {
    // A face that resolved to no file, a file that could not be read and a font that did
    // not open are looked up again at their next use; what opened stays as it is.
    std::erase_if(SharedFonts(), [](auto& entry) {
        if (entry.second.font && !entry.second.fallback) return false;
        if (entry.second.font) TTF_CloseFont(entry.second.font);  // no caller keeps it past its use
        return true;
    });
    std::erase_if(FaceChoices(), [](const auto& entry) { return entry.second.fallback; });
    std::erase_if(FontFiles(), [](const auto& entry) { return !entry.second || !entry.second->readable(); });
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

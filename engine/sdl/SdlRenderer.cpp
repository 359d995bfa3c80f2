#include "engine/sdl/SdlRenderer.h"

#ifdef __EMSCRIPTEN__
#include <SDL2/SDL_image.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <vector>

#ifndef __EMSCRIPTEN__
#include <png.h>

#include <thread>
#endif

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/sdl/TtfTextMeasure.h"
#include "engine/ui/TextFit.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

SDL_Color ToSdl(Color c) {
    // NOLINTNEXTLINE(bugprone-incorrect-roundings): clamped, never negative
    auto ch = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    return SDL_Color{ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

// A colour times a tint, channel by channel.
SDL_Color Times(SDL_Color a, SDL_Color m) {
    auto mul = [](Uint8 x, Uint8 y) { return static_cast<Uint8>((x * y + 127) / 255); };
    return SDL_Color{mul(a.r, m.r), mul(a.g, m.g), mul(a.b, m.b), mul(a.a, m.a)};
}

SDL_Vertex Vertex(float x, float y, SDL_Color c, float u = 0, float v = 0) {
    SDL_Vertex out;
    out.position = SDL_FPoint{x, y};
    out.color = c;
    out.tex_coord = SDL_FPoint{u, v};
    return out;
}

// Rotates (x, y) about (cx, cy) by `deg` clockwise on screen.
SDL_FPoint Turn(float x, float y, float cx, float cy, float deg) {
    // Because y grows downwards, the usual rotation formula turns clockwise here: a point 10 to
    // the right of the centre, turned by 90, ends up 10 below it.
    const float r = deg * kPi / 180.f;
    const float c = std::cos(r), s = std::sin(r);
    const float dx = x - cx, dy = y - cy;
    return {cx + dx * c - dy * s, cy + dx * s + dy * c};
}

// The renderer's opened font as a measure, so that it breaks lines exactly as the
// fitting of labels does.
class OpenFontMeasure final : public TextMeasure {
public:
    explicit OpenFontMeasure(TTF_Font* font) : font_(font) {}
    int LineWidth(const std::string& /*font*/, int /*px*/, FontStyle /*style*/, const std::string& line) override {
        int w = 0, h = 0;
        TTF_SizeUTF8(font_, line.c_str(), &w, &h);
        return w;
    }
    int LineSkip(const std::string& /*font*/, int /*px*/, FontStyle /*style*/) override {
        return TTF_FontLineSkip(font_);
    }

private:
    TTF_Font* font_;
};

}  // namespace

FilledPart Filled(const SpriteCmd& s, int tw, int th, float cx, float cy, float w, float h) {
    const float fill = std::clamp(s.fill, 0.f, 1.f);
    FilledPart f{{0, 0, tw, th}, {cx - w / 2, cy - h / 2, w, h}};
    if (fill < 1 && s.fillMethod == FillMethod::Horizontal) {
        f.src.w = std::max(1, static_cast<int>(tw * fill));
        f.dst.w = w * fill;
    } else if (fill < 1 && s.fillMethod == FillMethod::Vertical) {
        const int keep = std::max(1, static_cast<int>(th * fill));
        f.src.y = th - keep;
        f.src.h = keep;
        f.dst.y = cy + h / 2 - h * fill;
        f.dst.h = h * fill;
    }
    return f;
}

// An atlas page's pixels, decoded off the main thread where there are threads: RGBA bytes.
struct SdlRenderer::DecodedPage {
    std::string file;
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    std::string error;
};

struct SdlRenderer::Pending {
    int page = -1;
    DecodedPage decoded;
#ifndef __EMSCRIPTEN__
    std::thread worker;
#endif
};

std::unique_ptr<SdlRenderer> SdlRenderer::Create(int width, int height, bool visible, const char* title,
                                                 const std::vector<std::string>& firstPages) {
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    r->atlas_ = SpriteAtlas::Load();
    r->pages_.assign(r->atlas_.pages().size(), nullptr);
    r->pageTried_.assign(r->atlas_.pages().size(), false);
    r->packed_.resize(r->atlas_.pages().size());
    r->packedWhite_.resize(r->atlas_.pages().size());
#ifndef __EMSCRIPTEN__
    for (const std::string& name : firstPages) {
        const auto& names = r->atlas_.pages();
        const auto at = std::find(names.begin(), names.end(), name);
        auto file = at == names.end() ? std::nullopt : Resources::Resolve(name);
        if (!file) continue;
        auto p = std::make_unique<Pending>();
        p->page = static_cast<int>(at - names.begin());
        p->decoded.file = *file;
        p->worker = std::thread([d = &p->decoded] { Decode(*d); });
        r->pending_.push_back(std::move(p));
    }
#else
    (void)firstPages;
#endif
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        // No display: keep running on SDL's offscreen driver (screenshots still work),
        // unless the user chose a driver on purpose.
        const std::string reason = SDL_GetError();
        if (SDL_getenv("SDL_VIDEODRIVER") ||
            (SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE),
             SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)) {
            Log::Warn("SDL video: " + reason);
            return nullptr;
        }
        Log::Write("no display (" + reason + "), drawing offscreen");
    }
    // The GL driver stays loaded for the life of the process: unloaded with the window,
    // it would take its one-time allocations' only references with it, and a leak check
    // at exit would take those for leaks. Without GL the software renderer needs none.
    static const bool glKept = SDL_GL_LoadLibrary(nullptr) == 0;
    (void)glKept;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        Log::Warn(std::string("SDL_ttf: ") + TTF_GetError());
        return nullptr;
    }
#ifdef __EMSCRIPTEN__
    IMG_Init(IMG_INIT_PNG);
#endif
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    r->window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!r->window_) {
        Log::Warn(std::string("SDL window: ") + SDL_GetError());
        return nullptr;
    }
    r->renderer_ = SDL_CreateRenderer(r->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!r->renderer_) {
        Log::Write(std::string("GPU renderer unavailable (") + SDL_GetError() + "), using the software renderer");
        r->renderer_ = SDL_CreateRenderer(r->window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!r->renderer_) {
        Log::Warn(std::string("SDL renderer: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(r->renderer_, SDL_BLENDMODE_BLEND);
    // SDL's software renderer fills triangles more slowly than it copies rectangles, so
    // there every sprite keeps its own copy.
    r->mode_ = std::string(r->rendererName()) == "software" ? Mode::Copies : Mode::Batched;
#ifndef __EMSCRIPTEN__
    // The copies draw no page: what was decoded for them goes.
    if (r->mode_ == Mode::Copies) {
        for (auto& p : r->pending_) p->worker.join();
        r->pending_.clear();
    }
#endif
    return r;
}

SdlRenderer::~SdlRenderer() {
#ifndef __EMSCRIPTEN__
    for (auto& p : pending_) p->worker.join();
#endif
    for (SDL_Texture* t : pages_)
        if (t) SDL_DestroyTexture(t);
    for (auto& [k, t] : textures_)
        if (t) SDL_DestroyTexture(t);
    for (auto& [k, t] : texts_) SDL_DestroyTexture(t.texture);
    if (cache_) SDL_DestroyTexture(cache_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

const char* SdlRenderer::rendererName() const {
    SDL_RendererInfo info;
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0) return info.name;
    return "none";
}

// The size is in output pixels, which on a high-DPI display can be larger than the window size
// that SetWindowSize takes.
void SdlRenderer::OutputSize(int& w, int& h) const { SDL_GetRendererOutputSize(renderer_, &w, &h); }

void SdlRenderer::SetWindowSize(int w, int h) { SDL_SetWindowSize(window_, w, h); }

SDL_Texture* SdlRenderer::Texture(const std::string& resource) {
    auto it = textures_.find(resource);
    if (it != textures_.end()) return it->second;
    SDL_Texture* tex = nullptr;
    if (auto file = Resources::Resolve(resource)) {
#ifdef __EMSCRIPTEN__
        tex = IMG_LoadTexture(renderer_, file->c_str());
        const std::string error = tex ? "" : IMG_GetError();
#else
        DecodedPage decoded;
        decoded.file = *file;
        Decode(decoded);
        tex = UploadRgba(decoded);
        const std::string error = decoded.error.empty() ? SDL_GetError() : decoded.error;
#endif
        if (!tex) Log::Warn("cannot load sprite " + *file + ": " + error);
        else SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    } else {
        Log::Warn("missing sprite " + resource);
    }
    textures_[resource] = tex;  // a miss is remembered too, so it is reported once
    return tex;
}

// Draws two triangles at once, past the batch. Anything still waiting in the batch would end up on
// top of it, so Draw uses it before the first sprite is gathered.
void SdlRenderer::FillQuad(float cx, float cy, float w, float h, float rotDeg, SDL_Color c) {
    const float x0 = cx - w / 2, y0 = cy - h / 2, x1 = cx + w / 2, y1 = cy + h / 2;
    SDL_FPoint p[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    if (rotDeg != 0)
        for (auto& q : p) q = Turn(q.x, q.y, cx, cy, rotDeg);
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = Vertex(p[i].x, p[i].y, c);
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, nullptr, v, 4, idx, 6);
    ++calls_;
}

void SdlRenderer::DrawSprite(const SpriteCmd& s, float scale, float ox, float oy) {
    const float cx = s.center.x * scale + ox, cy = s.center.y * scale + oy;
    const float w = s.size.x * scale, h = s.size.y * scale;
    const SDL_Color col = ToSdl(s.color);
    SDL_Texture* tex = s.sprite.empty() ? nullptr : Texture(s.sprite);
    const float fill = std::clamp(s.fill, 0.f, 1.f);
    if (!tex) {
        if (s.fillMethod == FillMethod::Horizontal && fill < 1)
            FillQuad(cx - w / 2 + w * fill / 2, cy, w * fill, h, s.rotation, col);
        else FillQuad(cx, cy, w, h, s.rotation, col);
        return;
    }
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(tex, col.a);

    if (s.fillMethod == FillMethod::Radial360 && fill < 1) {
        // A fan from the centre, starting at the top and running clockwise.
        const int steps = std::max(2, static_cast<int>(std::ceil(64 * fill)));
        std::vector<SDL_Vertex> v;
        v.push_back(Vertex(cx, cy, col, 0.5f, 0.5f));
        for (int i = 0; i <= steps; ++i) {
            const float a = (-90.f + 360.f * fill * static_cast<float>(i) / static_cast<float>(steps)) * kPi / 180.f;
            const float dx = std::cos(a), dy = std::sin(a);
            const float k = 0.5f / std::max(std::abs(dx), std::abs(dy));
            const float u = 0.5f + dx * k, t = 0.5f + dy * k;
            SDL_FPoint p = Turn(cx + (u - 0.5f) * w, cy + (t - 0.5f) * h, cx, cy, s.rotation);
            v.push_back(Vertex(p.x, p.y, col, u, t));
        }
        std::vector<int> idx;
        for (int i = 1; i < static_cast<int>(v.size()) - 1; ++i) idx.insert(idx.end(), {0, i, i + 1});
        SDL_RenderGeometry(renderer_, tex, v.data(), static_cast<int>(v.size()), idx.data(),
                           static_cast<int>(idx.size()));
        ++calls_;
        return;
    }

    if (s.slice > 0 && s.rotation == 0) {
        ForEachSlice(
            s, tw, th, w, h, cx - w / 2, cy - h / 2, fill, scale, [&](const SDL_Rect& src, const SDL_FRect& dst) {
                if (auto k =
                        mode_ == Mode::Copies ? UniformPiece(s.sprite, src.x, src.y, src.w, src.h) : std::nullopt) {
                    // A one-colour piece: a fill of that colour instead of a stretched copy.
                    const SDL_Color f = Times(*k, col);
                    SDL_SetRenderDrawColor(renderer_, f.r, f.g, f.b, f.a);
                    SDL_RenderFillRectF(renderer_, &dst);
                } else {
                    SDL_RenderCopyF(renderer_, tex, &src, &dst);
                }
                ++calls_;
            });
        return;
    }

    FilledPart part = Filled(s, tw, th, cx, cy, w, h);
    // Rotation about the sprite's own centre, whatever part of it is filled.
    SDL_FPoint pivot{cx - part.dst.x, cy - part.dst.y};
    SDL_RenderCopyExF(renderer_, tex, &part.src, &part.dst, s.rotation, &pivot, SDL_FLIP_NONE);
    ++calls_;
}

std::optional<SDL_Color> SdlRenderer::UniformPiece(const std::string& sprite, int x, int y, int w, int h) const {
    const AtlasRegion* r = atlas_.Find(sprite);
    // Asks for one more pixel of the same colour on every side, because linear filtering blends in
    // neighbours. For a uniform area from 10 to 30, the piece has to lie within 11 to 29.
    if (!r || r->uw <= 0 || x - 1 < r->ux || y - 1 < r->uy || x + w + 1 > r->ux + r->uw || y + h + 1 > r->uy + r->uh)
        return std::nullopt;
    return SDL_Color{r->uniformColor[0], r->uniformColor[1], r->uniformColor[2], r->uniformColor[3]};
}

SDL_Texture* SdlRenderer::TextTexture(const TextCmd& t, int px, const std::string& line, int outline, int& w, int& h) {
    const std::string key = t.font + "|" + std::to_string(static_cast<int>(t.style)) + "|" + std::to_string(px) + "|" +
                            std::to_string(outline) + "|" + line;
    auto it = texts_.find(key);
    if (it != texts_.end()) {
        it->second.lastUse = frame_;
        w = it->second.w;
        h = it->second.h;
        return it->second.texture;
    }
    TTF_Font* font = SizedFont(t.font, px, t.style, true);
    if (!font) return nullptr;
    if (outline > 0) TTF_SetFontOutline(font, outline);
    SDL_Surface* surf = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
    if (outline > 0) TTF_SetFontOutline(font, 0);
    if (!surf) return nullptr;
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, surf);
    w = surf->w;
    h = surf->h;
    SDL_FreeSurface(surf);
    if (!tex) return nullptr;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    texts_[key] = CachedText{tex, w, h, frame_};
    // A line that grows or shrinks (a dialog popping in) is made at a new size every
    // frame: its sizes unused since the frame before go at once, not seconds later, so
    // an animation holds two textures of each line instead of one for every size it passed.
    const std::string lineKey =
        t.font + "|" + std::to_string(static_cast<int>(t.style)) + "|" + std::to_string(outline) + "|" + line;
    if (sizes_.size() >= 4000) sizes_.clear();
    std::vector<int>& sizes = sizes_[lineKey];
    std::erase_if(sizes, [&](int other) {
        if (other == px) return true;
        const auto old = texts_.find(t.font + "|" + std::to_string(static_cast<int>(t.style)) + "|" +
                                     std::to_string(other) + "|" + std::to_string(outline) + "|" + line);
        if (old == texts_.end()) return true;
        if (old->second.lastUse + 1 >= frame_) return false;
        SDL_DestroyTexture(old->second.texture);
        texts_.erase(old);
        return true;
    });
    sizes.push_back(px);
    return tex;
}

void SdlRenderer::CopyEx(SDL_Texture* texture, SDL_FRect dst, double degrees, SDL_FPoint pivot) {
    if (flipY_) {
        // Into the upside-down cache: the picture mirrored top to bottom, so that every
        // pixel lands where it would in the window (see RenderCache).
        dst.y = flipH_ - dst.y - dst.h;
        pivot.y = dst.h - pivot.y;
        SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, -degrees, &pivot, SDL_FLIP_VERTICAL);
    } else {
        SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, degrees, &pivot, SDL_FLIP_NONE);
    }
    ++calls_;
}

void SdlRenderer::DrawText(const TextCmd& t, float scale, float ox, float oy) {
    const int px = std::max(1, static_cast<int>(std::lround(t.size * scale)));
    const float cx = t.center.x * scale + ox, cy = t.center.y * scale + oy;
    const float bw = t.box.x * scale, bh = t.box.y * scale;
    // A text's lines and its font's heights are taken once, not measured again every
    // frame (nor the shared font set to this size again).
    const std::string wrapKey = t.font + "|" + std::to_string(static_cast<int>(t.style)) + "|" + std::to_string(px) +
                                "|" + std::to_string(static_cast<int>(bw)) + (t.rightToLeft ? "|r|" : "|l|") + t.text;
    auto wrapped = wraps_.find(wrapKey);
    if (wrapped == wraps_.end()) {
        TTF_Font* font = SizedFont(t.font, px, t.style, true);
        if (!font) return;
        if (wraps_.size() >= 4000) wraps_.clear();
        OpenFontMeasure measure(font);
        WrappedText laid{WrapText(measure, t.font, px, t.style, t.text, static_cast<int>(bw), t.rightToLeft),
                         TTF_FontLineSkip(font), TTF_FontHeight(font)};
        wrapped = wraps_.emplace(wrapKey, std::move(laid)).first;
    }
    const std::vector<std::string>& lines = wrapped->second.lines;
    const float lineH = static_cast<float>(wrapped->second.lineSkip) * t.lineSpacing;
    const float fontH = static_cast<float>(wrapped->second.height);
    const float total = lineH * static_cast<float>(lines.size() - 1) + fontH;
    float y = cy - total / 2;
    if (t.valign == TextVAlign::Top) y = cy - bh / 2;
    if (t.valign == TextVAlign::Bottom) y = cy + bh / 2 - total;
    // Lines land on whole pixels: between them, filtering smooths the line and closes
    // the one-pixel gaps between a dot and its letter at phone sizes.
    y = std::round(y);
    const int outline = static_cast<int>(std::lround(t.outlineWidth * scale));
    const SDL_Color col = ToSdl(t.color);
    const SDL_Color ocol = ToSdl(t.outline);
    for (const auto& line : lines) {
        if (!line.empty()) {
            int w = 0, h = 0;
            SDL_Texture* tex = TextTexture(t, px, line, 0, w, h);
            if (tex) {
                float x = cx - static_cast<float>(w) / 2;
                if (t.align == TextAlign::Left) x = cx - bw / 2;
                if (t.align == TextAlign::Right) x = cx + bw / 2 - static_cast<float>(w);
                x = std::round(x);
                SDL_FPoint pivot{cx - x, cy - y};
                if (outline > 0 && ocol.a > 0) {
                    int ow = 0, oh = 0;
                    if (SDL_Texture* otex = TextTexture(t, px, line, outline, ow, oh)) {
                        SDL_SetTextureColorMod(otex, ocol.r, ocol.g, ocol.b);
                        SDL_SetTextureAlphaMod(otex, static_cast<Uint8>(ocol.a * col.a / 255));
                        SDL_FRect od{x - static_cast<float>(outline), y - static_cast<float>(outline),
                                     static_cast<float>(ow), static_cast<float>(oh)};
                        SDL_FPoint opivot{cx - od.x, cy - od.y};
                        CopyEx(otex, od, t.rotation, opivot);
                    }
                }
                SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
                SDL_SetTextureAlphaMod(tex, col.a);
                SDL_FRect dst{x, y, static_cast<float>(w), static_cast<float>(h)};
                CopyEx(tex, dst, t.rotation, pivot);
            }
        }
        y += lineH;
    }
}

void SdlRenderer::Decode(DecodedPage& d) {
#ifndef __EMSCRIPTEN__
    // libpng's own reader: no surface conversions, and safe on several threads at once.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, d.file.c_str()) == 0) {
        d.error = image.message;
        return;
    }
    image.format = PNG_FORMAT_RGBA;
    d.rgba.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, d.rgba.data(), 0, nullptr) == 0) {
        d.error = image.message;
        d.rgba.clear();
        png_image_free(&image);
        return;
    }
    d.w = static_cast<int>(image.width);
    d.h = static_cast<int>(image.height);
#else
    (void)d;
#endif
}

SDL_Texture* SdlRenderer::UploadRgba(const DecodedPage& decoded) {
    if (decoded.rgba.empty()) return nullptr;
    SDL_Texture* tex =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, decoded.w, decoded.h);
    if (tex && SDL_UpdateTexture(tex, nullptr, decoded.rgba.data(), decoded.w * 4) != 0) {
        SDL_DestroyTexture(tex);
        tex = nullptr;
    }
    return tex;
}

SDL_Texture* SdlRenderer::PageTexture(const std::string& file, DecodedPage* decoded) {
    SDL_Texture* tex = nullptr;
    std::string error;
    if (decoded && !decoded->rgba.empty()) {
        tex = UploadRgba(*decoded);
        if (!tex) error = SDL_GetError();
    } else {
#ifdef __EMSCRIPTEN__
        // Without threads: SDL_image.
        tex = IMG_LoadTexture(renderer_, file.c_str());
        if (!tex) error = IMG_GetError();
#else
        // Not decoded ahead, or the worker's decode failed: once more here, for its error.
        DecodedPage again;
        again.file = file;
        Decode(again);
        tex = UploadRgba(again);
        if (!tex) error = again.error.empty() ? SDL_GetError() : again.error;
#endif
    }
    if (!tex) Log::Warn("cannot load atlas page " + file + ": " + error);
    else SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    return tex;
}

bool SdlRenderer::TakePending(int page, DecodedPage& into) {
#ifndef __EMSCRIPTEN__
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        if ((*it)->page != page) continue;
        (*it)->worker.join();
        into = std::move((*it)->decoded);
        pending_.erase(it);
        return true;
    }
#else
    (void)page;
    (void)into;
#endif
    return false;
}

void SdlRenderer::ForgetMissingAssets() {
    for (size_t i = 0; i < pages_.size(); ++i)
        if (!pages_[i]) pageTried_[i] = false;
    std::erase_if(textures_, [](const auto& entry) { return entry.second == nullptr; });
    std::erase_if(sprites_, [](const auto& entry) { return entry.second.texture == nullptr; });
    TtfTextMeasure::ForgetMissingFonts();
    // Lines drawn or wrapped with a fallback face are made again with the font that came,
    // and the picture is drawn afresh: the same commands may now look different.
    for (auto& [k, t] : texts_) SDL_DestroyTexture(t.texture);
    texts_.clear();
    sizes_.clear();
    wraps_.clear();
    cached_.clear();
    cachedIdx_.clear();
    lastSet_.clear();
    Invalidate();
}

namespace {
// Copied edge pixels around each sprite, as the pages hold them: filtering at a sprite's
// border reads what it reads in the page.
constexpr int kPackMargin = 2;
// A page whose drawn sprites fill more than this share of it is loaded whole.
constexpr double kMostPacked = 0.75;

// Rows of pieces, tallest first, in the width of those tried that gives the fewest
// pixels; false when they do not fit in `limit` by `limit`.
bool PackShelves(std::vector<PackedPiece>& pieces, int limit, int& width, int& height) {
    std::sort(pieces.begin(), pieces.end(),
              [](const PackedPiece& a, const PackedPiece& b) { return a.h != b.h ? a.h > b.h : a.w > b.w; });
    int widest = 0, sum = 0;
    for (const PackedPiece& p : pieces) widest = std::max(widest, p.w), sum += p.w;
    auto place = [&](int w, bool keep) {
        int x = 0, y = 0, row = 0;
        for (PackedPiece& p : pieces) {
            if (x + p.w > w) y += row, x = 0, row = 0;
            if (keep) p.at = SDL_Point{x, y};
            x += p.w;
            row = std::max(row, p.h);
        }
        return y + row;
    };
    long best = -1;
    for (int w = widest; w <= std::min(limit, sum); ++w) {
        const int h = place(w, false);
        if (h <= limit && (best < 0 || static_cast<long>(w) * h < best))
            best = static_cast<long>(w) * h, width = w, height = h;
    }
    if (best < 0) return false;
    place(width, true);
    return true;
}

// A sprite's pixels with kPackMargin copies of its edge around them, as the atlas
// generator lays it on a page (the corners repeat the corner pixel).
[[maybe_unused]] std::vector<unsigned char> Extruded(const std::vector<unsigned char>& rgba, int w, int h) {
    const int pw = w + 2 * kPackMargin, ph = h + 2 * kPackMargin;
    std::vector<unsigned char> out(static_cast<size_t>(pw) * static_cast<size_t>(ph) * 4);
    for (int y = 0; y < ph; ++y) {
        const unsigned char* row =
            rgba.data() + static_cast<size_t>(std::clamp(y - kPackMargin, 0, h - 1)) * static_cast<size_t>(w) * 4;
        unsigned char* to = out.data() + static_cast<size_t>(y) * static_cast<size_t>(pw) * 4;
        for (int x = 0; x < pw; ++x)
            std::memcpy(to + static_cast<size_t>(x) * 4,
                        row + static_cast<size_t>(std::clamp(x - kPackMargin, 0, w - 1)) * 4, 4);
    }
    return out;
}

// The white block of a page packed from sprite files: opaque white with a margin of it.
constexpr int kWhiteSide = 4 + 2 * kPackMargin;
const std::vector<unsigned char> kWhitePixels(static_cast<size_t>(kWhiteSide) * kWhiteSide * 4, 255);
}  // namespace

bool SdlRenderer::PlaceOf(int page, const std::string& sprite, const AtlasRegion& r, SDL_Rect& at) const {
    const auto& places = packed_[static_cast<size_t>(page)];
    at = SDL_Rect{r.x, r.y, r.w, r.h};
    if (places.empty()) return true;
    const auto it = places.find(sprite);
    if (it == places.end()) return false;
    at.x = it->second.x;
    at.y = it->second.y;
    return true;
}

const AtlasRegion* SdlRenderer::PageWhite(int page) const {
    if (page < 0) return nullptr;
    const auto i = static_cast<size_t>(page);
    if (packed_[i].empty()) return atlas_.White(page);
    return packedWhite_[i] ? &*packedWhite_[i] : nullptr;
}

SDL_Texture* SdlRenderer::Packed(int page, std::vector<PackedPiece>& pieces,
                                 std::unordered_map<std::string, SDL_Point>& places,
                                 std::optional<AtlasRegion>& white) {
    places.clear();
    white.reset();
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    const int limit = info.max_texture_width > 0 ? std::min(info.max_texture_width, 2048) : 2048;
    int w = 0, h = 0;
    if (pieces.empty() || !PackShelves(pieces, limit, w, h)) return nullptr;
    SDL_Texture* tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    for (const PackedPiece& p : pieces) {
        if (!tex) break;
        const SDL_Rect dst{p.at.x, p.at.y, p.w, p.h};
        if (SDL_UpdateTexture(tex, &dst, p.pixels, p.pitch) != 0) {
            SDL_DestroyTexture(tex);
            tex = nullptr;
            break;
        }
        const SDL_Point inside{p.at.x + p.inner.x, p.at.y + p.inner.y};
        if (p.sprite != "#white") {
            places[p.sprite] = inside;
        } else if (const AtlasRegion* block = atlas_.White(page)) {
            white = *block;
            white->x = inside.x;
            white->y = inside.y;
        }
    }
    if (!tex) {
        places.clear();
        white.reset();
        return nullptr;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    return tex;
}

void SdlRenderer::MakePage(int page, DecodedPage& decoded, const std::vector<std::string>& sprites) {
    SDL_Texture* tex = nullptr;
    std::unordered_map<std::string, SDL_Point> places;
    std::optional<AtlasRegion> white;
    // A page's first screen often draws a few of its sprites (the menu: 16 of the UI
    // page's 40): only those are uploaded (a page already packed goes whole from here).
    if (!pages_[static_cast<size_t>(page)] && !decoded.rgba.empty() && !sprites.empty()) {
        std::vector<PackedPiece> pieces;
        long area = 0;
        auto add = [&](const std::string& name, const AtlasRegion& r) {
            if (r.x < 0 || r.y < 0 || r.x + r.w > decoded.w || r.y + r.h > decoded.h) return;
            const int left = std::min(kPackMargin, r.x), top = std::min(kPackMargin, r.y);
            const int right = std::min(kPackMargin, decoded.w - r.x - r.w);
            const int bottom = std::min(kPackMargin, decoded.h - r.y - r.h);
            PackedPiece p{name,    r.w + left + right, r.h + top + bottom, SDL_Point{left, top}, {},
                          nullptr, decoded.w * 4};
            p.pixels =
                decoded.rgba.data() +
                (static_cast<size_t>(r.y - top) * static_cast<size_t>(decoded.w) + static_cast<size_t>(r.x - left)) * 4;
            area += static_cast<long>(p.w) * p.h;
            pieces.push_back(std::move(p));
        };
        for (const std::string& name : sprites)
            if (const AtlasRegion* r = atlas_.Find(name); r && r->page == page) add(name, *r);
        if (const AtlasRegion* w = atlas_.White(page)) add("#white", *w);
        if (static_cast<double>(area) < kMostPacked * static_cast<double>(decoded.w) * decoded.h)
            tex = Packed(page, pieces, places, white);
    }
    if (!tex) tex = PageTexture(decoded.file, &decoded);
    std::vector<unsigned char>().swap(decoded.rgba);
    Adopt(page, tex, std::move(places), white);
}

void SdlRenderer::Adopt(int page, SDL_Texture* tex, std::unordered_map<std::string, SDL_Point> places,
                        const std::optional<AtlasRegion>& white) {
    const auto i = static_cast<size_t>(page);
    pageTried_[i] = true;
    SDL_Texture* const old = pages_[i];
    if (!tex && old) return;  // the packed sprites stay; the others come from their own files
    pages_[i] = tex;
    packed_[i] = std::move(places);
    packedWhite_[i] = white;
    if (!old) return;
    // Sprites made from the packed texture move to the whole page.
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    for (auto& [name, t] : sprites_) {
        const AtlasRegion* r = t.page == page ? atlas_.Find(name) : nullptr;
        if (!r || !PlaceOf(page, name, *r, t.region)) continue;
        t.texture = tex;
        t.width = tw;
        t.height = th;
    }
    SDL_DestroyTexture(old);
}

SDL_Texture* SdlRenderer::Page(int page) {
    const auto i = static_cast<size_t>(page);
    if (pageTried_[i] && (!pages_[i] || packed_[i].empty())) return pages_[i];
    DecodedPage d;
    if (!TakePending(page, d)) {
        if (auto file = Resources::Resolve(atlas_.pages()[i])) {
            d.file = *file;
            Decode(d);
        } else {
            pageTried_[i] = true;
            Log::Warn("missing atlas page " + atlas_.pages()[i] + ", drawing its sprites from their own files");
            return pages_[i];
        }
    }
    MakePage(page, d, {});
    return pages_[i];
}

void SdlRenderer::LoadPagesOf(const DrawList& list) {
    // The pages this frame draws from for the first time (or that lack a sprite it
    // draws), decoded side by side: a first screen waits for its largest page, not for
    // the sum of them. A page first drawn from for a few of its sprites is made from
    // their own files, which decode in a fraction of the page's time.
    std::vector<int> wanted;
    std::vector<std::vector<std::string>> drawn;
    for (const DrawCmd& cmd : list.commands) {
        if (cmd.kind != DrawCmd::Kind::Sprite || cmd.sprite.sprite.empty() || sprites_.count(cmd.sprite.sprite))
            continue;
        const AtlasRegion* r = atlas_.Find(cmd.sprite.sprite);
        if (!r) continue;
        const auto i = static_cast<size_t>(r->page);
        SDL_Rect at;
        if (pageTried_[i] && (!pages_[i] || PlaceOf(r->page, cmd.sprite.sprite, *r, at))) continue;
        const auto k = static_cast<size_t>(std::find(wanted.begin(), wanted.end(), r->page) - wanted.begin());
        if (k == wanted.size()) {
            wanted.push_back(r->page);
            drawn.emplace_back();
        }
        if (std::find(drawn[k].begin(), drawn[k].end(), cmd.sprite.sprite) == drawn[k].end())
            drawn[k].push_back(cmd.sprite.sprite);
    }
    if (wanted.empty()) return;
    // A packed page that lacks a sprite is packed again with the sprites it holds.
    for (size_t k = 0; k < wanted.size(); ++k)
        for (const auto& [name, at] : packed_[static_cast<size_t>(wanted[k])]) drawn[k].push_back(name);
    std::vector<DecodedPage> decoded(wanted.size());
    // The sprite files of the pages made from them, by page; the page itself is decoded
    // when they are not a small part of it or one of them fails.
    struct SpriteFile {
        std::string sprite;
        DecodedPage d;
        std::vector<unsigned char> padded;
    };
    std::vector<std::vector<SpriteFile>> files(wanted.size());
    std::vector<std::function<void()>> jobs;
    for (size_t k = 0; k < wanted.size(); ++k) {
        const auto i = static_cast<size_t>(wanted[k]);
        if (TakePending(wanted[k], decoded[k])) continue;
#ifndef __EMSCRIPTEN__
        long area = 0;
        bool own = !pages_[i] || !packed_[i].empty();
        for (const std::string& name : drawn[k]) {
            const AtlasRegion* r = atlas_.Find(name);
            auto file = own ? Resources::Resolve(name) : std::nullopt;
            own = own && file;
            if (!own) break;
            area += static_cast<long>(r->w + 2 * kPackMargin) * (r->h + 2 * kPackMargin);
            files[k].push_back(SpriteFile{name, DecodedPage{*file, {}, 0, 0, {}}, {}});
        }
        if (own && static_cast<double>(area) < kMostPacked * static_cast<double>(atlas_.Area(wanted[k]))) {
            for (SpriteFile& f : files[k])
                jobs.emplace_back([&f] {
                    Decode(f.d);
                    if (!f.d.rgba.empty()) f.padded = Extruded(f.d.rgba, f.d.w, f.d.h);
                    std::vector<unsigned char>().swap(f.d.rgba);
                });
            continue;
        }
        files[k].clear();
#endif
        auto file = Resources::Resolve(atlas_.pages()[i]);
        if (!file) {
            pageTried_[i] = true;
            Log::Warn("missing atlas page " + atlas_.pages()[i] + ", drawing its sprites from their own files");
            wanted[k] = -1;  // nothing to make
            continue;
        }
        decoded[k].file = *file;
        jobs.emplace_back([&d = decoded[k]] { Decode(d); });
    }
#ifndef __EMSCRIPTEN__
    // A few threads share the decodes (the first one on this thread).
    const size_t threads = std::min<size_t>(jobs.size(), 4);
    std::vector<std::thread> workers;
    for (size_t t = 1; t < threads; ++t)
        workers.emplace_back([&jobs, t, threads] {
            for (size_t j = t; j < jobs.size(); j += threads) jobs[j]();
        });
    for (size_t j = 0; j < jobs.size(); j += std::max<size_t>(threads, 1)) jobs[j]();
    for (std::thread& w : workers) w.join();
#else
    for (auto& job : jobs) job();
#endif
    for (size_t k = 0; k < wanted.size(); ++k) {
        if (wanted[k] < 0) continue;
        if (files[k].empty()) {
            MakePage(wanted[k], decoded[k], drawn[k]);
            continue;
        }
        std::vector<PackedPiece> pieces;
        bool whole = true;
        for (const SpriteFile& f : files[k]) {
            const AtlasRegion* r = atlas_.Find(f.sprite);
            whole = whole && !f.padded.empty() && f.d.w == r->w && f.d.h == r->h;
            pieces.push_back(PackedPiece{f.sprite,
                                         f.d.w + 2 * kPackMargin,
                                         f.d.h + 2 * kPackMargin,
                                         SDL_Point{kPackMargin, kPackMargin},
                                         {},
                                         f.padded.data(),
                                         (f.d.w + 2 * kPackMargin) * 4});
        }
        if (atlas_.White(wanted[k]))
            pieces.push_back(PackedPiece{"#white",
                                         kWhiteSide,
                                         kWhiteSide,
                                         SDL_Point{kPackMargin, kPackMargin},
                                         {},
                                         kWhitePixels.data(),
                                         kWhiteSide * 4});
        std::unordered_map<std::string, SDL_Point> places;
        std::optional<AtlasRegion> white;
        SDL_Texture* tex = whole ? Packed(wanted[k], pieces, places, white) : nullptr;
        if (tex) {
            Adopt(wanted[k], tex, std::move(places), white);
            continue;
        }
        // A sprite file that is missing, damaged or not the page's: the page, whole.
        if (auto file = Resources::Resolve(atlas_.pages()[static_cast<size_t>(wanted[k])])) {
            decoded[k].file = *file;
            Decode(decoded[k]);
            MakePage(wanted[k], decoded[k], {});
        } else {
            Adopt(wanted[k], nullptr, {}, std::nullopt);
        }
    }
}

const SdlRenderer::SpriteTexture& SdlRenderer::Sprite(const std::string& resource) {
    auto it = sprites_.find(resource);
    if (it != sprites_.end()) return it->second;
    SpriteTexture t;
    const AtlasRegion* r = atlas_.Find(resource);
    SDL_Texture* page = nullptr;
    if (r) {
        // A frame's list loads what it lacks first; anything else takes the page whole.
        const auto i = static_cast<size_t>(r->page);
        if (!pageTried_[i] || (pages_[i] && !PlaceOf(r->page, resource, *r, t.region))) Page(r->page);
        page = pages_[i];
        if (page && !PlaceOf(r->page, resource, *r, t.region)) page = nullptr;
    }
    if (page) {
        t.texture = page;
        t.page = r->page;
        t.uniform = SDL_Rect{r->ux, r->uy, r->uw, r->uh};
        t.uniformColor = SDL_Color{r->uniformColor[0], r->uniformColor[1], r->uniformColor[2], r->uniformColor[3]};
        t.opaque = SDL_Rect{r->ox, r->oy, r->ow, r->oh};
        for (int k = 0; k < r->hullSides; ++k) {
            const float a = 2 * kPi * static_cast<float>(k) / static_cast<float>(r->hullSides);
            float c = std::cos(a), sn = std::sin(a);
            // Along the axes exactly, so that a side on the sprite's box stays on it.
            if (4 * k % r->hullSides == 0) {
                constexpr float kAxis[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
                c = kAxis[4 * k / r->hullSides][0];
                sn = kAxis[4 * k / r->hullSides][1];
            }
            t.outline.push_back({c, sn, r->hull[k]});
        }
    } else if ((t.texture = Texture(resource))) {
        SDL_QueryTexture(t.texture, nullptr, nullptr, &t.region.w, &t.region.h);
    }
    if (t.texture) SDL_QueryTexture(t.texture, nullptr, nullptr, &t.width, &t.height);
    return sprites_.emplace(resource, t).first->second;
}

namespace {
// An unturned, whole, opaque plain rectangle that covers the reference canvas.
bool CoversCanvas(const SpriteCmd& s) {
    // Works in canvas units, before any scaling. The alpha is tested after rounding to 8 bits,
    // since that is the value that gets drawn.
    return s.sprite.empty() && s.rotation == 0 && s.fill >= 1 && ToSdl(s.color).a == 255 &&
           s.center.x - s.size.x / 2 <= 0 && s.center.x + s.size.x / 2 >= kCanvasWidth &&
           s.center.y - s.size.y / 2 <= 0 && s.center.y + s.size.y / 2 >= kCanvasHeight;
}

// The corners of a w by h box at (x0, y0), turned by `deg` about (cx, cy).
void Corners(float x0, float y0, float w, float h, float cx, float cy, float deg, SDL_FPoint (&p)[4]) {
    p[0] = {x0, y0};
    p[1] = {x0 + w, y0};
    p[2] = {x0 + w, y0 + h};
    p[3] = {x0, y0 + h};
    if (deg != 0)
        for (auto& q : p) q = Turn(q.x, q.y, cx, cy, deg);
}

bool Unturned(const SDL_FPoint (&p)[4]) {
    return p[0].y == p[1].y && p[0].x == p[3].x && p[0].x < p[1].x && p[0].y < p[3].y;
}

// The whole pixels whose centres lie inside [x0, x1] x [y0, y1] (a hair inside, so that
// rounding never claims a pixel the shape does not cover).
SDL_Rect PixelsInside(float x0, float y0, float x1, float y1) {
    constexpr float kHair = 1e-3f;
    const int px0 = static_cast<int>(std::ceil(x0 - 0.5f + kHair)),
              py0 = static_cast<int>(std::ceil(y0 - 0.5f + kHair));
    const int px1 = static_cast<int>(std::floor(x1 - 0.5f - kHair)) + 1,
              py1 = static_cast<int>(std::floor(y1 - 0.5f - kHair)) + 1;
    if (px1 <= px0 || py1 <= py0) return SDL_Rect{};
    return SDL_Rect{px0, py0, px1 - px0, py1 - py0};
}

// Shapes that hide fewer pixels than this are not worth cutting others by.
constexpr int kLeastHidden = 32 * 32;
constexpr size_t kMostHiders = 24;
// A plain shape larger than this is drawn without a texture even inside a run of one:
// a textured pixel costs llvmpipe more than twice a plain one, which outweighs a draw call.
constexpr float kLargestWhite = 128 * 128;
}  // namespace

void SdlRenderer::Flush() {
    if (!indices_.empty()) {
        // Opaque shapes need no blending: the same pixels, and cheaper ones.
        if (batchOpaque_) {
            if (batchTexture_) SDL_SetTextureBlendMode(batchTexture_, SDL_BLENDMODE_NONE);
            else SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        }
        SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(), static_cast<int>(vertices_.size()),
                           indices_.data(), static_cast<int>(indices_.size()));
        if (batchOpaque_) {
            if (batchTexture_) SDL_SetTextureBlendMode(batchTexture_, SDL_BLENDMODE_BLEND);
            else SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        }
        ++calls_;
    }
    vertices_.clear();
    indices_.clear();
}

void SdlRenderer::Use(SDL_Texture* texture, int page, bool opaque) {
    if (texture == batchTexture_ && opaque == batchOpaque_ && !indices_.empty()) return;
    Flush();
    batchTexture_ = texture;
    batchPage_ = page;
    batchOpaque_ = opaque;
}

void SdlRenderer::AddShape(SDL_Texture* texture, int page, SDL_Color color, const std::vector<ShapePoint>& polygon,
                           SDL_Rect hides) {
    if (polygon.size() < 3) return;
    Shape s;
    s.texture = texture;
    s.page = page;
    s.color = color;
    s.first = static_cast<int>(shapePoints_.size());
    s.count = static_cast<int>(polygon.size());
    s.hides = hides;
    shapePoints_.insert(shapePoints_.end(), polygon.begin(), polygon.end());
    shapes_.push_back(s);
}

void SdlRenderer::AddPlain(const SDL_FPoint (&p)[4], SDL_Color c) {
    polygon_.clear();
    for (const SDL_FPoint& q : p) polygon_.push_back(ShapePoint{q.x, q.y, 0, 0});
    const SDL_Rect hides = c.a == 255 && Unturned(p) ? PixelsInside(p[0].x, p[0].y, p[2].x, p[2].y) : SDL_Rect{};
    AddShape(nullptr, -1, c, polygon_, hides);
}

void SdlRenderer::AddPiece(const SpriteTexture& t, const SDL_FPoint (&p)[4], float u0, float v0, float u1, float v1,
                           SDL_Color c) {
    const SDL_Rect& b = t.uniform;
    if (b.w > 0 && u0 - 1 >= static_cast<float>(b.x) && v0 - 1 >= static_cast<float>(b.y) &&
        u1 + 1 <= static_cast<float>(b.x + b.w) && v1 + 1 <= static_cast<float>(b.y + b.h)) {
        // One colour, and so are the pixels next to it, which filtering reads.
        return AddPlain(p, Times(t.uniformColor, c));
    }
    if (u1 <= u0 || v1 <= v0) return;
    // The piece's sprite pixels, cut to the sprite's outline, carried onto p.
    polygon_ = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    for (const auto& [a, bb, k] : t.outline) {
        bool inside = true;
        for (const ShapePoint& q : polygon_) inside = inside && a * q.x + bb * q.y <= k;
        if (inside) continue;
        ClipPolygon(polygon_, a, bb, k, clipped_);
        std::swap(polygon_, clipped_);
        if (polygon_.empty()) return;
    }
    const float iw = 1.f / static_cast<float>(t.width), ih = 1.f / static_cast<float>(t.height);
    const float su = 1.f / (u1 - u0), sv = 1.f / (v1 - v0);
    for (ShapePoint& q : polygon_) {
        const float fu = (q.x - u0) * su, fv = (q.y - v0) * sv;
        const float sx = q.x, sy = q.y;
        q.x = p[0].x + (p[1].x - p[0].x) * fu + (p[3].x - p[0].x) * fv;
        q.y = p[0].y + (p[1].y - p[0].y) * fu + (p[3].y - p[0].y) * fv;
        q.u = (static_cast<float>(t.region.x) + sx) * iw;
        q.v = (static_cast<float>(t.region.y) + sy) * ih;
    }
    // What it hides: screen pixels whose filtered texture reads only fully opaque pixels.
    SDL_Rect hides{};
    const SDL_Rect& o = t.opaque;
    if (c.a == 255 && o.w > 2 && o.h > 2 && Unturned(p)) {
        const float ou0 = std::max(u0, static_cast<float>(o.x + 1)),
                    ou1 = std::min(u1, static_cast<float>(o.x + o.w - 1));
        const float ov0 = std::max(v0, static_cast<float>(o.y + 1)),
                    ov1 = std::min(v1, static_cast<float>(o.y + o.h - 1));
        if (ou0 < ou1 && ov0 < ov1) {
            const float kx = (p[1].x - p[0].x) * su, ky = (p[3].y - p[0].y) * sv;
            hides = PixelsInside(p[0].x + (ou0 - u0) * kx, p[0].y + (ov0 - v0) * ky, p[0].x + (ou1 - u0) * kx,
                                 p[0].y + (ov1 - v0) * ky);
        }
    }
    AddShape(t.texture, t.page, c, polygon_, hides);
}

// The same pieces as DrawSprite, as shapes of the batch.
void SdlRenderer::BatchSprite(const SpriteCmd& s, float scale, float ox, float oy) {
    const float cx = s.center.x * scale + ox, cy = s.center.y * scale + oy;
    const float w = s.size.x * scale, h = s.size.y * scale;
    const SDL_Color col = ToSdl(s.color);
    const SpriteTexture& t = s.sprite.empty() ? SpriteTexture{} : Sprite(s.sprite);
    const float fill = std::clamp(s.fill, 0.f, 1.f);
    SDL_FPoint p[4];
    if (!t.texture) {
        if (s.fillMethod == FillMethod::Horizontal && fill < 1) {
            const float fw = w * fill, fcx = cx - w / 2 + fw / 2;
            Corners(fcx - fw / 2, cy - h / 2, fw, h, fcx, cy, s.rotation, p);
        } else {
            Corners(cx - w / 2, cy - h / 2, w, h, cx, cy, s.rotation, p);
        }
        AddPlain(p, col);
        return;
    }
    const int tw = t.region.w, th = t.region.h;

    if (s.fillMethod == FillMethod::Radial360 && fill < 1) {
        // A fan from the centre, starting at the top and running clockwise, a triangle a step.
        const float iw = 1.f / static_cast<float>(t.width), ih = 1.f / static_cast<float>(t.height);
        auto at = [&](float u, float v) {
            const SDL_FPoint q = Turn(cx + (u - 0.5f) * w, cy + (v - 0.5f) * h, cx, cy, s.rotation);
            return ShapePoint{q.x, q.y, (static_cast<float>(t.region.x) + u * static_cast<float>(tw)) * iw,
                              (static_cast<float>(t.region.y) + v * static_cast<float>(th)) * ih};
        };
        const int steps = std::max(2, static_cast<int>(std::ceil(64 * fill)));
        const ShapePoint centre = at(0.5f, 0.5f);
        ShapePoint last{};
        for (int i = 0; i <= steps; ++i) {
            const float a = (-90.f + 360.f * fill * static_cast<float>(i) / static_cast<float>(steps)) * kPi / 180.f;
            const float dx = std::cos(a), dy = std::sin(a);
            const float k = 0.5f / std::max(std::abs(dx), std::abs(dy));
            const ShapePoint next = at(0.5f + dx * k, 0.5f + dy * k);
            if (i > 0) {
                polygon_ = {centre, last, next};
                AddShape(t.texture, t.page, col, polygon_, SDL_Rect{});
            }
            last = next;
        }
        return;
    }

    if (s.slice > 0 && s.rotation == 0) {
        ForEachSlice(s, tw, th, w, h, cx - w / 2, cy - h / 2, fill, scale,
                     [&](const SDL_Rect& src, const SDL_FRect& dst) {
                         Corners(dst.x, dst.y, dst.w, dst.h, 0, 0, 0, p);
                         AddPiece(t, p, static_cast<float>(src.x), static_cast<float>(src.y),
                                  static_cast<float>(src.x + src.w), static_cast<float>(src.y + src.h), col);
                     });
        return;
    }

    const FilledPart part = Filled(s, tw, th, cx, cy, w, h);
    // Rotation about the sprite's own centre, whatever part of it is filled.
    Corners(part.dst.x, part.dst.y, part.dst.w, part.dst.h, cx, cy, s.rotation, p);
    AddPiece(t, p, static_cast<float>(part.src.x), static_cast<float>(part.src.y),
             static_cast<float>(part.src.x + part.src.w), static_cast<float>(part.src.y + part.src.h), col);
}

// What a shape drawn later hides need not be drawn: each shape, from the last back, is
// cut to what the opaque shapes after it leave showing.
void SdlRenderer::Occlude() {
    hiders_.clear();
    kept_.clear();
    keptPoints_.clear();
    for (size_t i = shapes_.size(); i-- > 0;) {
        const Shape& s = shapes_[i];
        if (s.text >= 0) {
            kept_.push_back(s);
            continue;
        }
        pieces_.assign(shapePoints_.begin() + s.first, shapePoints_.begin() + s.first + s.count);
        pieceCounts_.assign(1, s.count);
        ShapeRect box{pieces_[0].x, pieces_[0].y, pieces_[0].x, pieces_[0].y};
        for (const ShapePoint& q : pieces_) {
            box.x0 = std::min(box.x0, q.x), box.x1 = std::max(box.x1, q.x);
            box.y0 = std::min(box.y0, q.y), box.y1 = std::max(box.y1, q.y);
        }
        for (const ShapeRect& r : hiders_) {
            if (box.x1 <= r.x0 || box.x0 >= r.x1 || box.y1 <= r.y0 || box.y0 >= r.y1) continue;
            nextPieces_.clear();
            nextCounts_.clear();
            for (size_t k = 0, at = 0; k < pieceCounts_.size(); at += static_cast<size_t>(pieceCounts_[k]), ++k) {
                polygon_.assign(pieces_.begin() + static_cast<std::ptrdiff_t>(at),
                                pieces_.begin() + static_cast<std::ptrdiff_t>(at) + pieceCounts_[k]);
                SubtractRect(polygon_, r, nextPieces_, nextCounts_);
            }
            std::swap(pieces_, nextPieces_);
            std::swap(pieceCounts_, nextCounts_);
            if (pieceCounts_.empty()) break;
        }
        for (size_t k = 0, at = 0; k < pieceCounts_.size(); at += static_cast<size_t>(pieceCounts_[k]), ++k) {
            Shape piece = s;
            piece.first = static_cast<int>(keptPoints_.size());
            piece.count = pieceCounts_[k];
            keptPoints_.insert(keptPoints_.end(), pieces_.begin() + static_cast<std::ptrdiff_t>(at),
                               pieces_.begin() + static_cast<std::ptrdiff_t>(at) + pieceCounts_[k]);
            kept_.push_back(piece);
        }
        if (s.hides.w * s.hides.h >= kLeastHidden && hiders_.size() < kMostHiders)
            hiders_.push_back(ShapeRect{static_cast<float>(s.hides.x), static_cast<float>(s.hides.y),
                                        static_cast<float>(s.hides.x + s.hides.w),
                                        static_cast<float>(s.hides.y + s.hides.h)});
    }
    std::reverse(kept_.begin(), kept_.end());
    std::swap(shapes_, kept_);
    std::swap(shapePoints_, keptPoints_);
}

// The shapes in order, a run of one texture (and of opaque or blended ones) a call.
void SdlRenderer::Emit(const DrawList& list, float scale, float ox, float oy) {
    batchTexture_ = nullptr;
    batchPage_ = -1;
    batchOpaque_ = false;
    for (const Shape& s : shapes_) {
        if (s.text >= 0) {
            Flush();
            DrawText(list.commands[static_cast<size_t>(s.text)].text, scale, ox, oy);
            continue;
        }
        const ShapePoint* q = shapePoints_.data() + s.first;
        SDL_Texture* texture = s.texture;
        int page = s.page;
        bool opaque = s.opaqueTexture;
        bool white = false;
        SDL_FPoint whiteAt{};
        if (!texture) {
            // A small plain shape joins a run of textured ones through its page's white block.
            const AtlasRegion* w =
                batchTexture_ && !indices_.empty() && !batchOpaque_ ? PageWhite(batchPage_) : nullptr;
            if (w && PolygonArea(q, s.count) <= kLargestWhite) {
                int pw = 0, ph = 0;
                SDL_QueryTexture(batchTexture_, nullptr, nullptr, &pw, &ph);
                texture = batchTexture_;
                page = batchPage_;
                white = true;
                whiteAt = {(static_cast<float>(w->x) + static_cast<float>(w->w) / 2) / static_cast<float>(pw),
                           (static_cast<float>(w->y) + static_cast<float>(w->h) / 2) / static_cast<float>(ph)};
            } else {
                opaque = s.color.a == 255;
            }
        }
        Use(texture, page, opaque);
        const int base = static_cast<int>(vertices_.size());
        for (int k = 0; k < s.count; ++k) {
            const float y = flipY_ ? flipH_ - q[k].y : q[k].y;
            vertices_.push_back(white ? Vertex(q[k].x, y, s.color, whiteAt.x, whiteAt.y)
                                      : Vertex(q[k].x, y, s.color, q[k].u, q[k].v));
        }
        for (int k = 1; k + 1 < s.count; ++k) indices_.insert(indices_.end(), {base, base + k, base + k + 1});
    }
    Flush();
}

// In the copy mode a sprite that the opaque shapes after it hide altogether is not drawn.
// What a shape hides is taken a pixel in from its edges, and what it must hide to be
// left out a pixel out from its box: copies round their boxes to whole pixels.
void SdlRenderer::FindHidden(const DrawList& list, size_t first, float scale, float ox, float oy) {
    hidden_.assign(list.commands.size(), false);
    hiders_.clear();
    for (size_t i = list.commands.size(); i-- > first;) {
        if (list.commands[i].kind != DrawCmd::Kind::Sprite) continue;
        const SpriteCmd& s = list.commands[i].sprite;
        const float cx = s.center.x * scale + ox, cy = s.center.y * scale + oy;
        const float w = s.size.x * scale, h = s.size.y * scale;
        SDL_FPoint p[4];
        Corners(cx - w / 2, cy - h / 2, w, h, cx, cy, s.rotation, p);
        ShapeRect box{p[0].x, p[0].y, p[0].x, p[0].y};
        for (const SDL_FPoint& q : p) {
            box.x0 = std::min(box.x0, q.x - 1), box.x1 = std::max(box.x1, q.x + 1);
            box.y0 = std::min(box.y0, q.y - 1), box.y1 = std::max(box.y1, q.y + 1);
        }
        for (const ShapeRect& r : hiders_)
            if (box.x0 >= r.x0 && box.x1 <= r.x1 && box.y0 >= r.y0 && box.y1 <= r.y1) hidden_[i] = true;
        const SDL_Color col = ToSdl(s.color);
        if (hidden_[i] || s.rotation != 0 || col.a != 255 || hiders_.size() >= kMostHiders) continue;
        const float fill = std::clamp(s.fill, 0.f, 1.f);
        SDL_Rect hides{};
        const AtlasRegion* a = s.sprite.empty() ? nullptr : atlas_.Find(s.sprite);
        if (s.sprite.empty()) {
            const float fw = s.fillMethod == FillMethod::Horizontal ? w * fill : w;
            hides = PixelsInside(cx - w / 2, cy - h / 2, cx - w / 2 + fw, cy + h / 2);
        } else if (a && s.slice > 0) {
            // The largest one-colour opaque piece (a panel's middle).
            ForEachSlice(s, a->w, a->h, w, h, cx - w / 2, cy - h / 2, fill, scale,
                         [&](const SDL_Rect& src, const SDL_FRect& dst) {
                             const auto k = UniformPiece(s.sprite, src.x, src.y, src.w, src.h);
                             const SDL_Rect r = k && k->a == 255
                                                    ? PixelsInside(dst.x, dst.y, dst.x + dst.w, dst.y + dst.h)
                                                    : SDL_Rect{};
                             if (r.w * r.h > hides.w * hides.h) hides = r;
                         });
        } else if (a && a->ow > 2 && a->oh > 2 && (s.fillMethod != FillMethod::Radial360 || fill >= 1)) {
            // The part of the box whose pixels come from the opaque rectangle alone.
            const FilledPart part = Filled(s, a->w, a->h, cx, cy, w, h);
            const float kx = part.dst.w / static_cast<float>(part.src.w),
                        ky = part.dst.h / static_cast<float>(part.src.h);
            const float u0 = static_cast<float>(std::max(part.src.x, a->ox + 1) - part.src.x);
            const float u1 = static_cast<float>(std::min(part.src.x + part.src.w, a->ox + a->ow - 1) - part.src.x);
            const float v0 = static_cast<float>(std::max(part.src.y, a->oy + 1) - part.src.y);
            const float v1 = static_cast<float>(std::min(part.src.y + part.src.h, a->oy + a->oh - 1) - part.src.y);
            if (u0 < u1 && v0 < v1)
                hides = PixelsInside(part.dst.x + u0 * kx, part.dst.y + v0 * ky, part.dst.x + u1 * kx,
                                     part.dst.y + v1 * ky);
        }
        if ((hides.w - 2) * (hides.h - 2) >= kLeastHidden)
            hiders_.push_back(ShapeRect{static_cast<float>(hides.x + 1), static_cast<float>(hides.y + 1),
                                        static_cast<float>(hides.x + hides.w - 1),
                                        static_cast<float>(hides.y + hides.h - 1)});
    }
}

bool SdlRenderer::DrawIfChanged(DrawList&& list) {
    int ow = 0, oh = 0;
    OutputSize(ow, oh);
    if (shownValid_ && ow == shownW_ && oh == shownH_ && list == shown_) return false;
    Draw(list);
    shown_ = std::move(list);
    shownW_ = ow;
    shownH_ = oh;
    shownValid_ = true;
    return true;
}

void SdlRenderer::Draw(const DrawList& list) {
    shownValid_ = false;
    ++frame_;
    // Only the batched mode draws from the pages; the copies draw each sprite's own file.
    if (mode_ == Mode::Batched) LoadPagesOf(list);
    calls_ = 0;
    int ow = 0, oh = 0;
    OutputSize(ow, oh);
    const float scale = std::min(static_cast<float>(ow) / kCanvasWidth, static_cast<float>(oh) / kCanvasHeight);
    const float ox = (static_cast<float>(ow) - kCanvasWidth * scale) / 2;
    const float oy = (static_cast<float>(oh) - kCanvasHeight * scale) / 2;
    // NOLINTNEXTLINE(bugprone-incorrect-roundings): sizes are positive
    const SDL_Rect canvas{static_cast<int>(ox), static_cast<int>(oy), static_cast<int>(kCanvasWidth * scale + 0.5f),
                          static_cast<int>(kCanvasHeight * scale + 0.5f)};  // NOLINT(bugprone-incorrect-roundings)
    // Opaque plain rectangles over the whole canvas at the start of the list (a scene's
    // background) hide everything under them: the last of them is the clear colour.
    SDL_Color clear = ToSdl(list.clear);
    size_t first = 0;
    for (; mode_ != Mode::Reference && first < list.commands.size(); ++first) {
        const DrawCmd& cmd = list.commands[first];
        if (cmd.kind != DrawCmd::Kind::Sprite || !CoversCanvas(cmd.sprite)) break;
        clear = ToSdl(cmd.sprite.color);
    }
    // Bars only when the canvas leaves some of the window uncovered; then the canvas is
    // filled and clipped, else one clear in the canvas colour does both.
    const bool letterboxed = canvas.x > 0 || canvas.y > 0 || canvas.w < ow || canvas.h < oh || clear.a < 255;
    if (mode_ != Mode::Reference) PlanCache(list, first, scale, ox, oy, letterboxed, clear, ow, oh);
    else useCache_ = false;  // the reference draws every command, and leaves the cache as it was
    if (letterboxed) {
        SDL_SetRenderDrawColor(renderer_, 8, 9, 16, 255);
        SDL_RenderClear(renderer_);
        // The whole clipped canvas, as a background drawn over it would cover it: not the
        // canvas's exact edge, which would leave a column or row of bar colour inside the clip.
        FillQuad(static_cast<float>(canvas.x) + static_cast<float>(canvas.w) / 2,
                 static_cast<float>(canvas.y) + static_cast<float>(canvas.h) / 2, static_cast<float>(canvas.w),
                 static_cast<float>(canvas.h), 0, clear);
        SDL_RenderSetClipRect(renderer_, &canvas);
    } else {
        SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, 255);
        SDL_RenderClear(renderer_);
    }
    skipCached_ = useCache_;
    DrawCommands(list, first, scale, ox, oy, ow, oh);
    skipCached_ = false;
    if (letterboxed) SDL_RenderSetClipRect(renderer_, nullptr);
    // Text textures unused for a couple of seconds are let go (a dialog popping in makes
    // one for each size it passes through), looked for once a second.
    if (frame_ % 60 == 0) {
        for (auto it = texts_.begin(); it != texts_.end();) {
            if (it->second.lastUse + 120 < frame_) {
                SDL_DestroyTexture(it->second.texture);
                it = texts_.erase(it);
            } else {
                ++it;
            }
        }
    }
}

// The commands from `first` on, as this mode draws them: all of them, or (while the
// cache is drawn) only the cached ones, or (after the cache) the cache and the others.
void SdlRenderer::DrawCommands(const DrawList& list, size_t first, float scale, float ox, float oy, int ow, int oh) {
    shapes_.clear();
    shapePoints_.clear();
    auto wanted = [&](size_t i) {
        if (onlyCached_) return cacheable_[i] != 0;
        return !skipCached_ || cacheable_[i] == 0;
    };
    if (skipCached_) {
        // The cache first, opaque over the whole window.
        if (mode_ == Mode::Batched) {
            const float w = static_cast<float>(ow), h = static_cast<float>(oh);
            const float top = cacheFlipped_ ? 1.f : 0.f, bottom = 1.f - top;
            polygon_ = {{0, 0, 0, top}, {w, 0, 1, top}, {w, h, 1, bottom}, {0, h, 0, bottom}};
            AddShape(cache_, -1, SDL_Color{255, 255, 255, 255}, polygon_, SDL_Rect{0, 0, ow, oh});
            shapes_.back().opaqueTexture = true;
        } else {
            SDL_RenderCopy(renderer_, cache_, nullptr, nullptr);
            ++calls_;
        }
    }
    if (mode_ == Mode::Copies) FindHidden(list, first, scale, ox, oy);
    for (size_t i = first; i < list.commands.size(); ++i) {
        if (!wanted(i)) continue;
        const DrawCmd& cmd = list.commands[i];
        if (mode_ == Mode::Batched) {
            if (cmd.kind == DrawCmd::Kind::Sprite) {
                BatchSprite(cmd.sprite, scale, ox, oy);
            } else {
                Shape text;
                text.text = static_cast<int>(i);
                shapes_.push_back(text);
            }
        } else if (cmd.kind == DrawCmd::Kind::Sprite) {
            if (mode_ == Mode::Reference || !hidden_[i]) DrawSprite(cmd.sprite, scale, ox, oy);
        } else {
            DrawText(cmd.text, scale, ox, oy);
        }
    }
    if (mode_ == Mode::Batched) {
        Occlude();
        Emit(list, scale, ox, oy);
    }
}

namespace {
std::uint64_t Mix(std::uint64_t h, const void* data, size_t n) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 0x100000001b3ULL;
    return h;
}
template <class T>
std::uint64_t MixValue(std::uint64_t h, const T& v) {
    return Mix(h, &v, sizeof v);
}
std::uint64_t Hash(const DrawCmd& c) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    h = MixValue(h, c.kind);
    if (c.kind == DrawCmd::Kind::Sprite) {
        const SpriteCmd& s = c.sprite;
        h = Mix(h, s.sprite.data(), s.sprite.size());
        for (float f : {s.center.x, s.center.y, s.size.x, s.size.y, s.rotation, s.color.r, s.color.g, s.color.b,
                        s.color.a, s.fill, s.slice, s.sliceScale})
            h = MixValue(h, f);
        return MixValue(h, s.fillMethod);
    }
    const TextCmd& t = c.text;
    h = Mix(h, t.text.data(), t.text.size());
    h = Mix(h, t.font.data(), t.font.size());
    for (float f : {t.size, t.lineSpacing, t.color.r, t.color.g, t.color.b, t.color.a, t.center.x, t.center.y, t.box.x,
                    t.box.y, t.rotation, t.outline.r, t.outline.g, t.outline.b, t.outline.a, t.outlineWidth})
        h = MixValue(h, f);
    h = MixValue(h, t.style);
    h = MixValue(h, t.align);
    h = MixValue(h, t.valign);
    return MixValue(h, t.rightToLeft);
}

// Where a command may put pixels, in window pixels, with room for filtering; a text's
// box is taken generously (a long word or an outline reaches past it).
ShapeRect Reach(const DrawCmd& c, float scale, float ox, float oy) {
    float cx = 0, cy = 0, hw = 0, hh = 0, deg = 0;
    if (c.kind == DrawCmd::Kind::Sprite) {
        cx = c.sprite.center.x, cy = c.sprite.center.y;
        hw = std::abs(c.sprite.size.x) / 2, hh = std::abs(c.sprite.size.y) / 2;
        deg = c.sprite.rotation;
    } else {
        const TextCmd& t = c.text;
        cx = t.center.x, cy = t.center.y;
        hw = std::max(std::abs(t.box.x), t.size * static_cast<float>(t.text.size())) / 2 + t.outlineWidth;
        hh = std::max(std::abs(t.box.y), 3 * t.size) / 2 + t.outlineWidth;
        deg = t.rotation;
    }
    if (deg != 0) hw = hh = std::hypot(hw, hh);
    constexpr float kRoom = 2;
    return ShapeRect{(cx - hw) * scale + ox - kRoom, (cy - hh) * scale + oy - kRoom, (cx + hw) * scale + ox + kRoom,
                     (cy + hh) * scale + oy + kRoom};
}
}  // namespace

// The background cache. A command that is the same as the last frame's at its place in
// the list, and that no command before it which is not cached reaches, may be drawn
// before all of those: such commands are drawn once into a texture of the window's size,
// and each frame copies it and draws the others over it, in their order. What it holds
// has to have stood still for two frames, and has to cover at least the window (a copy
// of the window is what it costs), before it is drawn.
void SdlRenderer::PlanCache(const DrawList& list, size_t first, float scale, float ox, float oy, bool letterboxed,
                            SDL_Color clear, int ow, int oh) {
    const size_t n = list.commands.size();
    hashes_.resize(n);
    for (size_t i = 0; i < n; ++i) hashes_[i] = Hash(list.commands[i]);
    cacheable_.assign(n, 0);
    cacheSet_.clear();
    useCache_ = false;
    if (cacheEnabled_ && !letterboxed) {
        reach_.clear();
        double covered = 0;
        for (size_t i = first; i < n; ++i) {
            const ShapeRect r = Reach(list.commands[i], scale, ox, oy);
            bool cached = i < lastHashes_.size() && hashes_[i] == lastHashes_[i];
            for (size_t k = 0; cached && k < reach_.size(); ++k) {
                const ShapeRect& b = reach_[k];
                cached = r.x1 <= b.x0 || r.x0 >= b.x1 || r.y1 <= b.y0 || r.y0 >= b.y1;
            }
            if (!cached) {
                reach_.push_back(r);
                continue;
            }
            cacheable_[i] = 1;
            cacheSet_.push_back(i);
            const float w = std::min(r.x1, static_cast<float>(ow)) - std::max(r.x0, 0.f);
            const float h = std::min(r.y1, static_cast<float>(oh)) - std::max(r.y0, 0.f);
            if (w > 0 && h > 0) covered += static_cast<double>(w) * h;
        }
        if (covered < static_cast<double>(ow) * oh) cacheSet_.clear();
    }
    std::swap(lastHashes_, hashes_);
    if (cacheSet_.empty()) {
        cacheable_.assign(n, 0);
        lastSet_.clear();
        return;
    }
    bool valid = cache_ && cacheW_ == ow && cacheH_ == oh && cachedIdx_ == cacheSet_ && cacheFirst_ == first &&
                 cacheClear_.r == clear.r && cacheClear_.g == clear.g && cacheClear_.b == clear.b &&
                 cacheFlipped_ == MirroredCache();
    for (size_t k = 0; valid && k < cachedIdx_.size(); ++k) valid = cached_[k] == list.commands[cachedIdx_[k]];
    if (!valid && cacheSet_ == lastSet_) valid = RenderCache(list, first, scale, ox, oy, clear, ow, oh);
    lastSet_ = cacheSet_;
    useCache_ = valid;
    if (!valid) cacheable_.assign(n, 0);
}

bool SdlRenderer::MirroredCache() const { return mode_ == Mode::Batched && std::string(rendererName()) != "software"; }

bool SdlRenderer::RenderCache(const DrawList& list, size_t first, float scale, float ox, float oy, SDL_Color clear,
                              int ow, int oh) {
    // The cache is a render target. On GL a target's rows run bottom up, the window's top
    // down, and an edge exactly on a row of pixel centres rounds to the other row in a
    // target drawn the plain way: there the batched mode draws the cached commands
    // mirrored top to bottom, so that each lands on the very device pixels it covers in
    // the window, and the copy reads the cache mirrored back. The copy mode on GL (tests
    // and benchmarks only) draws them in the window and reads them back instead. No
    // read-back on the batched path: in a browser it is a round trip to the GPU process.
    const bool flipped = MirroredCache();
    const bool target = flipped || std::string(rendererName()) == "software";
    // GLES2 (WebGL) keeps RGBA natively: an ARGB target would swap colours in every shader.
    const Uint32 format =
        std::string(rendererName()) == "opengles2" ? SDL_PIXELFORMAT_ABGR8888 : SDL_PIXELFORMAT_ARGB8888;
    const SDL_TextureAccess access = target ? SDL_TEXTUREACCESS_TARGET : SDL_TEXTUREACCESS_STATIC;
    if (!cache_ || cacheW_ != ow || cacheH_ != oh || cacheAccess_ != access) {
        if (cache_) SDL_DestroyTexture(cache_);
        cache_ = SDL_CreateTexture(renderer_, format, access, ow, oh);
        cacheW_ = ow;
        cacheH_ = oh;
        cacheAccess_ = access;
        if (!cache_) {
            cacheEnabled_ = false;  // no such texture here: draw everything every frame
            return false;
        }
        SDL_SetTextureScaleMode(cache_, SDL_ScaleModeNearest);
        SDL_SetTextureBlendMode(cache_, SDL_BLENDMODE_NONE);
    }
    if (target && SDL_SetRenderTarget(renderer_, cache_) != 0) {
        cacheEnabled_ = false;
        return false;
    }
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, 255);
    SDL_RenderClear(renderer_);
    onlyCached_ = true;
    flipY_ = flipped;
    flipH_ = static_cast<float>(oh);
    DrawCommands(list, first, scale, ox, oy, ow, oh);
    flipY_ = false;
    onlyCached_ = false;
    bool ok = true;
    if (target) {
        ok = SDL_SetRenderTarget(renderer_, nullptr) == 0;
    } else {
        // Held only for the upload: kept, a window's worth of pixels would stay resident
        // for the whole session, and the cache is drawn again only when it changes.
        std::vector<std::uint32_t> pixels(static_cast<size_t>(ow) * static_cast<size_t>(oh));
        ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), ow * 4) == 0 &&
             SDL_UpdateTexture(cache_, nullptr, pixels.data(), ow * 4) == 0;
    }
    if (!ok) return false;
    cacheFlipped_ = flipped;
    cachedIdx_ = cacheSet_;
    cached_.clear();
    for (size_t i : cachedIdx_) cached_.push_back(list.commands[i]);
    cacheFirst_ = first;
    cacheClear_ = clear;
    return true;
}

// Kept apart from Draw so that the finished frame can be read first: after presenting, SDL no
// longer guarantees what the back buffer holds.
void SdlRenderer::Present() { SDL_RenderPresent(renderer_); }

bool SdlRenderer::ReadPixels(std::vector<std::uint32_t>& pixels, int& width, int& height) {
    OutputSize(width, height);
    pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    // Each pixel takes 4 bytes and the rows follow one another without gaps, so a row is width * 4
    // bytes. On false the contents of pixels are not a usable picture.
    return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4) == 0;
}

bool SdlRenderer::SaveScreenshot(const std::string& path) {
    // A shot into a folder that does not exist yet makes the folder, as a script expects.
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(parent, ec);
        if (ec) {
            SDL_SetError("cannot make folder %s: %s", parent.string().c_str(), ec.message().c_str());
            Log::Warn("screenshot " + path + " failed: " + SDL_GetError());
            return false;
        }
    }
    int w = 0, h = 0;
    OutputSize(w, h);
    SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surf) return false;
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, surf->pixels, surf->pitch) == 0;
#ifdef __EMSCRIPTEN__
    ok = ok && IMG_SavePNG(surf, path.c_str()) == 0;
#else
    if (ok) {
        // ARGB8888 is B, G, R, A in memory on this little-endian target.
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = static_cast<png_uint_32>(w);
        image.height = static_cast<png_uint_32>(h);
        image.format = PNG_FORMAT_BGRA;
        ok = png_image_write_to_file(&image, path.c_str(), 0, surf->pixels, surf->pitch, nullptr) != 0;
        if (!ok) SDL_SetError("%s", image.message);
        png_image_free(&image);
    }
#endif
    if (!ok) Log::Warn("screenshot " + path + " failed: " + SDL_GetError());
    SDL_FreeSurface(surf);
    return ok;
}

}  // namespace engine

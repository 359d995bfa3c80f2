#include "engine/sdl/SdlRenderer.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <vector>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace engine {
namespace {

constexpr const char* kFallbackFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr float kPi = 3.14159265358979f;

SDL_Color ToSdl(Color c) {
    auto ch = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };  // NOLINT(bugprone-incorrect-roundings): clamped, never negative
    return SDL_Color{ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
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
    const float r = deg * kPi / 180.f;
    const float c = std::cos(r), s = std::sin(r);
    const float dx = x - cx, dy = y - cy;
    return {cx + dx * c - dy * s, cy + dx * s + dy * c};
}

// Splits a visual-order right-to-left paragraph: its sentence starts at the right end,
// so lines are filled from the last word backwards and keep visual order inside.
std::vector<std::string> WrapRightToLeft(TTF_Font* font, const std::string& paragraph, int maxWidth) {
    std::vector<std::string> words;
    for (size_t pos = 0; pos <= paragraph.size();) {
        size_t space = paragraph.find(' ', pos);
        if (space == std::string::npos) space = paragraph.size();
        words.push_back(paragraph.substr(pos, space - pos));
        pos = space + 1;
    }
    std::vector<std::string> lines;
    std::string line;
    for (auto it = words.rbegin(); it != words.rend(); ++it) {
        const std::string candidate = line.empty() ? *it : *it + " " + line;
        int w = 0, h = 0;
        TTF_SizeUTF8(font, candidate.c_str(), &w, &h);
        if (w > maxWidth && !line.empty()) {
            lines.push_back(line);
            line = *it;
        } else {
            line = candidate;
        }
    }
    lines.push_back(line);
    return lines;
}

// Splits a paragraph into lines no wider than `maxWidth` pixels (0: no wrapping).
std::vector<std::string> Wrap(TTF_Font* font, const std::string& paragraph, int maxWidth) {
    std::vector<std::string> lines;
    if (maxWidth <= 0) {
        lines.push_back(paragraph);
        return lines;
    }
    std::string line;
    size_t pos = 0;
    while (pos <= paragraph.size()) {
        size_t space = paragraph.find(' ', pos);
        if (space == std::string::npos) space = paragraph.size();
        const std::string word = paragraph.substr(pos, space - pos);
        const std::string candidate = line.empty() ? word : line + " " + word;
        int w = 0, h = 0;
        TTF_SizeUTF8(font, candidate.c_str(), &w, &h);
        if (w > maxWidth && !line.empty()) {
            lines.push_back(line);
            line = word;
        } else {
            line = candidate;
        }
        pos = space + 1;
    }
    lines.push_back(line);
    return lines;
}

}  // namespace

std::unique_ptr<SdlRenderer> SdlRenderer::Create(int width, int height, bool visible, const char* title) {
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        // No display: keep running on SDL's offscreen driver (screenshots still work),
        // unless the user chose a driver on purpose.
        const std::string reason = SDL_GetError();
        if (SDL_getenv("SDL_VIDEODRIVER") || (SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE),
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
    IMG_Init(IMG_INIT_PNG);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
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
    return r;
}

SdlRenderer::~SdlRenderer() {
    for (auto& [k, t] : textures_)
        if (t) SDL_DestroyTexture(t);
    for (auto& [k, t] : texts_) SDL_DestroyTexture(t.texture);
    for (auto& [k, f] : fonts_)
        if (f) TTF_CloseFont(f);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

const char* SdlRenderer::rendererName() const {
    SDL_RendererInfo info;
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0) return info.name;
    return "none";
}

void SdlRenderer::OutputSize(int& w, int& h) const { SDL_GetRendererOutputSize(renderer_, &w, &h); }

void SdlRenderer::SetWindowSize(int w, int h) { SDL_SetWindowSize(window_, w, h); }

SDL_Texture* SdlRenderer::Texture(const std::string& resource) {
    auto it = textures_.find(resource);
    if (it != textures_.end()) return it->second;
    SDL_Texture* tex = nullptr;
    if (auto file = Resources::Resolve(resource)) {
        tex = IMG_LoadTexture(renderer_, file->c_str());
        if (!tex) Log::Warn("cannot load sprite " + *file + ": " + IMG_GetError());
        else SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    } else {
        Log::Warn("missing sprite " + resource);
    }
    textures_[resource] = tex;  // a miss is remembered too, so it is reported once
    return tex;
}

TTF_Font* SdlRenderer::Font(const std::string& resource, int pixelSize, FontStyle style) {
    const bool bold = style == FontStyle::Bold || style == FontStyle::BoldItalic;
    const bool italic = style == FontStyle::Italic || style == FontStyle::BoldItalic;
    const std::string key = resource + "#" + std::to_string(pixelSize) + "#" + std::to_string(static_cast<int>(style));
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    std::optional<std::string> file;
    bool synthBold = false;
    if (bold) file = Resources::Resolve(resource + "-Bold");
    if (!file) {
        file = Resources::Resolve(resource);
        synthBold = bold;
    }
    std::string path = file ? *file : kFallbackFont;
    if (!file) Log::Warn("missing font " + resource + ", using " + path);
    TTF_Font* font = TTF_OpenFont(path.c_str(), std::max(pixelSize, 1));
    if (font) {
        int st = TTF_STYLE_NORMAL;
        if (synthBold) st |= TTF_STYLE_BOLD;
        if (italic) st |= TTF_STYLE_ITALIC;
        TTF_SetFontStyle(font, st);
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    } else {
        Log::Warn("cannot open font " + path + ": " + TTF_GetError());
    }
    fonts_[key] = font;
    return font;
}

void SdlRenderer::FillQuad(float cx, float cy, float w, float h, float rotDeg, SDL_Color c) {
    const float x0 = cx - w / 2, y0 = cy - h / 2, x1 = cx + w / 2, y1 = cy + h / 2;
    SDL_FPoint p[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    if (rotDeg != 0)
        for (auto& q : p) q = Turn(q.x, q.y, cx, cy, rotDeg);
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = Vertex(p[i].x, p[i].y, c);
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, nullptr, v, 4, idx, 6);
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
        else
            FillQuad(cx, cy, w, h, s.rotation, col);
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
        SDL_RenderGeometry(renderer_, tex, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
        return;
    }

    if (s.slice > 0 && s.rotation == 0) {
        // Nine pieces: corners keep their size, edges and middle stretch.
        const float b = std::min({s.slice, tw / 2.f, th / 2.f});
        const float db = std::min({b * s.sliceScale * scale, w / 2, h / 2});
        const float x0 = cx - w / 2, y0 = cy - h / 2;
        const float sx[4] = {0, b, tw - b, static_cast<float>(tw)};
        const float sy[4] = {0, b, th - b, static_cast<float>(th)};
        const float dx[4] = {x0, x0 + db, x0 + w - db, x0 + w};
        const float dy[4] = {y0, y0 + db, y0 + h - db, y0 + h};
        const float wFill = s.fillMethod == FillMethod::Horizontal ? x0 + w * fill : x0 + w;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                SDL_Rect src{static_cast<int>(sx[c]), static_cast<int>(sy[r]), static_cast<int>(sx[c + 1] - sx[c]),
                             static_cast<int>(sy[r + 1] - sy[r])};
                float right = std::min(dx[c + 1], wFill);
                if (right <= dx[c] || src.w <= 0 || src.h <= 0) continue;
                if (right < dx[c + 1]) src.w = std::max(1, static_cast<int>(src.w * (right - dx[c]) / (dx[c + 1] - dx[c])));
                SDL_FRect dst{dx[c], dy[r], right - dx[c], dy[r + 1] - dy[r]};
                SDL_RenderCopyF(renderer_, tex, &src, &dst);
            }
        return;
    }

    SDL_Rect src{0, 0, tw, th};
    SDL_FRect dst{cx - w / 2, cy - h / 2, w, h};
    if (fill < 1 && s.fillMethod == FillMethod::Horizontal) {
        src.w = std::max(1, static_cast<int>(tw * fill));
        dst.w = w * fill;
    } else if (fill < 1 && s.fillMethod == FillMethod::Vertical) {
        const int keep = std::max(1, static_cast<int>(th * fill));
        src.y = th - keep;
        src.h = keep;
        dst.y = cy + h / 2 - h * fill;
        dst.h = h * fill;
    }
    // Rotation about the sprite's own centre, whatever part of it is filled.
    SDL_FPoint pivot{cx - dst.x, cy - dst.y};
    SDL_RenderCopyExF(renderer_, tex, &src, &dst, s.rotation, &pivot, SDL_FLIP_NONE);
}

SDL_Texture* SdlRenderer::TextTexture(TTF_Font* font, const std::string& line, int outline, int& w, int& h) {
    const std::string key = std::to_string(reinterpret_cast<std::uintptr_t>(font)) + "|" + std::to_string(outline) + "|" + line;
    auto it = texts_.find(key);
    if (it != texts_.end()) {
        it->second.lastUse = frame_;
        w = it->second.w;
        h = it->second.h;
        return it->second.texture;
    }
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
    return tex;
}

void SdlRenderer::DrawText(const TextCmd& t, float scale, float ox, float oy) {
    const int px = std::max(1, static_cast<int>(std::lround(t.size * scale)));
    TTF_Font* font = Font(t.font, px, t.style);
    if (!font) return;
    const float cx = t.center.x * scale + ox, cy = t.center.y * scale + oy;
    const float bw = t.box.x * scale, bh = t.box.y * scale;
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= t.text.size()) {
        size_t nl = t.text.find('\n', start);
        if (nl == std::string::npos) nl = t.text.size();
        const std::string paragraph = t.text.substr(start, nl - start);
        const auto wrapped = t.rightToLeft && bw > 0 ? WrapRightToLeft(font, paragraph, static_cast<int>(bw))
                                                     : Wrap(font, paragraph, static_cast<int>(bw));
        for (auto& l : wrapped) lines.push_back(l);
        start = nl + 1;
    }
    const float lineH = static_cast<float>(TTF_FontLineSkip(font)) * t.lineSpacing;
    const float fontH = static_cast<float>(TTF_FontHeight(font));
    const float total = lineH * static_cast<float>(lines.size() - 1) + fontH;
    float y = cy - total / 2;
    if (t.valign == TextVAlign::Top) y = cy - bh / 2;
    if (t.valign == TextVAlign::Bottom) y = cy + bh / 2 - total;
    const int outline = static_cast<int>(std::lround(t.outlineWidth * scale));
    const SDL_Color col = ToSdl(t.color);
    const SDL_Color ocol = ToSdl(t.outline);
    for (const auto& line : lines) {
        if (!line.empty()) {
            int w = 0, h = 0;
            SDL_Texture* tex = TextTexture(font, line, 0, w, h);
            if (tex) {
                float x = cx - static_cast<float>(w) / 2;
                if (t.align == TextAlign::Left) x = cx - bw / 2;
                if (t.align == TextAlign::Right) x = cx + bw / 2 - static_cast<float>(w);
                SDL_FPoint pivot{cx - x, cy - y};
                if (outline > 0 && ocol.a > 0) {
                    int ow = 0, oh = 0;
                    if (SDL_Texture* otex = TextTexture(font, line, outline, ow, oh)) {
                        SDL_SetTextureColorMod(otex, ocol.r, ocol.g, ocol.b);
                        SDL_SetTextureAlphaMod(otex, static_cast<Uint8>(ocol.a * col.a / 255));
                        SDL_FRect od{x - static_cast<float>(outline), y - static_cast<float>(outline), static_cast<float>(ow),
                                     static_cast<float>(oh)};
                        SDL_FPoint opivot{cx - od.x, cy - od.y};
                        SDL_RenderCopyExF(renderer_, otex, nullptr, &od, t.rotation, &opivot, SDL_FLIP_NONE);
                    }
                }
                SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
                SDL_SetTextureAlphaMod(tex, col.a);
                SDL_FRect dst{x, y, static_cast<float>(w), static_cast<float>(h)};
                SDL_RenderCopyExF(renderer_, tex, nullptr, &dst, t.rotation, &pivot, SDL_FLIP_NONE);
            }
        }
        y += lineH;
    }
}

void SdlRenderer::Draw(const DrawList& list) {
    ++frame_;
    int ow = 0, oh = 0;
    OutputSize(ow, oh);
    const float scale = std::min(static_cast<float>(ow) / kCanvasWidth, static_cast<float>(oh) / kCanvasHeight);
    const float ox = (static_cast<float>(ow) - kCanvasWidth * scale) / 2;
    const float oy = (static_cast<float>(oh) - kCanvasHeight * scale) / 2;
    SDL_SetRenderDrawColor(renderer_, 8, 9, 16, 255);
    SDL_RenderClear(renderer_);
    FillQuad(ow / 2.f, oh / 2.f, kCanvasWidth * scale, kCanvasHeight * scale, 0, ToSdl(list.clear));
    // NOLINTNEXTLINE(bugprone-incorrect-roundings): sizes are positive
    const SDL_Rect clip{static_cast<int>(ox), static_cast<int>(oy), static_cast<int>(kCanvasWidth * scale + 0.5f),
                        static_cast<int>(kCanvasHeight * scale + 0.5f)};  // NOLINT(bugprone-incorrect-roundings)
    SDL_RenderSetClipRect(renderer_, &clip);
    for (const auto& cmd : list.commands) {
        if (cmd.kind == DrawCmd::Kind::Sprite) DrawSprite(cmd.sprite, scale, ox, oy);
        else DrawText(cmd.text, scale, ox, oy);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    // Text textures unused for a few seconds are let go.
    if (texts_.size() > 800) {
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

void SdlRenderer::Present() { SDL_RenderPresent(renderer_); }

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
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, surf->pixels, surf->pitch) == 0 &&
              IMG_SavePNG(surf, path.c_str()) == 0;
    if (!ok) Log::Warn("screenshot " + path + " failed: " + SDL_GetError());
    SDL_FreeSurface(surf);
    return ok;
}

}  // namespace engine

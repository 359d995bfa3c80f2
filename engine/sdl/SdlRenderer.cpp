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
    // SDL's software renderer fills triangles more slowly than it copies rectangles, so
    // there every sprite keeps its own copy.
    r->mode_ = std::string(r->rendererName()) == "software" ? Mode::Copies : Mode::Batched;
    r->atlas_ = SpriteAtlas::Load();
    r->pages_.assign(r->atlas_.pages().size(), nullptr);
    r->pageTried_.assign(r->atlas_.pages().size(), false);
    return r;
}

SdlRenderer::~SdlRenderer() {
    for (SDL_Texture* t : pages_)
        if (t) SDL_DestroyTexture(t);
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
        ++calls_;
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
                if (auto k = mode_ == Mode::Copies ? UniformPiece(s.sprite, src.x, src.y, src.w, src.h) : std::nullopt) {
                    // A one-colour piece: a fill of that colour instead of a stretched copy.
                    auto mul = [](Uint8 a, Uint8 m) { return static_cast<Uint8>((a * m + 127) / 255); };
                    SDL_SetRenderDrawColor(renderer_, mul(k->r, col.r), mul(k->g, col.g), mul(k->b, col.b), mul(k->a, col.a));
                    SDL_RenderFillRectF(renderer_, &dst);
                } else {
                    SDL_RenderCopyF(renderer_, tex, &src, &dst);
                }
                ++calls_;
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
    ++calls_;
}

std::optional<SDL_Color> SdlRenderer::UniformPiece(const std::string& sprite, int x, int y, int w, int h) const {
    const AtlasRegion* r = atlas_.Find(sprite);
    if (!r || r->uw <= 0 || x - 1 < r->ux || y - 1 < r->uy || x + w + 1 > r->ux + r->uw || y + h + 1 > r->uy + r->uh)
        return std::nullopt;
    return SDL_Color{r->uniformColor[0], r->uniformColor[1], r->uniformColor[2], r->uniformColor[3]};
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
    // Lines land on whole pixels: between them, filtering smooths the line and closes
    // the one-pixel gaps between a dot and its letter at phone sizes.
    y = std::round(y);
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
                x = std::round(x);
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
                        ++calls_;
                    }
                }
                SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
                SDL_SetTextureAlphaMod(tex, col.a);
                SDL_FRect dst{x, y, static_cast<float>(w), static_cast<float>(h)};
                SDL_RenderCopyExF(renderer_, tex, nullptr, &dst, t.rotation, &pivot, SDL_FLIP_NONE);
                ++calls_;
            }
        }
        y += lineH;
    }
}

SDL_Texture* SdlRenderer::Page(int page) {
    const auto i = static_cast<size_t>(page);
    if (!pageTried_[i]) {
        pageTried_[i] = true;
        if (auto file = Resources::Resolve(atlas_.pages()[i])) {
            pages_[i] = IMG_LoadTexture(renderer_, file->c_str());
            if (!pages_[i]) Log::Warn("cannot load atlas page " + *file + ": " + IMG_GetError());
            else SDL_SetTextureBlendMode(pages_[i], SDL_BLENDMODE_BLEND);
        } else {
            Log::Warn("missing atlas page " + atlas_.pages()[i] + ", drawing its sprites from their own files");
        }
    }
    return pages_[i];
}

const SdlRenderer::SpriteTexture& SdlRenderer::Sprite(const std::string& resource) {
    auto it = sprites_.find(resource);
    if (it != sprites_.end()) return it->second;
    SpriteTexture t;
    const AtlasRegion* r = atlas_.Find(resource);
    if (SDL_Texture* page = r ? Page(r->page) : nullptr) {
        t.texture = page;
        t.region = SDL_Rect{r->x, r->y, r->w, r->h};
        t.page = r->page;
        t.cut = r->cut;
        t.uniform = SDL_Rect{r->ux, r->uy, r->uw, r->uh};
        t.uniformColor = SDL_Color{r->uniformColor[0], r->uniformColor[1], r->uniformColor[2], r->uniformColor[3]};
    } else if ((t.texture = Texture(resource))) {
        SDL_QueryTexture(t.texture, nullptr, nullptr, &t.region.w, &t.region.h);
    }
    if (t.texture) SDL_QueryTexture(t.texture, nullptr, nullptr, &t.width, &t.height);
    return sprites_.emplace(resource, t).first->second;
}

void SdlRenderer::Flush() {
    if (!indices_.empty()) {
        SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                           static_cast<int>(indices_.size()));
        ++calls_;
    }
    vertices_.clear();
    indices_.clear();
}

void SdlRenderer::Use(SDL_Texture* texture, int page) {
    if (texture == batchTexture_ && !indices_.empty()) return;
    Flush();
    batchTexture_ = texture;
    batchPage_ = page;
}

void SdlRenderer::Quad(const SpriteTexture& t, const SDL_FPoint (&p)[4], float u0, float v0, float u1, float v1, SDL_Color c) {
    Use(t.texture, t.page);
    const int base = static_cast<int>(vertices_.size());
    const float iw = 1.f / static_cast<float>(t.width), ih = 1.f / static_cast<float>(t.height);
    const float su0 = (static_cast<float>(t.region.x) + u0) * iw, su1 = (static_cast<float>(t.region.x) + u1) * iw;
    const float sv0 = (static_cast<float>(t.region.y) + v0) * ih, sv1 = (static_cast<float>(t.region.y) + v1) * ih;
    vertices_.push_back(Vertex(p[0].x, p[0].y, c, su0, sv0));
    vertices_.push_back(Vertex(p[1].x, p[1].y, c, su1, sv0));
    vertices_.push_back(Vertex(p[2].x, p[2].y, c, su1, sv1));
    vertices_.push_back(Vertex(p[3].x, p[3].y, c, su0, sv1));
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void SdlRenderer::Piece(const SpriteTexture& t, const SDL_FPoint (&p)[4], float u0, float v0, float u1, float v1,
                        SDL_Color c) {
    const SDL_Rect& b = t.uniform;
    if (b.w > 0 && u0 - 1 >= static_cast<float>(b.x) && v0 - 1 >= static_cast<float>(b.y) &&
        u1 + 1 <= static_cast<float>(b.x + b.w) && v1 + 1 <= static_cast<float>(b.y + b.h)) {
        auto mul = [](Uint8 a, Uint8 m) { return static_cast<Uint8>((a * m + 127) / 255); };
        const SDL_Color k{mul(t.uniformColor.r, c.r), mul(t.uniformColor.g, c.g), mul(t.uniformColor.b, c.b),
                          mul(t.uniformColor.a, c.a)};
        Use(nullptr, -1);
        const int base = static_cast<int>(vertices_.size());
        for (const SDL_FPoint& q : p) vertices_.push_back(Vertex(q.x, q.y, k));
        indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        return;
    }
    Quad(t, p, u0, v0, u1, v1, c);
}

void SdlRenderer::Octagon(const SpriteTexture& t, const SDL_FPoint (&p)[4], SDL_Color c) {
    Use(t.texture, t.page);
    const float tw = static_cast<float>(t.region.w), th = static_cast<float>(t.region.h);
    const float kx = static_cast<float>(t.cut) / tw, ky = static_cast<float>(t.cut) / th;
    const float iw = 1.f / static_cast<float>(t.width), ih = 1.f / static_cast<float>(t.height);
    const int base = static_cast<int>(vertices_.size());
    // Along the box's edges p0->p1 (u) and p0->p3 (v), two points per corner.
    auto at = [&](float u, float v) {
        const SDL_FPoint q{p[0].x + (p[1].x - p[0].x) * u + (p[3].x - p[0].x) * v,
                           p[0].y + (p[1].y - p[0].y) * u + (p[3].y - p[0].y) * v};
        vertices_.push_back(Vertex(q.x, q.y, c, (static_cast<float>(t.region.x) + u * tw) * iw,
                                   (static_cast<float>(t.region.y) + v * th) * ih));
    };
    at(kx, 0), at(1 - kx, 0), at(1, ky), at(1, 1 - ky), at(1 - kx, 1), at(kx, 1), at(0, 1 - ky), at(0, ky);
    for (int i = 1; i < 7; ++i) indices_.insert(indices_.end(), {base, base + i, base + i + 1});
}

// A plain rectangle joins the run when its page has a white block (white times the
// colour is the colour); otherwise it goes with other untextured shapes.
void SdlRenderer::BatchPlain(const SDL_FPoint (&p)[4], SDL_Color c) {
    if (batchTexture_ && !indices_.empty()) {
        if (const AtlasRegion* w = atlas_.White(batchPage_)) {
            SpriteTexture t;
            t.texture = batchTexture_;
            t.page = batchPage_;
            t.region = SDL_Rect{w->x, w->y, w->w, w->h};
            SDL_QueryTexture(t.texture, nullptr, nullptr, &t.width, &t.height);
            const float mid = static_cast<float>(w->w) / 2;
            Quad(t, p, mid, mid, mid, mid, c);
            return;
        }
    }
    Use(nullptr, -1);
    const int base = static_cast<int>(vertices_.size());
    for (const SDL_FPoint& q : p) vertices_.push_back(Vertex(q.x, q.y, c));
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

namespace {
// An unturned, whole, opaque plain rectangle that covers the reference canvas.
bool CoversCanvas(const SpriteCmd& s) {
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
}  // namespace

// The same pieces as DrawSprite, as triangles of the batch.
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
        BatchPlain(p, col);
        return;
    }
    const int tw = t.region.w, th = t.region.h;

    if (s.fillMethod == FillMethod::Radial360 && fill < 1) {
        // A fan from the centre, starting at the top and running clockwise.
        Use(t.texture, t.page);
        const float iw = 1.f / static_cast<float>(t.width), ih = 1.f / static_cast<float>(t.height);
        auto uv = [&](float u, float v) {
            return SDL_FPoint{(static_cast<float>(t.region.x) + u * static_cast<float>(tw)) * iw,
                              (static_cast<float>(t.region.y) + v * static_cast<float>(th)) * ih};
        };
        const int steps = std::max(2, static_cast<int>(std::ceil(64 * fill)));
        const int base = static_cast<int>(vertices_.size());
        const SDL_FPoint c0 = uv(0.5f, 0.5f);
        vertices_.push_back(Vertex(cx, cy, col, c0.x, c0.y));
        for (int i = 0; i <= steps; ++i) {
            const float a = (-90.f + 360.f * fill * static_cast<float>(i) / static_cast<float>(steps)) * kPi / 180.f;
            const float dx = std::cos(a), dy = std::sin(a);
            const float k = 0.5f / std::max(std::abs(dx), std::abs(dy));
            const float u = 0.5f + dx * k, v = 0.5f + dy * k;
            const SDL_FPoint q = Turn(cx + (u - 0.5f) * w, cy + (v - 0.5f) * h, cx, cy, s.rotation);
            const SDL_FPoint tc = uv(u, v);
            vertices_.push_back(Vertex(q.x, q.y, col, tc.x, tc.y));
        }
        for (int i = 1; i <= steps; ++i) indices_.insert(indices_.end(), {base, base + i, base + i + 1});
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
                // Whole source pixels, as a copy of a source rectangle takes them.
                const int srcX = static_cast<int>(sx[c]), srcY = static_cast<int>(sy[r]);
                int srcW = static_cast<int>(sx[c + 1] - sx[c]);
                const int srcH = static_cast<int>(sy[r + 1] - sy[r]);
                const float right = std::min(dx[c + 1], wFill);
                if (right <= dx[c] || srcW <= 0 || srcH <= 0) continue;
                if (right < dx[c + 1]) srcW = std::max(1, static_cast<int>(srcW * (right - dx[c]) / (dx[c + 1] - dx[c])));
                Corners(dx[c], dy[r], right - dx[c], dy[r + 1] - dy[r], 0, 0, 0, p);
                Piece(t, p, static_cast<float>(srcX), static_cast<float>(srcY), static_cast<float>(srcX + srcW),
                     static_cast<float>(srcY + srcH), col);
            }
        return;
    }

    int srcY = 0, srcW = tw, srcH = th;
    float dstX = cx - w / 2, dstY = cy - h / 2, dstW = w, dstH = h;
    if (fill < 1 && s.fillMethod == FillMethod::Horizontal) {
        srcW = std::max(1, static_cast<int>(tw * fill));
        dstW = w * fill;
    } else if (fill < 1 && s.fillMethod == FillMethod::Vertical) {
        const int keep = std::max(1, static_cast<int>(th * fill));
        srcY = th - keep;
        srcH = keep;
        dstY = cy + h / 2 - h * fill;
        dstH = h * fill;
    }
    // Rotation about the sprite's own centre, whatever part of it is filled.
    Corners(dstX, dstY, dstW, dstH, cx, cy, s.rotation, p);
    if (t.cut > 0 && srcW == tw && srcH == th) return Octagon(t, p, col);
    Piece(t, p, 0, static_cast<float>(srcY), static_cast<float>(srcW), static_cast<float>(srcY + srcH), col);
}

void SdlRenderer::Draw(const DrawList& list) {
    ++frame_;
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
    if (letterboxed) {
        SDL_SetRenderDrawColor(renderer_, 8, 9, 16, 255);
        SDL_RenderClear(renderer_);
        FillQuad(ow / 2.f, oh / 2.f, kCanvasWidth * scale, kCanvasHeight * scale, 0, clear);
        SDL_RenderSetClipRect(renderer_, &canvas);
    } else {
        SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, 255);
        SDL_RenderClear(renderer_);
    }
    batchTexture_ = nullptr;
    batchPage_ = -1;
    for (size_t i = first; i < list.commands.size(); ++i) {
        const DrawCmd& cmd = list.commands[i];
        if (cmd.kind == DrawCmd::Kind::Sprite) {
            if (mode_ == Mode::Batched) BatchSprite(cmd.sprite, scale, ox, oy);
            else DrawSprite(cmd.sprite, scale, ox, oy);
        } else {
            Flush();
            DrawText(cmd.text, scale, ox, oy);
        }
    }
    Flush();
    if (letterboxed) SDL_RenderSetClipRect(renderer_, nullptr);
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

bool SdlRenderer::ReadPixels(std::vector<std::uint32_t>& pixels, int& width, int& height) {
    OutputSize(width, height);
    pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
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
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, surf->pixels, surf->pitch) == 0 &&
              IMG_SavePNG(surf, path.c_str()) == 0;
    if (!ok) Log::Warn("screenshot " + path + " failed: " + SDL_GetError());
    SDL_FreeSurface(surf);
    return ok;
}

}  // namespace engine

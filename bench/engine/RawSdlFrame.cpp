/*
 * Replays a recorded draw list with plain SDL calls, as the yardstick for the engine's renderer.
 * The constructor does the costly work once: it resolves files, loads textures, rasterises text
 * and turns each command it can draw into one or more copies in output pixels. Draw then only
 * walks those copies in order, so later ones cover earlier ones, and FinishFrame makes the
 * renderer complete the work before a timer is read. The textures belong to the renderer passed
 * in, which has to outlive the frame.
 */
#include "bench/engine/RawSdlFrame.h"

#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/Resources.h"
#include "engine/sdl/SdlRenderer.h"

namespace bench {
namespace {
SDL_Color ToSdl(engine::Color c) {
    // Adding a half before the cast rounds to the nearest level: 0.5 becomes 127.5, then 128. The
    // clamp comes first because a float outside the range of Uint8 has no defined conversion.
    auto ch = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    return SDL_Color{ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}
}  // namespace

// SDL queues draw calls, and a GPU driver may run them later still. Reading back one pixel flushes
// the queue and waits for the result, so the time measured around a frame includes its drawing.
// The pitch of 4 is one ARGB8888 pixel.
void FinishFrame(SDL_Renderer* renderer) {
    Uint32 pixel = 0;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
}

SDL_Texture* RawSdlFrame::Load(const std::string& sprite) {
    auto it = textures_.find(sprite);
    if (it != textures_.end()) return it->second;
    SDL_Texture* tex = nullptr;
    if (auto file = engine::Resources::Resolve(sprite)) tex = IMG_LoadTexture(renderer_, file->c_str());
    if (tex) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    // A failed load is stored as null too, so a missing sprite is looked up only once; Draw shows
    // its copies as filled rectangles.
    textures_[sprite] = tex;
    return tex;
}

RawSdlFrame::RawSdlFrame(SDL_Renderer* renderer, const engine::DrawList& list) : renderer_(renderer) {
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer, &ow, &oh);
    // The smaller ratio makes the whole canvas fit the output without distortion.
    const float scale =
        std::min(static_cast<float>(ow) / engine::kCanvasWidth, static_cast<float>(oh) / engine::kCanvasHeight);
    clear_ = ToSdl(list.clear);
    for (const auto& cmd : list.commands) {
        if (cmd.kind == engine::DrawCmd::Kind::Text) {
            // A line as the engine sets it: the bold face when there is one, light
            // hinting, centred in its box, its outline under it.
            const engine::TextCmd& t = cmd.text;
            const bool bold = t.style == engine::FontStyle::Bold || t.style == engine::FontStyle::BoldItalic;
            auto file = bold ? engine::Resources::Resolve(t.font + "-Bold") : std::nullopt;
            // Without a bold file the regular face is opened and SDL_ttf thickens it instead.
            const bool synthBold = bold && !file;
            if (!file) file = engine::Resources::Resolve(t.font);
            TTF_Font* font =
                file ? TTF_OpenFont(file->c_str(), std::max(1, static_cast<int>(std::lround(t.size * scale))))
                     : nullptr;
            // A text whose font cannot be opened adds no copy; the rest of the list is still
            // built.
            if (!font) continue;
            TTF_SetFontStyle(font, synthBold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
            TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
            // The engine puts each line on whole pixels.
            const float x = t.center.x * scale,
                        y = std::round(t.center.y * scale - static_cast<float>(TTF_FontHeight(font)) / 2);
            const int outline = static_cast<int>(std::lround(t.outlineWidth * scale));
            const SDL_Color colour = ToSdl(t.color), outlineColour = ToSdl(t.outline);
            auto line = [&](int width, SDL_Color c, float shift) {
                TTF_SetFontOutline(font, width);
                // Rendered in white because the colour modulation in Draw multiplies the texels:
                // white times the copy's colour gives that colour.
                SDL_Surface* surf = TTF_RenderUTF8_Blended(font, t.text.c_str(), SDL_Color{255, 255, 255, 255});
                TTF_SetFontOutline(font, 0);
                if (!surf) return;
                SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer, surf);
                const float w = static_cast<float>(surf->w), h = static_cast<float>(surf->h);
                SDL_FreeSurface(surf);
                if (!tex) return;
                SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
                texts_.push_back(tex);
                // The outline's width is set around the plain line's place.
                const float lineW = width > 0 ? w - 2 * static_cast<float>(width) : w;
                // An outlined surface is wider by the outline on both sides. With a plain width of
                // 100, an outline of 3 and x at 200, w is 106 and lineW 100, so the outline starts
                // at 150 - 3 = 147 and the plain line at 150.
                const SDL_FRect dst{std::round(x - lineW / 2) - shift, y - shift, w, h};
                copies_.push_back({tex, {0, 0, static_cast<int>(w), static_cast<int>(h)}, dst, t.rotation, c});
            };
            // Queued before the plain line so that it lies beneath it. The outline fades with the
            // text, as the two alphas are multiplied: 200 and 128 give 200 * 128 / 255 = 100.
            if (outline > 0 && outlineColour.a > 0)
                line(outline,
                     SDL_Color{outlineColour.r, outlineColour.g, outlineColour.b,
                               static_cast<Uint8>(outlineColour.a * colour.a / 255)},
                     static_cast<float>(outline));
            line(0, colour, 0);
            TTF_CloseFont(font);
            continue;
        }
        const engine::SpriteCmd& s = cmd.sprite;
        const float w = s.size.x * scale, h = s.size.y * scale;
        const float x0 = s.center.x * scale - w / 2, y0 = s.center.y * scale - h / 2;
        SDL_Texture* tex = s.sprite.empty() ? nullptr : Load(s.sprite);
        int tw = 0, th = 0;
        if (tex) SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
        // Only an unrotated sprite is sliced: Draw turns each copy about its own centre, which
        // would pull rotated pieces apart.
        if (tex && s.slice > 0 && s.rotation == 0) {
            // A copy for each of its nine pieces, cut as the engine cuts them.
            engine::ForEachSlice(s, tw, th, w, h, x0, y0, std::clamp(s.fill, 0.f, 1.f), scale,
                                 [&](const SDL_Rect& src, const SDL_FRect& dst) {
                                     copies_.push_back({tex, src, dst, 0, ToSdl(s.color)});
                                 });
            continue;
        }
        // A horizontal or vertical fill shows part of the sprite, as the engine cuts it (a
        // plain rectangle only fills horizontally).
        const engine::FilledPart part = tex || s.fillMethod == engine::FillMethod::Horizontal
                                            ? engine::Filled(s, tw, th, x0 + w / 2, y0 + h / 2, w, h)
                                            : engine::FilledPart{{}, {x0, y0, w, h}};
        copies_.push_back({tex, part.src, part.dst, s.rotation, ToSdl(s.color)});
    }
}

RawSdlFrame::~RawSdlFrame() {
    for (auto& [k, t] : textures_)
        if (t) SDL_DestroyTexture(t);
    // The copies only borrow their textures, so each is freed once, through the map or this list.
    for (SDL_Texture* t : texts_) SDL_DestroyTexture(t);
}

void RawSdlFrame::Draw() {
    SDL_SetRenderDrawColor(renderer_, clear_.r, clear_.g, clear_.b, 255);
    SDL_RenderClear(renderer_);
    for (const Copy& c : copies_) {
        if (!c.texture) {
            // An opaque fill needs no blending (the same pixels, cheaper), as the engine draws it.
            SDL_SetRenderDrawBlendMode(renderer_, c.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer_, c.color.r, c.color.g, c.color.b, c.color.a);
            SDL_RenderFillRectF(renderer_, &c.dst);
            continue;
        }
        // Copies of one sprite share a texture, and modulation stays on it until changed, so
        // colour and alpha are set again before each copy.
        SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
        SDL_SetTextureAlphaMod(c.texture, c.color.a);
        SDL_RenderCopyExF(renderer_, c.texture, &c.src, &c.dst, c.angle, nullptr, SDL_FLIP_NONE);
    }
}

}  // namespace bench

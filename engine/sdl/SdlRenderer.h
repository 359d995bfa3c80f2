#pragma once
// Draws a DrawList with SDL_Renderer: sprites (tinted, rotated, filled, 9-sliced),
// plain rectangles and SDL_ttf text, letter-boxed into the window. Used by the window
// backend and, with SDL's offscreen driver, by the headless runner for screenshots.
//
// Sprites come from the texture atlases built with the assets (else from their own
// files). A run of adjacent commands on one texture (sprites of one page, plain
// rectangles drawn with the page's white block) goes to SDL as one SDL_RenderGeometry
// call, so the draw order is exactly the list's; each sprite is drawn to its outline, and
// what opaque shapes drawn later hide is left out. Text lines are cached as textures.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/DrawList.h"
#include "engine/SpriteAtlas.h"
#include "engine/sdl/Shapes.h"

namespace engine {

// The part of a sprite of tw by th pixels that its horizontal or vertical fill shows: its
// source pixels (whole ones) and the unturned box centred at (cx, cy), w by h when whole,
// that they go to.
struct FilledPart {
    SDL_Rect src;
    SDL_FRect dst;
};
FilledPart Filled(const SpriteCmd& s, int tw, int th, float cx, float cy, float w, float h);

// The nine pieces of a nine-sliced sprite of tw by th pixels drawn w by h at (x0, y0):
// corners keep their size, edges and middle stretch; a horizontal fill cuts them at its
// end. Each piece's source is whole pixels, as a copy of a source rectangle takes them.
template <class Piece>
void ForEachSlice(const SpriteCmd& s, int tw, int th, float w, float h, float x0, float y0, float fill, float scale,
                  Piece&& piece) {
    const float b = std::min({s.slice, tw / 2.f, th / 2.f});
    const float db = std::min({b * s.sliceScale * scale, w / 2, h / 2});
    const float sx[4] = {0, b, tw - b, static_cast<float>(tw)};
    const float sy[4] = {0, b, th - b, static_cast<float>(th)};
    const float dx[4] = {x0, x0 + db, x0 + w - db, x0 + w};
    const float dy[4] = {y0, y0 + db, y0 + h - db, y0 + h};
    const float wFill = s.fillMethod == FillMethod::Horizontal ? x0 + w * fill : x0 + w;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            SDL_Rect src{static_cast<int>(sx[c]), static_cast<int>(sy[r]), static_cast<int>(sx[c + 1] - sx[c]),
                         static_cast<int>(sy[r + 1] - sy[r])};
            const float right = std::min(dx[c + 1], wFill);
            if (right <= dx[c] || src.w <= 0 || src.h <= 0) continue;
            if (right < dx[c + 1]) src.w = std::max(1, static_cast<int>(src.w * (right - dx[c]) / (dx[c + 1] - dx[c])));
            piece(src, SDL_FRect{dx[c], dy[r], right - dx[c], dy[r + 1] - dy[r]});
        }
}

// A piece of a packed atlas texture: a sprite with copies of its edge pixels around it (w
// by h pixels at `pixels`, rows `pitch` bytes apart), where the sprite lies within that
// (`inner`) and where the piece goes in the texture (`at`).
struct PackedPiece {
    std::string sprite;
    int w = 0, h = 0;
    SDL_Point inner{}, at{};
    const unsigned char* pixels = nullptr;
    int pitch = 0;
};

class SdlRenderer {
public:
    // Creates the window (hidden when `visible` is false) and its renderer: the GPU one
    // when available, else the software one. The atlas pages named in `firstPages`
    // ("Atlas/ui") are decoded on threads while the window and its GL context are made,
    // so that the first screen finds them ready.
    static std::unique_ptr<SdlRenderer> Create(int width, int height, bool visible, const char* title,
                                               const std::vector<std::string>& firstPages = {});
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void Draw(const DrawList& list);
    // Draws the list unless the window already shows it: the same list at the same output
    // size as the last DrawIfChanged, with no other Draw since. True when it drew (present
    // then); false when the picture on screen is already this one (present nothing, so an
    // idle screen costs no drawing). Invalidate() forgets what is shown (a window uncovered).
    bool DrawIfChanged(DrawList&& list);
    void Invalidate() { shownValid_ = false; }
    enum class Mode {
        Batched,    // runs of one texture as one SDL_RenderGeometry call (GPU renderers)
        Copies,     // a copy per sprite, one-colour pieces as fills (the software renderer,
                    // whose triangles are slower than its copies)
        Reference,  // a copy per sprite from its own file, nothing spared: what tests
                    // compare the other modes' pictures with
    };
    void SetMode(Mode mode) { mode_ = mode; }
    // The background cache (on by default; see PlanCache): what stood still for two frames
    // is drawn once into a texture and copied, the rest drawn over it.
    void SetBackgroundCache(bool on) {
        cacheEnabled_ = on;
        lastSet_.clear();
    }
    // Whether the last Draw drew from the background cache.
    bool drewFromCache() const { return useCache_; }
    Mode mode() const { return mode_; }
    // The SDL draw calls of the last Draw.
    int drawCalls() const { return calls_; }
    void Present();
    // Reads back what was last drawn as ARGB pixels, row by row; false on failure.
    bool ReadPixels(std::vector<std::uint32_t>& pixels, int& width, int& height);
    // Reads back what was last drawn and writes a PNG; false on failure.
    bool SaveScreenshot(const std::string& path);
    // The drawable size in pixels (differs from the window size on high-density screens).
    void OutputSize(int& w, int& h) const;
    void SetWindowSize(int w, int h);
    // Atlas pages and fonts that were missing are looked for again when next drawn (the
    // browser's page adds some assets after its first frame).
    void ForgetMissingAssets();
    SDL_Window* window() const { return window_; }
    const char* rendererName() const;

private:
    SdlRenderer() = default;
    // A sprite's texture and where the sprite lies in it.
    struct SpriteTexture {
        SDL_Texture* texture = nullptr;
        SDL_Rect region{};
        int width = 0, height = 0;  // of the whole texture
        int page = -1;              // atlas page, or -1 for the sprite's own file
        SDL_Rect uniform{};         // sprite pixels all of one colour
        SDL_Color uniformColor{};
        SDL_Rect opaque{};  // sprite pixels all fully opaque
        // The outline, as lines a*x + b*y <= c in sprite pixels; empty: the whole box.
        std::vector<std::array<float, 3>> outline;
    };
    const SpriteTexture& Sprite(const std::string& resource);
    // Loads the page whole when it has no texture yet or holds only some of its sprites.
    SDL_Texture* Page(int page);
    // Where a sprite of a loaded page lies in the page's texture; false when the page's
    // texture holds only other sprites of it.
    bool PlaceOf(int page, const std::string& sprite, const AtlasRegion& r, SDL_Rect& at) const;
    // The page's white block as it lies in the page's texture.
    const AtlasRegion* PageWhite(int page) const;
    // Decodes, side by side, the atlas pages that the list draws from for the first time,
    // and the whole of those whose texture lacks a sprite the list draws.
    void LoadPagesOf(const DrawList& list);
    struct DecodedPage;
    static void Decode(DecodedPage& d);
    // Pages being decoded on a thread since Create.
    struct Pending;
    std::vector<std::unique_ptr<Pending>> pending_;
    bool TakePending(int page, DecodedPage& into);
    // Makes the page's texture from its decoded pixels: only the named sprites (and its
    // white block) packed together when they are a small part of it, else the whole page.
    // Sprites already made from the page's old texture are moved to the new one.
    void MakePage(int page, DecodedPage& decoded, const std::vector<std::string>& sprites);
    // One texture holding the pieces side by side (nullptr when they do not fit or SDL
    // fails), and where each sprite and the white block lie in it.
    SDL_Texture* Packed(int page, std::vector<PackedPiece>& pieces, std::unordered_map<std::string, SDL_Point>& places,
                        std::optional<AtlasRegion>& white);
    // Makes `tex` the page's texture (keeping a packed one that a whole page failed to
    // replace), moving the sprites made from its old one.
    void Adopt(int page, SDL_Texture* tex, std::unordered_map<std::string, SDL_Point> places,
               const std::optional<AtlasRegion>& white);
    SDL_Texture* PageTexture(const std::string& file, DecodedPage* decoded);
    // A decoded picture as a static texture (nullptr when there is none or SDL refuses it).
    SDL_Texture* UploadRgba(const DecodedPage& decoded);
    SDL_Texture* Texture(const std::string& resource);
    void DrawSprite(const SpriteCmd& s, float scale, float ox, float oy);
    // The one colour of sprite pixels [x, x + w) x [y, y + h) and those beside them, if so.
    std::optional<SDL_Color> UniformPiece(const std::string& sprite, int x, int y, int w, int h) const;

    // The batched mode gathers the frame's shapes first (convex polygons in window pixels,
    // and the texts between them), cuts away what opaque shapes drawn later hide, then
    // draws runs of one texture.
    struct Shape {
        SDL_Texture* texture = nullptr;  // nullptr: one colour
        int page = -1;
        SDL_Color color{};
        int first = 0, count = 0;    // its points in shapePoints_
        int text = -1;               // a text command drawn at this place instead
        SDL_Rect hides{};            // whole pixels it leaves fully opaque
        bool opaqueTexture = false;  // its texture is opaque everywhere (the cache): no blending
    };
    void BatchSprite(const SpriteCmd& s, float scale, float ox, float oy);
    void AddShape(SDL_Texture* texture, int page, SDL_Color color, const std::vector<ShapePoint>& polygon,
                  SDL_Rect hides);
    // A plain quad (corners clockwise from the top left).
    void AddPlain(const SDL_FPoint (&p)[4], SDL_Color c);
    // Sprite pixels [u0, u1) x [v0, v1) over the quad p: without the texture when they are
    // all one colour (and so are the pixels next to them, which filtering reads), else cut
    // to the sprite's outline.
    void AddPiece(const SpriteTexture& t, const SDL_FPoint (&p)[4], float u0, float v0, float u1, float v1,
                  SDL_Color c);
    void Occlude();
    void DrawCommands(const DrawList& list, size_t first, float scale, float ox, float oy, int ow, int oh);
    void PlanCache(const DrawList& list, size_t first, float scale, float ox, float oy, bool letterboxed,
                   SDL_Color clear, int ow, int oh);
    // Whether the cache is drawn mirrored, as a GL target in the batched mode (RenderCache).
    bool MirroredCache() const;
    bool RenderCache(const DrawList& list, size_t first, float scale, float ox, float oy, SDL_Color clear, int ow,
                     int oh);
    void FindHidden(const DrawList& list, size_t first, float scale, float ox, float oy);
    void Emit(const DrawList& list, float scale, float ox, float oy);
    void Use(SDL_Texture* texture, int page, bool opaque);
    void Flush();
    void DrawText(const TextCmd& t, float scale, float ox, float oy);
    void FillQuad(float cx, float cy, float w, float h, float rotDeg, SDL_Color c);
    SDL_Texture* TextTexture(const TextCmd& t, int px, const std::string& line, int outline, int& w, int& h);
    // A copy of a text line, turned about pivot; mirrored top to bottom while flipY_.
    void CopyEx(SDL_Texture* texture, SDL_FRect dst, double degrees, SDL_FPoint pivot);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    Mode mode_ = Mode::Batched;
    int calls_ = 0;
    SpriteAtlas atlas_;
    std::vector<SDL_Texture*> pages_;  // loaded on first use; nullptr when it failed
    std::vector<bool> pageTried_;
    // Of a page whose texture holds only some of its sprites: where each lies in it, and
    // its white block. Empty for a page loaded whole.
    std::vector<std::unordered_map<std::string, SDL_Point>> packed_;
    std::vector<std::optional<AtlasRegion>> packedWhite_;
    std::unordered_map<std::string, SpriteTexture> sprites_;
    std::vector<Shape> shapes_, kept_;
    std::vector<ShapePoint> shapePoints_, keptPoints_;
    std::vector<ShapeRect> hiders_;
    std::vector<bool> hidden_;                                         // by command, in the copy mode
    std::vector<ShapePoint> polygon_, clipped_, pieces_, nextPieces_;  // scratch
    std::vector<int> pieceCounts_, nextCounts_;
    // The run being gathered: one texture (nullptr: untextured), opaque or blended, and its triangles.
    SDL_Texture* batchTexture_ = nullptr;
    int batchPage_ = -1;
    bool batchOpaque_ = false;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::unordered_map<std::string, SDL_Texture*> textures_;
    struct WrappedText {
        std::vector<std::string> lines;
        int lineSkip = 0, height = 0;
    };
    std::unordered_map<std::string, WrappedText> wraps_;  // a text's lines, by font, size, width
    struct CachedText {
        SDL_Texture* texture;
        int w, h;
        std::uint64_t lastUse;
    };
    std::unordered_map<std::string, CachedText> texts_;
    // The sizes each line has a texture at (by font, style, outline and line).
    std::unordered_map<std::string, std::vector<int>> sizes_;
    std::uint64_t frame_ = 0;
    // The background cache: what it holds (commands, by their place in the list), this
    // frame's and the last frame's commands that could be in it, and their hashes.
    SDL_Texture* cache_ = nullptr;
    int cacheW_ = 0, cacheH_ = 0;
    SDL_TextureAccess cacheAccess_ = SDL_TEXTUREACCESS_STATIC;
    // The cache's rows are bottom up (a GL target drawn mirrored); flipY_ while it is drawn.
    bool cacheFlipped_ = false, flipY_ = false;
    float flipH_ = 0;
    bool cacheEnabled_ = true, useCache_ = false, skipCached_ = false, onlyCached_ = false;
    std::vector<DrawCmd> cached_;
    std::vector<size_t> cachedIdx_, cacheSet_, lastSet_;
    size_t cacheFirst_ = 0;
    SDL_Color cacheClear_{};
    std::vector<char> cacheable_;
    std::vector<std::uint64_t> hashes_, lastHashes_;
    std::vector<ShapeRect> reach_;
    DrawList shown_;  // what DrawIfChanged last drew, while shownValid_
    int shownW_ = 0, shownH_ = 0;
    bool shownValid_ = false;
};

}  // namespace engine

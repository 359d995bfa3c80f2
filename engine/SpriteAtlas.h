#pragma once
// Where each generated sprite sits in the texture atlases built with the assets
// (Atlas/atlas.txt: "<sprite> <page> <x> <y> <w> <h>" per line, optionally followed by
// "<cut> <ux> <uy> <uw> <uh> <rrggbbaa>": the transparent corner triangles and a rectangle
// of one colour, and then by "<ox> <oy> <ow> <oh> <s0>,<s1>,...,<s15>": a rectangle of
// fully opaque pixels and the sprite's outline; all of which spare the renderer pixels
// that would show nothing, need no texture or are hidden by the sprite; "#white" names a
// block of opaque white on a page). A sprite missing from the index, or an index that is
// missing or damaged, falls back to the sprite's own file.
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

struct AtlasRegion {
    int page = -1;  // index into SpriteAtlas::pages()
    int x = 0, y = 0, w = 0, h = 0;
    // Pixels along each edge from every corner over which the sprite is transparent.
    int cut = 0;
    // A rectangle of the sprite (its own pixels) whose pixels are all `uniformColor`
    // (RGBA bytes); empty when there is none.
    int ux = 0, uy = 0, uw = 0, uh = 0;
    unsigned char uniformColor[4] = {0, 0, 0, 0};
    // A rectangle of the sprite whose pixels are all fully opaque; empty when there is none.
    int ox = 0, oy = 0, ow = 0, oh = 0;
    // The outline: every pixel that filtering may read as not fully transparent lies in
    // the polygon where x cos(k 22.5°) + y sin(k 22.5°) <= hull[k] for every k (sprite
    // pixels from its top left, y down). Without one (hullSides 0) the whole box counts.
    static constexpr int kHullSides = 16;
    int hullSides = 0;
    float hull[kHullSides] = {};
};

class SpriteAtlas {
public:
    // Reads the index in the asset folder; an empty atlas when there is none.
    static SpriteAtlas Load();
    // Parses an index's text; lines that do not parse are skipped and reported in `errors`.
    static SpriteAtlas Parse(const std::string& text, std::vector<std::string>* errors = nullptr);

    const AtlasRegion* Find(const std::string& sprite) const;
    // The white block of a page, if the index names one.
    const AtlasRegion* White(int page) const;
    // Resource paths of the pages ("Atlas/ui").
    const std::vector<std::string>& pages() const { return pages_; }
    // Pixels of a page that its sprites and white block reach (right and bottom edges).
    long Area(int page) const;
    bool empty() const { return regions_.empty(); }

private:
    std::vector<std::string> pages_;
    std::unordered_map<std::string, AtlasRegion> regions_;
    std::vector<std::optional<AtlasRegion>> white_;
    std::vector<std::pair<int, int>> extent_;
};

}  // namespace engine

// The atlas index: lines that parse give regions, damaged ones are skipped and reported;
// and the built atlases hold every generated sprite exactly, with its edge pixels copied
// around it, its transparent corners, one-colour and opaque rectangles and its outline true
// to its pixels.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/Resources.h"
#include "engine/SpriteAtlas.h"

namespace enginetest {
namespace {
using engine::SpriteAtlas;

// Parses one text that mixes good lines with one line for each kind of damage, then checks both
// sides: the regions the good lines gave, and that a damaged line leaves an error and no region.
TEST(SpriteAtlasIndex, GoodLinesGiveRegionsAndDamagedOnesAreSkipped) {
    const std::string text =
        "# sprite page x y w h\n"
        "Sprites/A ui 2 3 10 12\n"
        "Sprites/B ui 20 3 8 8 2 1 1 6 6 ff8000c0\n"
        "Sprites/C dice 0 0 4 4\n"
        "#white ui 40 40 4 4\n"
        "Sprites/D ui 1 2 3\n"        // too few fields
        "Sprites/E ui 1 2 3 4 5\n"    // between the two forms
        "Sprites/F ui 1 2 -3 4\n"     // negative size
        "Sprites/G ui 1 2 3x 4\n"     // not a number
        "Sprites/H ../etc 1 2 3 4\n"  // a page outside the folder
        "Sprites/I a/b 1 2 3 4\n"
        "Sprites/J ui 0 0 8 8 5 0 0 8 8 ffffffff\n"  // corners cut past the middle
        "Sprites/K ui 0 0 8 8 0 4 4 8 8 ffffffff\n"  // one-colour box outside the sprite
        "Sprites/L ui 0 0 8 8 0 0 0 8 8 fffffg00\n"  // not a colour
        "Sprites/M ui 0 0 0 8\n";                    // empty
    std::vector<std::string> errors;
    const SpriteAtlas atlas = SpriteAtlas::Parse(text, &errors);
    // Lines D to M are the ten damaged ones, with one error each; the heading and the #white line
    // must add none.
    EXPECT_EQ(errors.size(), 10u);
    // Pages are numbered in the order in which good lines first name them: ui becomes 0 through A
    // and dice becomes 1 through C. The rejected ../etc and a/b must not leave a page behind.
    ASSERT_EQ(atlas.pages(), (std::vector<std::string>{"Atlas/ui", "Atlas/dice"}));
    const auto* a = atlas.Find("Sprites/A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->page, 0);
    EXPECT_EQ(a->x, 2);
    EXPECT_EQ(a->h, 12);
    // The six-field form carries no cut, box or colour, so these stay at zero.
    EXPECT_EQ(a->cut, 0);
    EXPECT_EQ(a->uw, 0);
    const auto* b = atlas.Find("Sprites/B");
    ASSERT_NE(b, nullptr);
    // The numbers after the size are the corner cut, then the box as x, y, width and height. B's
    // box ends at 1 + 6 = 7 inside a sprite 8 wide; K's would end at 4 + 8 = 12 and is refused.
    EXPECT_EQ(b->cut, 2);
    EXPECT_EQ(b->uw, 6);
    // The eight hex digits are read in the order red, green, blue, alpha: ff 80 00 c0.
    EXPECT_EQ(b->uniformColor[0], 0xff);
    EXPECT_EQ(b->uniformColor[1], 0x80);
    EXPECT_EQ(b->uniformColor[3], 0xc0);
    EXPECT_EQ(atlas.Find("Sprites/C")->page, 1);
    for (const char* gone : {"Sprites/D", "Sprites/E", "Sprites/F", "Sprites/G", "Sprites/H", "Sprites/I", "Sprites/J",
                             "Sprites/K", "Sprites/L", "Sprites/M", "#white"})
        EXPECT_EQ(atlas.Find(gone), nullptr) << gone;
    // The white block is reached by page number and not by name, which is why "#white" is among
    // the names not found above. A page without one and a number past the last page both give
    // null.
    ASSERT_NE(atlas.White(0), nullptr);
    EXPECT_EQ(atlas.White(0)->x, 40);
    EXPECT_EQ(atlas.White(1), nullptr);
    EXPECT_EQ(atlas.White(7), nullptr);
    EXPECT_TRUE(SpriteAtlas::Parse("").empty());
}

TEST(SpriteAtlasIndex, TheLongFormAddsAnOpaqueBoxAndAnOutline) {
    // Sixteen numbers, one for each side of the outline: how far the shape reaches in the
    // direction 2 * pi * k / 16. A reach can be negative: side 10 points at 225 degrees, where
    // -7.07 means that x + y is at least about 10.
    const std::string outline =
        "64.51,79.3,84.15,79.3,64.51,54.81,38.9,20.02,0.51,-4.48,-7.07,-4.48,0.51,20.02,38.9,54.81";
    const std::string text =
        "Sprites/A ui 0 0 64 64 9 6 6 52 52 ffffffff 5 6 50 52 " + outline + "\n" +
        "Sprites/B ui 0 0 64 64 9 6 6 52 52 ffffffff 5 6 60 52 " + outline + "\n" +    // opaque box outside
        "Sprites/C ui 0 0 64 64 9 6 6 52 52 ffffffff 5 6 50 52 1,2,3\n" +              // too few sides
        "Sprites/D ui 0 0 64 64 9 6 6 52 52 ffffffff 5 6 50 52 " + outline + ",1\n" +  // too many
        "Sprites/E ui 0 0 64 64 9 6 6 52 52 ffffffff 5 6 50 52 " + outline.substr(1) + "x\n" +
        "Sprites/H ui 0 0 64 64 9 6 6 52 52 ffffffff 5 6 50 52 -," + outline.substr(outline.find(',') + 1) + "\n" +
        "Sprites/I ui 0 0 64 64 9 6 6 52 52 ffffffff 5 6 50 52 1.2.3," + outline.substr(outline.find(',') + 1) + "\n" +
        "Sprites/F ui 0 0 64 64 9 6 6 52 52 ffffffff 5 6 50 " + outline + "\n" +  // a field short
        "Sprites/G ui 0 0 8 8 0 0 0 0 0 00000000 0 0 0 0 -1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1\n";  // empty
    std::vector<std::string> errors;
    const SpriteAtlas atlas = SpriteAtlas::Parse(text, &errors);
    EXPECT_EQ(errors.size(), 7u);
    const auto* a = atlas.Find("Sprites/A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->ox, 5);
    EXPECT_EQ(a->ow, 50);
    EXPECT_EQ(a->oh, 52);
    ASSERT_EQ(a->hullSides, engine::AtlasRegion::kHullSides);
    EXPECT_FLOAT_EQ(a->hull[0], 64.51f);
    EXPECT_FLOAT_EQ(a->hull[10], -7.07f);
    EXPECT_FLOAT_EQ(a->hull[15], 54.81f);
    for (const char* gone : {"Sprites/B", "Sprites/C", "Sprites/D", "Sprites/E", "Sprites/F", "Sprites/H", "Sprites/I"})
        EXPECT_EQ(atlas.Find(gone), nullptr) << gone;
    // Boxes of size zero and an outline of -1 on every side are valid, so a sprite with nothing to
    // show keeps its region.
    ASSERT_NE(atlas.Find("Sprites/G"), nullptr);
    EXPECT_FLOAT_EQ(atlas.Find("Sprites/G")->hull[3], -1);
}

// Surfaces are allocated by SDL and have to go back through SDL_FreeSurface; the default delete of
// unique_ptr would be wrong for them.
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Gives null when the resource is not found, does not decode or cannot be converted. The fixed
// format puts red in the lowest byte of a pixel's value and alpha in the highest, whatever the
// file held, so pixels from a page and from a sprite compare as plain numbers.
Surface LoadRgba(const std::string& resource) {
    const auto file = engine::Resources::Resolve(resource);
    if (!file) return nullptr;
    Surface raw(IMG_Load(file->c_str()));
    if (!raw) return nullptr;
    return Surface(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_ABGR8888, 0));
}

// The pitch is the length of a row in bytes and may include padding, so the row step is pitch / 4
// and not the width. Nothing checks the range: x and y must lie inside a surface of four-byte
// pixels.
Uint32 At(const SDL_Surface* s, int x, int y) {
    return static_cast<const Uint32*>(
        s->pixels)[static_cast<size_t>(y) * static_cast<size_t>(s->pitch / 4) + static_cast<size_t>(x)];
}

TEST(SpriteAtlasPages, HoldEverySpriteExactlyWithItsEdgesCopiedAround) {
    const SpriteAtlas atlas = SpriteAtlas::Load();
    ASSERT_FALSE(atlas.empty()) << "no Atlas/atlas.txt under " << engine::Resources::Root();
    std::vector<Surface> pages;
    for (const auto& p : atlas.pages()) {
        // Loaded in the order of pages(), so that a region's page number indexes this vector
        // directly.
        pages.push_back(LoadRgba(p));
        ASSERT_TRUE(pages.back()) << p;
    }
    // The index is read a second time as plain text to get the sprite names. A line that the
    // parser refused then shows up as a name that Find does not know.
    std::ifstream list(engine::Resources::Root() + "/Atlas/atlas.txt");
    int checked = 0;
    for (std::string line; std::getline(list, line);) {
        if (line.empty() || line[0] == '#') continue;
        const std::string sprite = line.substr(0, line.find(' '));
        const auto* r = atlas.Find(sprite);
        ASSERT_NE(r, nullptr) << sprite;
        Surface own = LoadRgba(sprite);
        ASSERT_TRUE(own) << sprite;
        // The sizes have to agree before the loop below, which reads the sprite's own file at
        // positions taken from the region.
        ASSERT_EQ(own->w, r->w) << sprite;
        ASSERT_EQ(own->h, r->h) << sprite;
        const SDL_Surface* page = pages[static_cast<size_t>(r->page)].get();
        // Counted per sprite and checked after the loop, so a bad sprite gives one message per
        // kind of fault instead of one per pixel.
        int wrong = 0, edges = 0, corners = 0, uniform = 0, opaque = 0, outside = 0;
        for (int y = -2; y < r->h + 2; ++y)
            for (int x = -2; x < r->w + 2; ++x) {
                // Clamping picks the nearest pixel of the sprite. With a width of 10, x = -2 wants
                // column 0 and x = 11 wants column 9, so the two-pixel border must repeat the
                // edge, corners included.
                const int sx = std::clamp(x, 0, r->w - 1), sy = std::clamp(y, 0, r->h - 1);
                const Uint32 want = At(own.get(), sx, sy);
                if (At(page, r->x + x, r->y + y) != want) ++(sx == x && sy == y ? wrong : edges);
                // The border has been compared by now; the remaining checks concern the sprite's
                // own pixels.
                if (sx != x || sy != y) continue;
                // Each corner is a triangle measured in steps from that corner: a cut of 2 covers
                // (0,0), (1,0) and (0,1) at the top left. A cut of 0 covers nothing.
                const bool inCorner = x + y < r->cut || (r->w - 1 - x) + y < r->cut || x + (r->h - 1 - y) < r->cut ||
                                      (r->w - 1 - x) + (r->h - 1 - y) < r->cut;
                if (inCorner && (want >> 24) != 0) ++corners;
                const bool inBox = x >= r->ux && x < r->ux + r->uw && y >= r->uy && y < r->uy + r->uh;
                // Packed in the byte order that LoadRgba produces: ff8000c0 becomes 0xc00080ff.
                const Uint32 colour = Uint32{r->uniformColor[0]} | Uint32{r->uniformColor[1]} << 8 |
                                      Uint32{r->uniformColor[2]} << 16 | Uint32{r->uniformColor[3]} << 24;
                if (inBox && want != colour) ++uniform;
                const bool inOpaque = x >= r->ox && x < r->ox + r->ow && y >= r->oy && y < r->oy + r->oh;
                if (inOpaque && (want >> 24) != 0xff) ++opaque;
                // Filtering reads a pixel from up to one pixel away from its centre along
                // each axis: all of that lies inside the outline.
                if ((want >> 24) == 0) continue;
                // A point is inside side k when its projection on that direction is at most
                // hull[k]. The projection is linear, so testing the four corners of the square
                // around the pixel's centre covers the whole square. For k = 0 and a reach of
                // 64.51, x = 63 still fits: 63 + 0.5 + 1 = 64.5.
                for (int k = 0; k < r->hullSides; ++k) {
                    const double a = 2 * 3.14159265358979 * k / r->hullSides;
                    for (const double dx : {-1.0, 1.0})
                        for (const double dy : {-1.0, 1.0})
                            if ((x + 0.5 + dx) * std::cos(a) + (y + 0.5 + dy) * std::sin(a) > r->hull[k] + 1e-3)
                                ++outside;
                }
            }
        EXPECT_EQ(wrong, 0) << sprite << ": pixels differ from its file";
        EXPECT_EQ(edges, 0) << sprite << ": the border is not its edge";
        EXPECT_EQ(corners, 0) << sprite << ": a cut corner is not transparent";
        EXPECT_EQ(uniform, 0) << sprite << ": the one-colour box is not one colour";
        EXPECT_EQ(opaque, 0) << sprite << ": the opaque box is not opaque";
        EXPECT_EQ(outside, 0) << sprite << ": a pixel that shows lies outside the outline";
        // With no sides the outline loop would run zero times and pass, so the full number is
        // required here.
        EXPECT_EQ(r->hullSides, engine::AtlasRegion::kHullSides) << sprite;
        ++checked;
    }
    // Keeps an index with hardly any lines from passing unnoticed.
    EXPECT_GE(checked, 100);
}

// A page is resident whole while a screen draws from it: it is no wider than its widest
// shelf (its rightmost sprite or white block with their copied edges, rounded up to a
// multiple of 4), and no side exceeds 2048, the texture size GPUs commonly allow.
TEST(SpriteAtlasPages, AreNoLargerThanWhatTheyHold) {
    const SpriteAtlas atlas = SpriteAtlas::Load();
    ASSERT_FALSE(atlas.empty()) << "no Atlas/atlas.txt under " << engine::Resources::Root();
    std::vector<int> right(atlas.pages().size(), 0), bottom(atlas.pages().size(), 0);
    // The extra 2 is the copied edge to the right of and below a region, which the page must hold
    // too.
    const auto reach = [&](const engine::AtlasRegion& r) {
        const auto p = static_cast<size_t>(r.page);
        right[p] = std::max(right[p], r.x + r.w + 2);
        bottom[p] = std::max(bottom[p], r.y + r.h + 2);
    };
    std::ifstream list(engine::Resources::Root() + "/Atlas/atlas.txt");
    for (std::string line; std::getline(list, line);) {
        if (line.empty() || line[0] == '#') continue;
        const auto* r = atlas.Find(line.substr(0, line.find(' ')));
        ASSERT_NE(r, nullptr) << line;
        reach(*r);
    }
    for (size_t p = 0; p < atlas.pages().size(); ++p) {
        // The index loop skips lines starting with #, so the white block is added here, before the
        // sizes are compared.
        if (const auto* white = atlas.White(static_cast<int>(p))) reach(*white);
        Surface page = LoadRgba(atlas.pages()[p]);
        ASSERT_TRUE(page) << atlas.pages()[p];
        EXPECT_LE(page->w, 2048) << atlas.pages()[p];
        EXPECT_LE(page->h, 2048) << atlas.pages()[p];
        // Rounds up to a multiple of 4: 509 gives 512, 512 stays, 513 gives 516. Equality catches
        // a page that is too large as well as one that cuts off its content.
        EXPECT_EQ(page->w, (right[p] + 3) / 4 * 4) << atlas.pages()[p];
        EXPECT_EQ(page->h, (bottom[p] + 3) / 4 * 4) << atlas.pages()[p];
    }
}

}  // namespace
}  // namespace enginetest

// The batched renderer draws what the one-copy-per-sprite renderer draws: a frame with
// sprites of two atlas pages, turned, filled three ways, nine-sliced, plain rectangles in
// and out of a run, text between runs, transparent corners, a one-colour middle and a
// background over the canvas, and a dialog hiding much of it, read back from both and
// compared pixel by pixel, in a window of the canvas's shape and in a letter-boxed one;
// with far fewer SDL calls. Pages and text textures made, let go and made again between
// frames draw as they did when first made.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/DrawList.h"
#include "engine/sdl/SdlRenderer.h"

namespace enginetest {
namespace {
using namespace engine;

// Renders one hand-built frame twice with the same renderer, first in Reference mode and then in
// the mode under test, and compares the two images channel by channel within a small tolerance.
// Commands are collected in a list that both passes share, so any difference comes from the
// drawing mode. Each pass sets the mode, draws, then takes the call count and the pixels before
// the next pass begins. This repeats for two render drivers and several window sizes, with a new
// renderer for each.
DrawCmd Sprite(const char* sprite, Vec2 center, Vec2 size, float rotation = 0, Color color = Color::White()) {
    DrawCmd c;
    c.sprite.sprite = sprite;
    c.sprite.center = center;
    c.sprite.size = size;
    c.sprite.rotation = rotation;
    c.sprite.color = color;
    return c;
}

DrawList Frame() {
    DrawList list;
    list.commands.push_back(Sprite("", {540, 960}, {3240, 5760}, 0, Color::Hex(0x1b1f3a)));
    list.commands.push_back(Sprite("Sprites/UI/glow", {540, 300}, {2000, 1300}, 0, Color(0.5f, 0.6f, 1, 0.9f)));
    DrawCmd panel = Sprite("Sprites/UI/round", {540, 900}, {914, 914}, 0, Color(0.2f, 0.25f, 0.5f, 1));
    panel.sprite.slice = 24;
    list.commands.push_back(panel);
    for (int i = 0; i < 25; ++i) {
        const Vec2 at{180 + 180.f * static_cast<float>(i % 5), 540 + 180.f * static_cast<float>(i / 5)};
        list.commands.push_back(Sprite("Sprites/UI/cell", at, {170, 170}, 0, Color(1, 1, 1, 0.4f)));
        if (i % 3 == 0)
            list.commands.push_back(
                Sprite(i % 2 ? "Sprites/Dice/t0/3" : "Sprites/Dice/t0/7", at, {160, 160}, i == 12 ? 17.f : 0.f));
    }
    list.commands.push_back(Sprite("", {540, 1500}, {400, 30}, 0, Color(1, 0.5f, 0, 0.8f)));  // in a run
    DrawCmd bar = Sprite("Sprites/UI/bar", {540, 1560}, {600, 60});
    bar.sprite.fill = 0.37f;
    list.commands.push_back(bar);
    DrawCmd down = Sprite("Sprites/UI/coin", {300, 1680}, {150, 150});
    down.sprite.fill = 0.6f;
    down.sprite.fillMethod = FillMethod::Vertical;
    list.commands.push_back(down);
    DrawCmd ring = Sprite("Sprites/UI/circle", {540, 1680}, {150, 150}, 30);
    ring.sprite.fill = 0.7f;
    ring.sprite.fillMethod = FillMethod::Radial360;
    list.commands.push_back(ring);
    DrawCmd pill = Sprite("Sprites/UI/round", {800, 1680}, {300, 88}, 0, Color(0.1f, 0.1f, 0.2f, 0.9f));
    pill.sprite.slice = 24;
    pill.sprite.fill = 0.55f;
    list.commands.push_back(pill);
    DrawCmd text;
    text.kind = DrawCmd::Kind::Text;
    text.text.text = "1671";
    text.text.font = "Fonts/en";
    text.text.size = 90;
    text.text.center = {540, 200};
    text.text.box = {600, 120};
    list.commands.push_back(text);
    for (int i = 0; i < 30; ++i)
        list.commands.push_back(Sprite("Sprites/UI/particle",
                                       {300 + 17.f * static_cast<float>(i), 1200 - 9.f * static_cast<float>(i % 7)},
                                       {30, 30}, 12.f * static_cast<float>(i), Color(1, 0.8f, 0.2f, 0.8f)));
    list.commands.push_back(Sprite("", {540, 960}, {3240, 5760}, 0, Color(0, 0, 0, 0.6f)));  // a dialog's backdrop
    DrawCmd dialog = Sprite("Sprites/UI/round", {540, 960}, {845, 749}, 0, Color::Hex(0x3a3f7a));
    dialog.sprite.slice = 24;
    list.commands.push_back(dialog);
    list.commands.push_back(Sprite("Sprites/UI/star", {540, 900}, {240, 240}, -8));
    return list;
}

struct Shot {
    std::vector<std::uint32_t> pixels;
    int w = 0, h = 0;
    int calls = 0;
};

// The read is checked with EXPECT because ASSERT returns without a value and cannot be used in a
// function that returns one.
Shot Draw(SdlRenderer& r, const DrawList& list, SdlRenderer::Mode mode) {
    r.SetMode(mode);
    r.Draw(list);
    Shot s;
    s.calls = r.drawCalls();
    EXPECT_TRUE(r.ReadPixels(s.pixels, s.w, s.h));
    return s;
}

// How far two pictures of one size are apart: the largest difference of a channel, and
// the pixels with one more than 2 levels apart.
struct Apart {
    int worst = 0;
    long off = 0;
};
Apart Compare(const Shot& a, const Shot& b) {
    Apart r;
    for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) {
        int d = 0;
        for (int shift = 0; shift < 32; shift += 8)
            d = std::max(d, std::abs(static_cast<int>((a.pixels[i] >> shift) & 0xff) -
                                     static_cast<int>((b.pixels[i] >> shift) & 0xff)));
        r.worst = std::max(r.worst, d);
        r.off += d > 2 ? 1 : 0;
    }
    return r;
}

TEST(BatchedDraw, SamePixelsAsOneCopyPerSpriteWithFewerCalls) {
    if (!SDL_getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    const DrawList list = Frame();
    struct Case {
        const char* driver;
        SdlRenderer::Mode mode;
        int w, h;
    };
    const Case cases[] = {
        {"opengl", SdlRenderer::Mode::Batched, 540, 960},  {"opengl", SdlRenderer::Mode::Batched, 1080, 1920},
        {"opengl", SdlRenderer::Mode::Batched, 700, 900},  {"software", SdlRenderer::Mode::Copies, 540, 960},
        {"software", SdlRenderer::Mode::Copies, 700, 900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.driver) + " " + std::to_string(c.w) + "x" + std::to_string(c.h));
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, c.driver);
        auto r = SdlRenderer::Create(c.w, c.h, false, "test");
        ASSERT_TRUE(r);
        if (std::string(r->rendererName()) != c.driver) {
            ADD_FAILURE() << "no " << c.driver << " renderer";
            continue;
        }
        EXPECT_EQ(r->mode(), c.mode);  // what this renderer draws with unless told otherwise
        const Shot one = Draw(*r, list, SdlRenderer::Mode::Reference);
        const Shot fast = Draw(*r, list, c.mode);
        ASSERT_EQ(one.pixels.size(), fast.pixels.size());
        const Apart apart = Compare(one, fast);
        EXPECT_LE(apart.worst, 24);
        EXPECT_LE(static_cast<double>(apart.off), 0.002 * static_cast<double>(one.pixels.size()));
        if (c.mode == SdlRenderer::Mode::Batched) {
            EXPECT_LT(fast.calls * 3, one.calls);
        } else {
            // The dice and sparks under the dialog are not copied at all.
            EXPECT_LE(fast.calls + 8, one.calls);
        }
        // The letter-box bars keep their colour: nothing drawn beyond the canvas.
        if (c.w == 700) {
            EXPECT_EQ(fast.pixels[0] & 0xffffff, 0x080910u);
            // The canvas's first column inside the clip, which its edge only partly
            // covers, shows the canvas in both (not the bars' colour in one of them).
            const int edge = static_cast<int>((c.w - c.h * 1080.0 / 1920) / 2);
            int worstEdge = 0;
            for (int y = 0; y < c.h; ++y) {
                const size_t i = static_cast<size_t>(y) * static_cast<size_t>(c.w) + static_cast<size_t>(edge);
                for (int shift = 0; shift < 24; shift += 8)
                    worstEdge = std::max(worstEdge, std::abs(static_cast<int>((one.pixels[i] >> shift) & 0xff) -
                                                             static_cast<int>((fast.pixels[i] >> shift) & 0xff)));
            }
            EXPECT_LE(worstEdge, 2) << "column " << edge;
        }
    }
}

// What stood still is drawn once into the background cache and copied from then on; the
// picture stays the reference's, and a change to a cached command draws it anew.
TEST(BatchedDraw, TheBackgroundCacheShowsWhatDrawingEverythingShows) {
    if (!SDL_getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    DrawList list = Frame();
    list.commands.resize(list.commands.size() - 3);  // no dialog: the cache holds the board
    // A turned, outlined line: on GL the cache is drawn mirrored, text copies included.
    DrawCmd turned;
    turned.kind = DrawCmd::Kind::Text;
    turned.text.text = "best 204";
    turned.text.font = "Fonts/en";
    turned.text.size = 70;
    turned.text.center = {700, 380};
    turned.text.box = {500, 100};
    turned.text.rotation = 12;
    turned.text.outline = Color(0.1f, 0.1f, 0.3f, 1);
    turned.text.outlineWidth = 4;
    list.commands.push_back(turned);
    DrawList moved = list;
    moved.commands[3].sprite.center.x += 40;  // a cell under the others moves
    struct Case {
        const char* driver;
        int w, h;
    };
    for (const Case c : {Case{"opengl", 540, 960}, Case{"opengl", 1080, 1920}, Case{"software", 540, 960}}) {
        SCOPED_TRACE(std::string(c.driver) + " " + std::to_string(c.w) + "x" + std::to_string(c.h));
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, c.driver);
        auto r = SdlRenderer::Create(c.w, c.h, false, "test");
        ASSERT_TRUE(r);
        const SdlRenderer::Mode usual = r->mode();
        // Each picture against the same list drawn whole, without the cache.
        r->SetBackgroundCache(false);
        const Shot whole = Draw(*r, list, usual), wholeMoved = Draw(*r, moved, usual);
        r->SetBackgroundCache(true);
        std::vector<bool> fromCache;
        for (const DrawList* l : {&list, &list, &list, &list, &moved, &moved, &moved, &moved}) {
            const Shot s = Draw(*r, *l, usual);
            fromCache.push_back(r->drewFromCache());
            const Shot& want = l == &list ? whole : wholeMoved;
            ASSERT_EQ(want.pixels.size(), s.pixels.size());
            const Apart apart = Compare(want, s);
            EXPECT_LE(apart.worst, 2) << "frame " << fromCache.size();
            EXPECT_EQ(apart.off, 0) << "frame " << fromCache.size();
        }
        // From the third frame of a still list on; the moved cell and what lies over it are
        // drawn whole until they have stood still for two frames, and then cached anew.
        EXPECT_EQ(fromCache, (std::vector<bool>{false, false, true, true, false, false, true, true}));
    }
}

// A page's first frame uploads only the sprites it draws; a later frame that draws
// another sprite of the page packs them again with it, and the sprites drawn before are
// found in the new texture. Every frame draws what one copy per sprite draws.
TEST(BatchedDraw, APagePackedForItsFirstFrameTakesTheSpritesDrawnLater) {
    if (!SDL_getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    DrawList all = Frame();
    DrawList first = all;
    first.commands.resize(3 + 25 + 9);  // the background, the glow, the panel, the cells and the dice
    auto r = SdlRenderer::Create(540, 960, false, "test");
    ASSERT_TRUE(r);
    if (std::string(r->rendererName()) != "opengl") GTEST_SKIP() << "no opengl renderer";
    r->SetBackgroundCache(false);
    for (const DrawList* l : {&first, &all, &first}) {
        SCOPED_TRACE(l == &all ? "the whole frame" : "the first sprites");
        const Shot fast = Draw(*r, *l, SdlRenderer::Mode::Batched);
        const Shot one = Draw(*r, *l, SdlRenderer::Mode::Reference);
        ASSERT_EQ(one.pixels.size(), fast.pixels.size());
        EXPECT_LE(static_cast<double>(Compare(one, fast).off), 0.002 * static_cast<double>(one.pixels.size()));
    }
}

// A line drawn at a new size every frame (a dialog popping in) lets go of its older sizes,
// but never of one drawn in this frame or the last: the same text at a fixed size beside
// it, and the growing line itself, draw as a renderer that never drew before draws them.
TEST(BatchedDraw, ALineGrowingFrameByFrameDrawsAsItsFirstDrawing) {
    if (!SDL_getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    auto label = [](float size, Vec2 at) {
        DrawCmd text;
        text.kind = DrawCmd::Kind::Text;
        text.text.text = "Privacy";
        text.text.font = "Fonts/en";
        text.text.size = size;
        text.text.center = at;
        text.text.box = {1000, 300};
        return text;
    };
    auto r = SdlRenderer::Create(540, 960, false, "test");
    ASSERT_TRUE(r);
    r->SetBackgroundCache(false);
    // Up, back down through the same sizes, and again: each size is made, let go, made again.
    const float sizes[] = {40, 52, 64, 76, 88, 76, 64, 52, 40, 40, 64, 88};
    for (float size : sizes) {
        SCOPED_TRACE(size);
        DrawList list;
        list.commands.push_back(Sprite("", {540, 960}, {3240, 5760}, 0, Color::Hex(0x1b1f3a)));
        list.commands.push_back(label(size, {540, 600}));
        list.commands.push_back(label(64, {540, 1200}));
        const Shot shown = Draw(*r, list, SdlRenderer::Mode::Batched);
        auto fresh = SdlRenderer::Create(540, 960, false, "test");
        ASSERT_TRUE(fresh);
        fresh->SetBackgroundCache(false);
        const Shot want = Draw(*fresh, list, SdlRenderer::Mode::Batched);
        EXPECT_EQ(shown.pixels, want.pixels);
    }
}

}  // namespace
}  // namespace enginetest

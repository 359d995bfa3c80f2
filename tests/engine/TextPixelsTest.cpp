// Small marks stay apart from their letters on the screen: the Arabic title "مكافأتك هي :"
// (joined forms, visual order, as the right-to-left fixer gives it) in the bold face,
// drawn by the renderer at both phone sizes, has as many separate pieces of ink as the
// face has (13: the letters, the dots of ف ت ي, the hamza, ك's mark, the colon's two
// dots). A line blitted at a half-pixel position is smoothed and closes one-pixel gaps;
// an outline closes wider ones.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/DrawList.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/TtfTextMeasure.h"

namespace enginetest {
namespace {
using namespace engine;

// Pieces of 4-connected pixels whose green channel is past half-way from the
// background's to white.
int Pieces(const std::vector<std::uint32_t>& pixels, int w, int h) {
    std::vector<char> ink(pixels.size()), seen(pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i) ink[i] = ((pixels[i] >> 8) & 0xff) > 0x8f;
    int pieces = 0;
    std::vector<int> stack;
    for (int start = 0; start < w * h; ++start) {
        if (!ink[start] || seen[start]) continue;
        ++pieces;
        stack.assign(1, start);
        seen[start] = 1;
        while (!stack.empty()) {
            const int p = stack.back();
            stack.pop_back();
            const int x = p % w, y = p / w;
            const int next[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
            for (const auto& n : next) {
                if (n[0] < 0 || n[1] < 0 || n[0] >= w || n[1] >= h) continue;
                const int q = n[1] * w + n[0];
                if (ink[q] && !seen[q]) {
                    seen[q] = 1;
                    stack.push_back(q);
                }
            }
        }
    }
    return pieces;
}

TEST(TextPixels, ArabicDotsStayApartAtBothSizes) {
#ifdef QUORVEL_SANITIZED
    GTEST_SKIP() << "GL under LeakSanitizer (see tests/engine/CMakeLists.txt)";
#endif
    if (!SDL_getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // The renderer the game gets (on the offscreen driver: OpenGL, whose linear
    // filtering is what smooths a line blitted between pixels).
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    struct Case {
        int w, h;
        float centreX, outline;
        int pieces;  // 0: fewer than the face's 13
    };
    const Case cases[] = {
        // a quarter, a half and three quarters of a window pixel off the grid
        {540, 960, 540, 0, 13},      {540, 960, 540.5f, 0, 13}, {540, 960, 541, 0, 13}, {540, 960, 541.5f, 0, 13},
        {1080, 1920, 540.5f, 0, 13}, {1080, 1920, 540, 2, 0},  // the outline a label's own colour would add fuses dots
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " at " + std::to_string(c.centreX) +
                     " outline " + std::to_string(c.outline));
        auto r = SdlRenderer::Create(c.w, c.h, false, "test");
        ASSERT_TRUE(r);
        DrawList list;
        DrawCmd cmd;
        cmd.kind = DrawCmd::Kind::Text;
        cmd.text.text = ": \uFEF2\uFEEB \uFEDA\uFE97\uFE84\uFED3\uFE8E\uFEDC\uFEE3";
        cmd.text.font = "Fonts/ar";
        cmd.text.style = FontStyle::Bold;
        cmd.text.size = 58;
        cmd.text.center = {c.centreX, 960.5f};
        cmd.text.box = {826, 120};
        cmd.text.color = Color::White();
        cmd.text.outline = Color::White();
        cmd.text.outlineWidth = c.outline;
        list.commands.push_back(cmd);
        r->Draw(list);
        std::vector<std::uint32_t> pixels;
        int w = 0, h = 0;
        ASSERT_TRUE(r->ReadPixels(pixels, w, h));
        if (c.pieces > 0) EXPECT_EQ(Pieces(pixels, w, h), c.pieces);
        else EXPECT_LT(Pieces(pixels, w, h), 13);
    }
}

// One font per face serves every size: asked for sizes in turn (as labels of several
// sizes and a dialog popping in do), it measures each line exactly as a font opened at
// that size alone does.
TEST(TextPixels, OneFontPerFaceMeasuresEverySizeAsItsOwnFont) {
    ASSERT_EQ(TTF_WasInit() || TTF_Init() == 0, true);
    const std::string line = "Coins 1234 — Merci, déjà!";
    TTF_Font* first = SizedFont("Fonts/en", 40, FontStyle::Bold, false);
    ASSERT_NE(first, nullptr);
    for (const int px : {40, 12, 73, 12, 40, 19}) {
        TTF_Font* shared = SizedFont("Fonts/en", px, FontStyle::Bold, false);
        EXPECT_EQ(shared, first) << px;
        int sw = 0, sh = 0;
        ASSERT_EQ(TTF_SizeUTF8(shared, line.c_str(), &sw, &sh), 0);
        const int skip = TTF_FontLineSkip(shared);
        TTF_Font* own = OpenStyledFont("Fonts/en", px, FontStyle::Bold, false);
        ASSERT_NE(own, nullptr);
        int ow = 0, oh = 0;
        ASSERT_EQ(TTF_SizeUTF8(own, line.c_str(), &ow, &oh), 0);
        EXPECT_EQ(sw, ow) << px;
        EXPECT_EQ(sh, oh) << px;
        EXPECT_EQ(skip, TTF_FontLineSkip(own)) << px;
        TTF_CloseFont(own);
    }
    EXPECT_NE(SizedFont("Fonts/en", 40, FontStyle::Normal, false), first) << "a style is a face of its own";
}

}  // namespace
}  // namespace enginetest

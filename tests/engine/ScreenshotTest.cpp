// A saved screenshot holds exactly the pixels the renderer drew: channel order, alpha
// and size survive the PNG writer.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "engine/DrawList.h"
#include "engine/sdl/SdlRenderer.h"

using namespace engine;

TEST(Screenshot, TheFileHoldsTheDrawnPixels) {
    if (!SDL_getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    auto r = SdlRenderer::Create(54, 96, false, "test");
    ASSERT_TRUE(r);
    DrawList list;
    list.clear = Color::Hex(0x1080f0);  // three different channels: a swap of red and blue shows
    DrawCmd die;
    die.sprite.sprite = "Sprites/Dice/t0/6";
    die.sprite.center = {270, 480};
    die.sprite.size = {300, 300};
    die.sprite.color = Color::White();
    list.commands.push_back(die);
    r->Draw(list);
    std::vector<std::uint32_t> drawn;
    int w = 0, h = 0;
    ASSERT_TRUE(r->ReadPixels(drawn, w, h));

    const std::string file = (std::filesystem::path(::testing::TempDir()) / "shot-dir" / "shot.png").string();
    std::filesystem::remove_all(std::filesystem::path(file).parent_path());
    ASSERT_TRUE(r->SaveScreenshot(file));  // the missing folder is made
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> loaded(IMG_Load(file.c_str()), SDL_FreeSurface);
    ASSERT_TRUE(loaded) << IMG_GetError();
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> argb(
        SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0), SDL_FreeSurface);
    ASSERT_TRUE(argb);
    ASSERT_EQ(argb->w, w);
    ASSERT_EQ(argb->h, h);
    int differing = 0;
    std::set<std::uint32_t> colours;
    for (int y = 0; y < h; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(static_cast<const char*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t want = drawn[static_cast<size_t>(y * w + x)];
            differing += row[x] != want;
            colours.insert(want);
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(colours.size(), 10u);  // the die was drawn from its file, not only the clear colour
}

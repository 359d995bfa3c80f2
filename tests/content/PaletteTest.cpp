#include "game/ui/DicePalette.h"

#include <gtest/gtest.h>

namespace {

float Luma(const Palette::Rgba& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// The second particle colour is the lighter companion of the first; a swapped or pasted
// row shows up here.
TEST(DicePalette, CompanionColoursAreLighter) {
    for (std::size_t i = 0; i < Palette::kDiceNumbers; ++i) {
        EXPECT_GT(Luma(Palette::colors01[i]), Luma(Palette::colors0[i])) << "number " << i + 1;
        EXPECT_EQ(Palette::colors0[i].a, 1.0f);
        EXPECT_EQ(Palette::colors1[i].a, 1.0f);
    }
}

TEST(DicePalette, ThemeKeysMapBothWays) {
    for (std::size_t i = 0; i < Palette::kThemeCount; ++i) {
        EXPECT_EQ(Palette::ThemeIndex(Palette::themeKeys[i]), static_cast<int>(i));
    }
    EXPECT_EQ(Palette::themeKeys[0], "ennu");  // the theme owned from the start
    EXPECT_EQ(Palette::ThemeIndex(""), -1);
}

}  // namespace

// Colours shared by the dice art, the effects and the screens.
//
// This header is the one source of these colours: the build-time art generators
// (tools/content) read the colour lines below, so a colour changed here changes the
// generated sprites too. Keep each colour on one line in the form
// `name{r, g, b, a}` with literal floats (the generator parses that form).
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace Palette {

// Straight (not premultiplied) RGBA, each component 0..1.
struct Rgba {
    float r, g, b, a;
};

inline constexpr std::size_t kDiceNumbers = 7;  // faces 1..7, index = number - 1
inline constexpr std::size_t kThemeCount = 10;

// Body colour of the numbers 1..7 on the even themes (0, 2, 4, 6, 8); also the first
// colour of the hammer hit particles on those themes. 7 is the special top die: a dark
// body with gold, so its particle colour is the gold.
inline constexpr std::array<Rgba, kDiceNumbers> colors0{{
    /* 1 */ {0.231f, 0.553f, 0.937f, 1.0f},  // blue
    /* 2 */ {0.180f, 0.749f, 0.518f, 1.0f},  // green
    /* 3 */ {0.961f, 0.651f, 0.137f, 1.0f},  // amber
    /* 4 */ {0.945f, 0.408f, 0.239f, 1.0f},  // orange
    /* 5 */ {0.910f, 0.271f, 0.416f, 1.0f},  // raspberry
    /* 6 */ {0.569f, 0.345f, 0.898f, 1.0f},  // violet
    /* 7 */ {1.000f, 0.784f, 0.200f, 1.0f},  // gold (on a dark body)
}};

// Lighter companion of colors0: the second particle colour on the even themes.
inline constexpr std::array<Rgba, kDiceNumbers> colors01{{
    /* 1 */ {0.604f, 0.796f, 1.000f, 1.0f},
    /* 2 */ {0.588f, 0.918f, 0.757f, 1.0f},
    /* 3 */ {1.000f, 0.859f, 0.541f, 1.0f},
    /* 4 */ {1.000f, 0.702f, 0.576f, 1.0f},
    /* 5 */ {1.000f, 0.620f, 0.706f, 1.0f},
    /* 6 */ {0.808f, 0.682f, 1.000f, 1.0f},
    /* 7 */ {1.000f, 0.957f, 0.745f, 1.0f},
}};

// Pip colours of the fantasy dice (theme 1, white dice); also that theme's second
// particle colour. Deeper than colors0 so the pips read on white.
inline constexpr std::array<Rgba, kDiceNumbers> colors1{{
    /* 1 */ {0.129f, 0.424f, 0.855f, 1.0f},
    /* 2 */ {0.102f, 0.620f, 0.404f, 1.0f},
    /* 3 */ {0.898f, 0.553f, 0.035f, 1.0f},
    /* 4 */ {0.906f, 0.318f, 0.118f, 1.0f},
    /* 5 */ {0.843f, 0.165f, 0.318f, 1.0f},
    /* 6 */ {0.475f, 0.235f, 0.831f, 1.0f},
    /* 7 */ {1.000f, 0.784f, 0.200f, 1.0f},  // gold pips on the dark 7
}};

// Theme index -> translation key of its name. The index is fixed: the particle colour
// choice and the sprite folders Sprites/Dice/t<index> depend on it.
inline constexpr std::array<std::string_view, kThemeCount> themeKeys{
    "ennu",   // 0 English numbers (owned from the start)
    "fandi",  // 1 fantasy dice
    "romnu",  // 2 Roman numbers
    "cluc",   // 3 club cards
    "chinu",  // 4 Chinese numbers
    "hec",    // 5 heart cards
    "hinu",   // 6 Hindi numbers
    "spdc",   // 7 spade cards
    "fannu",  // 8 fantasy numbers
    "dic",    // 9 diamond cards
};

// Index of a theme key, or -1 when the key names no theme.
constexpr int ThemeIndex(std::string_view key) {
    for (std::size_t i = 0; i < themeKeys.size(); ++i) {
        if (themeKeys[i] == key) return static_cast<int>(i);
    }
    return -1;
}

// Named colours of the screens. The square colours are tints for Sprites/UI/cell.
namespace Ui {
inline constexpr Rgba background{0.102f, 0.110f, 0.247f, 1.0f};     // deep indigo
inline constexpr Rgba backgroundTop{0.180f, 0.161f, 0.365f, 1.0f};  // top of the gradient
inline constexpr Rgba board{0.161f, 0.176f, 0.373f, 1.0f};          // board plate
inline constexpr Rgba panel{0.208f, 0.224f, 0.447f, 1.0f};          // dialog body
inline constexpr Rgba panelLight{0.957f, 0.961f, 0.988f, 1.0f};     // light card
inline constexpr Rgba overlay{0.0f, 0.0f, 0.0f, 0.6f};              // behind dialogs
inline constexpr Rgba squareNormal{0.6886792f, 0.6886792f, 0.6886792f, 1.0f};
inline constexpr Rgba squareHighlight{1.0f, 0.0f, 0.9f, 0.698f};
inline constexpr Rgba text{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Rgba textMuted{0.690f, 0.710f, 0.860f, 1.0f};
inline constexpr Rgba textDark{0.157f, 0.165f, 0.306f, 1.0f};
inline constexpr Rgba accent{0.180f, 0.800f, 0.596f, 1.0f};      // play, claim, select
inline constexpr Rgba accentBlue{0.231f, 0.553f, 0.937f, 1.0f};  // secondary buttons
inline constexpr Rgba accentPink{0.937f, 0.290f, 0.553f, 1.0f};  // video and reward
inline constexpr Rgba coinGold{1.000f, 0.784f, 0.200f, 1.0f};
inline constexpr Rgba coinDark{0.769f, 0.490f, 0.059f, 1.0f};
inline constexpr Rgba priceRed{0.92f, 0.25f, 0.25f, 1.0f};  // price above the coins
inline constexpr Rgba disabled{0.430f, 0.440f, 0.560f, 1.0f};
inline constexpr Rgba fillBar{1.000f, 0.784f, 0.200f, 1.0f};  // reward box bar
inline constexpr Rgba fillBarBack{0.110f, 0.118f, 0.267f, 1.0f};
}  // namespace Ui

namespace detail {
constexpr bool InUnitRange(const Rgba& c) {
    auto ok = [](float v) { return v >= 0.0f && v <= 1.0f; };
    return ok(c.r) && ok(c.g) && ok(c.b) && ok(c.a);
}
template <std::size_t N>
constexpr bool AllInUnitRange(const std::array<Rgba, N>& cs) {
    for (const auto& c : cs) {
        if (!InUnitRange(c)) return false;
    }
    return true;
}
}  // namespace detail

static_assert(detail::AllInUnitRange(colors0));
static_assert(detail::AllInUnitRange(colors01));
static_assert(detail::AllInUnitRange(colors1));
static_assert(ThemeIndex("ennu") == 0 && ThemeIndex("dic") == 9 && ThemeIndex("x") == -1);

}  // namespace Palette

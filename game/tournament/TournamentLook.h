#pragma once
// Colours of the tournament screens beyond the shared palette of
// game/ui/DicePalette.h: the medals of the first three places and the player's row.
#include "game/ui/DicePalette.h"

namespace Tournament::Look {

inline constexpr Palette::Rgba gold = Palette::Ui::coinGold;
inline constexpr Palette::Rgba silver{0.780f, 0.808f, 0.875f, 1.0f};
inline constexpr Palette::Rgba bronze{0.855f, 0.525f, 0.278f, 1.0f};
// Row bodies: the others on the board plate, the player's own in a lifted accent.
inline constexpr Palette::Rgba row = Palette::Ui::panel;
inline constexpr Palette::Rgba myRow{0.145f, 0.471f, 0.404f, 1.0f};
inline constexpr Palette::Rgba plainMedal = Palette::Ui::fillBarBack;

// The medal colour of a position (1 to 3), else the plain disc.
constexpr Palette::Rgba MedalColour(int position) {
    switch (position) {
        case 1: return gold;
        case 2: return silver;
        case 3: return bronze;
        default: return plainMedal;
    }
}

}  // namespace Tournament::Look

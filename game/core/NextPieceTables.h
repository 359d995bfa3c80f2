#pragma once
// The weighted tables of the next piece, one per generation level. A draw picks one entry
// uniformly, so repeats are the weights. Level n is reached once a die of n + 1 exists,
// so no table offers a number above the highest one made so far; only level 6 deals 7s.
#include <array>
#include <span>

namespace Core {

inline constexpr std::array<int, 2> kLevel1Table{1, 2};
inline constexpr std::array<int, 5> kLevel2Table{1, 2, 2, 3, 3};
inline constexpr std::array<int, 10> kLevel3Table{1, 1, 2, 2, 3, 3, 3, 4, 4, 4};
inline constexpr std::array<int, 17> kLevel4Table{1, 1, 1, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5};
inline constexpr std::array<int, 24> kLevel5Table{1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3,
                                                  4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 6, 6};
inline constexpr std::array<int, 32> kLevel6Table{1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 4,
                                                  4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5, 6, 6, 6, 7, 7};

// The table of a level; level 1 and any level outside 1..6 take the two-entry table.
constexpr std::span<const int> NextPieceTable(int level) {
    switch (level) {
        case 2: return kLevel2Table;
        case 3: return kLevel3Table;
        case 4: return kLevel4Table;
        case 5: return kLevel5Table;
        case 6: return kLevel6Table;
        default: return kLevel1Table;
    }
}

}  // namespace Core

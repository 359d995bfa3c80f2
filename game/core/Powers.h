#pragma once
// The grants and the tools' prices, named once for the rules and the scene (its buttons
// and price tags). A grant's index is what the reward box's choices, the bubbles and the
// stored grant code carry; a power in the tray is the die number grant + 7 (8 dynamite,
// 9 row rocket, 10 column rocket).
namespace Core::Power {

inline constexpr int kSeven = 0;         // a 7 as the next piece
inline constexpr int kDynamite = 1;      // clears the 3 by 3 square round where it lands
inline constexpr int kRocketRow = 2;     // clears the row it lands on
inline constexpr int kRocketColumn = 3;  // clears the column it lands on
inline constexpr int kFreeHammer = 4;    // arms the hammer without paying (bubbles only)
// The reward box offers kSeven..kLastBoxChoice.
inline constexpr int kLastBoxChoice = kRocketColumn;

// The die number of a power in the tray, and back.
constexpr int DieOf(int power) { return power + 7; }
constexpr int OfDie(int number) { return number - 7; }
constexpr bool IsPowerDie(int number) { return number >= DieOf(kDynamite) && number <= DieOf(kRocketColumn); }

// Coins a tool costs.
inline constexpr int kHammerPrice = 110;
inline constexpr int kRecyclePrice = 60;

}  // namespace Core::Power

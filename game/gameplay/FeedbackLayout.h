#pragma once
// Where a merge's "+points" text and its praise picture sit around the raised die, so
// that neither covers the die, each other, or the tools row (recycle bin, reward box).
// Every step's points start above the die and rise from there (0.85 world units over
// 1.5 s, growing to twice their size); a chain's next step comes 0.8 s later, when the
// earlier points have risen clear of the new ones. The praise (every step after the
// first) grows in place under the die, or, on the last row where that would reach the
// tools, above the points' whole rise. All figures are reference pixels (y down) unless
// a name says world units.
#include <algorithm>

namespace GamePlay {

inline constexpr float kFeedbackDie = 168;           // the die's side
inline constexpr float kPointsBox[2] = {220, 44};    // the points text's ink (digits and outline)
inline constexpr float kPointsStart = 116;           // the points' start over the square's centre
inline constexpr float kPointsRise = 0.85f * 192.f;  // their rise over their life
inline constexpr float kPointsGrowth = 2.f;          // and their growth
inline constexpr float kPraiseBox[2] = {400, 125};   // the praise picture, at the object's scale 1
inline constexpr float kPraiseGrowth = 1.5f;         // the object's scale at the praise's end
inline constexpr float kFeedbackMargin = 8;

// The top of the points over the square's centre at their end.
inline constexpr float kPointsTop = kPointsStart + kPointsRise + kPointsBox[1] * kPointsGrowth / 2;
inline constexpr float kPraiseHalf = kPraiseBox[1] * kPraiseGrowth / 2;

// The praise's centre under (positive) or over (negative) the square's centre, for a
// square whose centre is at `squareY` on the canvas, with the tools row's top at `toolsTop`.
constexpr float PraiseOffsetY(float squareY, float toolsTop) {
    const float below = kFeedbackDie / 2 + kFeedbackMargin + kPraiseHalf;
    if (squareY + below + kPraiseHalf + kFeedbackMargin <= toolsTop) return below;
    return -(kPointsTop + kFeedbackMargin + kPraiseHalf);
}

// The praise's centre across the screen: at most `reach` world units from the middle, so
// that its picture at full growth stays on the screen.
constexpr float PraiseX(float squareX, float middleX, float reach) {
    return std::clamp(squareX, middleX - reach, middleX + reach);
}

}  // namespace GamePlay

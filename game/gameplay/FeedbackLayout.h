#pragma once
// Where a merge's praise picture and its "+points" text sit, so that none of them covers
// another while they show. Every step of a chain sends its points up from its square
// (0.85 world units over 1.5 s, growing to twice their size); the next step's points come
// 0.8 s later, when the earlier ones have risen less than their own height, so they start
// under the square's centre. The praise (every step after the first) grows downwards
// under them, kept on the screen at the board's sides.
#include <algorithm>

namespace GamePlay {

struct FeedbackLayout {
    float pictureY;  // the praise picture's height over its object (world units, before its growth)
    float pointsY;   // where the points start, over the square's centre (world units)
};

inline constexpr float kPraisePictureY = 0.62f;  // the template's place: just above the square

constexpr FeedbackLayout MergeFeedbackLayout(bool praised) {
    return praised ? FeedbackLayout{-0.8f, -0.15f} : FeedbackLayout{kPraisePictureY, 0.f};
}

// The praise's centre across the screen: at most `reach` world units from the middle, so
// that its picture at full growth stays on the screen.
constexpr float PraiseX(float squareX, float middleX, float reach) {
    return std::clamp(squareX, middleX - reach, middleX + reach);
}

}  // namespace GamePlay

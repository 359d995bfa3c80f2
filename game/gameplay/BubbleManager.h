#pragma once
// A bubble drifting over the board with one grant (bubble index `myIndex`: 0 a 7,
// 1..3 a power, 4 a free hammer). A tap asks for the bubble video; the drift
// animation's end removes it.
#include "engine/Component.h"

namespace GamePlay {

class BubbleManager : public engine::Component {
public:
    int myIndex = 0;

    void btnOnClick();
    void DestroyMe();
};

}  // namespace GamePlay

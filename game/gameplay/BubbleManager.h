#pragma once
// A bubble drifting over the board with one grant (bubble index `myIndex`: 0 a 7,
// 1..3 a power, 4 a free hammer). A tap asks for the bubble video; the drift
// animation's end removes it.
#include "engine/Component.h"
#include "engine/Ref.h"

namespace GamePlay {

class GameManager;

class BubbleManager : public engine::Component {
public:
    int myIndex = 0;
    // The screen it belongs to, handed in by the scene's builder.
    engine::Ref<GameManager> gameManager;

    void btnOnClick();
    void DestroyMe();
};

}  // namespace GamePlay

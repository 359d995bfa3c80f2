#pragma once
// The choice of power after the reward box's video: four buttons, power index 0..3.
#include "engine/Component.h"
#include "engine/Ref.h"

namespace GamePlay {

class GameManager;

class RewardDialog : public engine::Component {
public:
    // The screen it belongs to, handed in by the scene's builder.
    engine::Ref<GameManager> gameManager;
    // Grants the power and closes the dialog at once (no hide animation).
    void BtnPowerOnClick(int powerIndex);
    // The back key: a power at random.
    void OnBackPress();
};

}  // namespace GamePlay

/*
 * Hands the chosen power to GameManager and deactivates the dialog; the back key takes the same
 * path with a random index.
 */
#include "game/gameplay/RewardDialog.h"

#include "engine/GameObject.h"
#include "engine/Random.h"
#include "game/gameplay/GameManager.h"

namespace GamePlay {

void RewardDialog::BtnPowerOnClick(int powerIndex) {
    if (GameManager* gm = gameManager.Get()) gm->ShowPower(powerIndex);
    gameObject().SetActive(false);
}

void RewardDialog::OnBackPress() { BtnPowerOnClick(engine::Random::Range(0, 4)); }

}  // namespace GamePlay

/*
 * Passes a tap's bubble index to the game screen if that still exists, and destroys the bubble on
 * DestroyMe.
 */
#include "game/gameplay/BubbleManager.h"

#include "engine/GameObject.h"
#include "game/gameplay/GameManager.h"

namespace GamePlay {

void BubbleManager::btnOnClick() {
    if (GameManager* gm = gameManager.Get()) gm->RequestVideoBubble(myIndex);
}

void BubbleManager::DestroyMe() { engine::Destroy(gameObject()); }

}  // namespace GamePlay

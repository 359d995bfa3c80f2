/*
 * Builds the sprite path from the stored theme number whenever the object is enabled; without an
 * image or a store the picture stays as it was.
 */
#include "game/gameplay/ActiveThemeFace.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "game/persistence/Spp.h"

namespace GamePlay {

void ActiveThemeFace::OnEnable() {
    auto* img = gameObject().GetComponent<engine::Image>();
    if (img && spp) img->sprite = "Sprites/Dice/t" + std::to_string(spp->GetActiveTheme()) + "/7";
}

}  // namespace GamePlay

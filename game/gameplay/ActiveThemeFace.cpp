#include "game/gameplay/ActiveThemeFace.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "game/persistence/Spp.h"

namespace GamePlay {

void ActiveThemeFace::OnEnable() {
    if (auto* img = gameObject().GetComponent<engine::Image>())
        img->sprite = "Sprites/Dice/t" + std::to_string(SPP::Spp::Instance().GetActiveTheme()) + "/7";
}

}  // namespace GamePlay

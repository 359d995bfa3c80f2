/*
 * Copies the score from Spp into the Text on its own object; a later change waits for the next
 * enabling.
 */
#include "game/gameplay/ShowBestScore.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "game/persistence/Spp.h"

namespace Content {

void ShowBestScore::OnEnable() {
    if (auto* t = gameObject().GetComponent<engine::Text>()) t->text = std::to_string(SPP::Spp::Instance().GetScore());
}

}  // namespace Content

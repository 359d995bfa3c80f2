/*
 * Rewrites the label's text in place, so each enabling converts whatever the label holds then.
 */
#include "game/localisation/HindiText.h"

#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "game/localisation/UHindi.h"

namespace Localisation {

void HindiText::OnEnable() {
    if (auto* label = gameObject().GetComponent<engine::Text>()) label->text = UHindi::ToLegacyFont(label->text);
}

}  // namespace Localisation

/*
 * Turns elapsed time into the ring's fill, starting full at each enable and leaving the fill alone
 * once the offer is gone or not counting.
 */
#include "game/gameplay/CountdownRing.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/Image.h"
#include "game/gameplay/LoseDialog.h"

namespace GamePlay {

void CountdownRing::OnEnable() {
    started_ = engine::Time::time();
    if (auto* img = gameObject().GetComponent<engine::Image>()) img->fillAmount = 1;
}

void CountdownRing::Update() {
    if (!offer || !offer->IsCountingDown()) return;
    // After 1.3 s the fill is 1 - 1.3 / 5.2 = 0.75; the clamp holds it at 0 once kSeconds have
    // passed.
    if (auto* img = gameObject().GetComponent<engine::Image>())
        img->fillAmount = static_cast<float>(std::clamp(1.0 - (engine::Time::time() - started_) / kSeconds, 0.0, 1.0));
}

}  // namespace GamePlay

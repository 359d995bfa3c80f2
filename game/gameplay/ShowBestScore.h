#pragma once
// On the new-best dialog's number: each time the dialog shows, the stored best score
// counts up from 0 (kDelay, then kCount seconds, easing out), with a burst of stars and
// sparks from the dialog's star as it opens, a second one and a little jump of the number
// when the count lands, and the star breathing meanwhile. The text ends on the stored
// best, whatever the frame rate.
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class ParticleSystem;
}
namespace SPP {
class Spp;
}

namespace GamePlay {

class ShowBestScore : public engine::Component {
public:
    static constexpr float kDelay = 0.2f;  // the dialog's opening, about
    static constexpr float kCount = 1.2f;
    static constexpr float kJump = 0.3f;

    std::vector<engine::Ref<engine::ParticleSystem>> openBursts;  // as the dialog opens
    std::vector<engine::Ref<engine::ParticleSystem>> landBursts;  // when the count lands
    engine::ObjectRef star;
    SPP::Spp* spp = nullptr;  // where the best score is read, set by the builder

    void OnEnable() override;
    void Update() override;

private:
    void ShowValue(int value);

    float _time = 0;
    bool _opened = false;
    bool _landed = false;
};

}  // namespace GamePlay

#pragma once
// One day cell of the daily reward dialog: claimable (highlighted, its header
// animated), claimed (marked), or plain.
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/Image.h"

namespace Menu {

class DailyRewardItem : public engine::Component {
public:
    // The header's looping clip on the claimable day.
    static constexpr const char* kHeaderClip = "pulse";

    engine::ObjectRef gobActive;
    engine::ObjectRef gobDeActive;
    engine::Ref<engine::Image> imgHeader;

    void SetActive();
    void SetDeActive();
    void SetDefault();

    enum class Look { Default, Active, DeActive };
    Look look() const { return _look; }

private:
    void StillHeader();
    Look _look = Look::Default;
};

}  // namespace Menu

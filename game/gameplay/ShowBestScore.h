#pragma once
// On a label: shows the stored best score each time its object is shown.
#include "engine/Component.h"

namespace Content {

class ShowBestScore : public engine::Component {
public:
    void OnEnable() override;
};

}  // namespace Content

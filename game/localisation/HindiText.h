#pragma once
// Converts its label's Unicode Hindi text for the legacy font "Fonts/hi" each time the
// label is shown; for labels whose text is set anew before every showing.
#include "engine/Component.h"

namespace Localisation {

class HindiText : public engine::Component {
public:
    void OnEnable() override;
};

}  // namespace Localisation

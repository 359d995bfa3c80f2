#pragma once
// A language drop-down: four entries, each language's own name in its own script and
// font; a tick marks the current language whenever the list opens. What the open list
// stands over (`covers`) is hidden meanwhile, so no control shows half under it.
#include <array>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace Localisation {
class LanguageManager;
}

namespace Menu {

class LanguageDrop : public engine::Component {
public:
    static constexpr int kEntries = 4;
    std::array<engine::ObjectRef, kEntries> ticks;
    engine::ObjectRef covers;
    const Localisation::LanguageManager* languages = nullptr;  // whose language is ticked, set by the builder

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Menu

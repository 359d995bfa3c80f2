#pragma once
// A language drop-down: four entries, each language's own name in its own script and
// font; a tick marks the current language whenever the list opens.
#include <array>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace Menu {

class LanguageDrop : public engine::Component {
public:
    static constexpr int kEntries = 4;
    std::array<engine::ObjectRef, kEntries> ticks;

    void OnEnable() override;
};

}  // namespace Menu

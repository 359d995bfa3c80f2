#pragma once
// The theme shop panel: its ten entries, refreshed together after every action in the
// panel and whenever the balance may have changed.
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "game/menu/ThemeItem.h"

namespace Menu {

class ThemeManager : public engine::Component {
public:
    std::vector<engine::Ref<ThemeItem>> themeItems;

    // UpdateUi of every entry, in array order.
    void UpdateUi();
};

}  // namespace Menu

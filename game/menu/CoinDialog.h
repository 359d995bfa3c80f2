#pragma once
// The coins-granted dialog: shows the amount; closing it refreshes the menu's coin
// label and the theme shop's prices for the new balance.
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/Text.h"

namespace Menu {

class MenuManager;
class ThemeManager;

class CoinDialog : public engine::Component {
public:
    engine::Ref<engine::Text> txvCoinCount;
    // The screens it refreshes, handed in when the menu is built.
    engine::Ref<MenuManager> menu;
    engine::Ref<ThemeManager> themes;

    void SetTxvCoinCount(int coinCount);
    void OnBackPress();
};

}  // namespace Menu

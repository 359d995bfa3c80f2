#pragma once
// One entry of the theme shop: buys its theme with coins (charged on the press), or
// makes an owned theme the active one. Its look follows its state:
//   0 not owned, affordable     "buy this", price in white
//   1 owned, not in use          "select", no price
//   2 not owned, too expensive   "buy this", price in red
//   3 in use                     the tick only
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/Text.h"

namespace Services {
struct Context;
}

namespace Menu {

class MenuManager;
class ThemeManager;

class ThemeItem : public engine::Component {
public:
    static constexpr int kNotOwned = 0;
    static constexpr int kOwned = 1;
    static constexpr int kTooExpensive = 2;
    static constexpr int kInUse = 3;
    static constexpr int kCaptionSize = 28;

    engine::ObjectRef btnSelect;             // the action button
    engine::ObjectRef gobTick;               // shown on the theme in use
    engine::Ref<engine::Text> txvCoinCount;  // the price; its text is read back as the price
    engine::Ref<engine::Text> txvButton;     // the button's caption, with a Word
    int themeIndex = 0;
    // The menu and the shop it belongs to, handed in when the shop is built.
    engine::Ref<MenuManager> menu;
    engine::Ref<ThemeManager> themes;
    Services::Context* services = nullptr;  // the process's services, handed in with the menu

    // Recomputes the state and the look from the store.
    void UpdateUi();
    int stat() const { return _stat; }
    // The price in the label; a text that is not a whole number is a price nobody can pay.
    int Price() const;

    void OnEnable() override;

private:
    void BtnOnClick();
    void ShowInUse();
    void Caption(const char* english, const char* key);

    int _stat = kNotOwned;
};

}  // namespace Menu

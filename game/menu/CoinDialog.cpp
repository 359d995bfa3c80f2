/*
 * The close handler hides the dialog through the DialogEvent beside it, then looks up the menu and
 * the theme shop in the world, so neither has to be wired to this component and either may be
 * absent.
 */
#include "game/menu/CoinDialog.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/menu/MenuManager.h"
#include "game/menu/ThemeManager.h"
#include "game/ui/DialogEvent.h"

namespace Menu {

void CoinDialog::SetTxvCoinCount(int coinCount) {
    if (auto* label = txvCoinCount.Get()) label->text = std::to_string(coinCount);
}

void CoinDialog::OnBackPress() {
    if (auto* ev = gameObject().GetComponent<Kit::DialogEvent>()) ev->HideDialog();
    const engine::World& world = engine::World::Get();
    if (auto* menu = world.FindObjectOfType<MenuManager>()) menu->UpdateUi();
    if (auto* themes = world.FindObjectOfType<ThemeManager>(true)) themes->UpdateUi();
}

}  // namespace Menu

/*
 * Puts a granted amount on its label and, on back press, hides the dialog before refreshing the
 * menu and theme screens, skipping whatever reference is empty.
 */
#include "game/menu/CoinDialog.h"

#include <string>

#include "engine/GameObject.h"
#include "game/menu/MenuManager.h"
#include "game/menu/ThemeManager.h"
#include "game/ui/DialogEvent.h"

namespace Menu {

void CoinDialog::SetTxvCoinCount(int coinCount) {
    if (auto* label = txvCoinCount.Get()) label->text = std::to_string(coinCount);
}

void CoinDialog::OnBackPress() {
    if (auto* ev = gameObject().GetComponent<Kit::DialogEvent>()) ev->HideDialog();
    if (auto* m = menu.Get()) m->UpdateUi();
    if (auto* t = themes.Get()) t->UpdateUi();
}

}  // namespace Menu

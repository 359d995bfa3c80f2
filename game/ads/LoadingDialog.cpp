/*
 * Builds the three callbacks around an ObjectRef resolved at each call, so once the dialog is gone
 * show and hide do nothing and isShown answers false.
 */
#include "game/ads/LoadingDialog.h"

#include "engine/GameObject.h"
#include "game/ui/DialogEvent.h"

namespace Ads {

LoadingDialog LoadingDialog::Of(engine::GameObject& dialog) { return Of(engine::ObjectRef(&dialog)); }

LoadingDialog LoadingDialog::Of(engine::ObjectRef dialog) {
    LoadingDialog d;
    d.show = [dialog] {
        if (auto* o = dialog.Get()) o->SetActive(true);
    };
    d.hide = [dialog] {
        auto* o = dialog.Get();
        if (!o) return;
        // Without a DialogEvent the object is simply deactivated.
        if (auto* ev = o->GetComponent<Kit::DialogEvent>()) ev->HideDialog();
        else o->SetActive(false);
    };
    d.isShown = [dialog] {
        auto* o = dialog.Get();
        return o && o->activeSelf();
    };
    return d;
}

}  // namespace Ads

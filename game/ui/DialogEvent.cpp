/*
 * Takes a dialog off the screen through its exit animation, or at once when no animation can run,
 * and keeps track of whether it is leaving.
 */
#include "game/ui/DialogEvent.h"

#include "engine/GameObject.h"
#include "engine/ui/Animator.h"

namespace Kit {

const std::string DialogEvent::Hide = "hide";

void DialogEvent::HideDialog() {
    engine::GameObject& dialog = gameObject();
    if (!dialog.activeSelf()) return;
    auto* animator = dialog.GetComponent<engine::Animator>();
    // Without a running animator (no clip, or a hidden parent) the exit could never end.
    if (!animator || !dialog.activeInHierarchy() || !animator->enabled()) {
        DeactivateDialog();
        return;
    }
    // Set before the trigger, since DeactivateDialog clears it at the end of the exit.
    _leaving = true;
    animator->SetTrigger(Hide);
    // If the trigger started nothing, no clip end would come to deactivate the dialog.
    if (!animator->IsPlaying()) DeactivateDialog();
}

void DialogEvent::OnBackPress() { HideDialog(); }

void DialogEvent::DeactivateDialog() {
    _leaving = false;
    gameObject().SetActive(false);
}

bool DialogEvent::IsShown() const { return gameObject().activeSelf() && !_leaving; }

void DialogEvent::OnEnable() { _leaving = false; }

void LeaveDialog(const engine::ObjectRef& dialog) {
    if (auto* o = dialog.Get())
        if (auto* ev = o->GetComponent<DialogEvent>()) ev->OnBackPress();
}

std::function<void()> HideOf(engine::GameObject& dialog) {
    // Holds a reference, not the object, so a late press finds nothing to hide once the dialog is
    // gone.
    return [d = engine::ObjectRef(&dialog)] { LeaveDialog(d); };
}

}  // namespace Kit

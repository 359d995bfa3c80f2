#pragma once
// Every dialog's way out: HideDialog fires the "hide" trigger of the dialog's animator,
// whose clip ends by calling DeactivateDialog. Dialogs are shown by activating their
// object and never deactivated directly, so each one leaves through its animation.
#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace Kit {

class DialogEvent : public engine::Component {
public:
    // The animator trigger of the exit animation.
    static const std::string Hide;

    // Fires "hide" when the dialog is active (again while it is leaving); otherwise nothing.
    void HideDialog();
    void OnBackPress();
    // Deactivates the dialog; run by the end of the "hide" clip.
    void DeactivateDialog();

    // Shown (active) and not leaving.
    bool IsShown() const;
    bool IsLeaving() const { return _leaving; }

    void OnEnable() override;

private:
    bool _leaving = false;
};

// The back press of `dialog`'s DialogEvent, while the dialog exists: a close button's,
// or a choice's that ends the dialog.
void LeaveDialog(const engine::ObjectRef& dialog);
// The same as a button action.
std::function<void()> HideOf(engine::GameObject& dialog);

}  // namespace Kit

#pragma once
// How a placement shows and hides its loading dialog. The gameplay and menu dialogs are
// DialogEvent objects (Of); the daily reward goes through the menu's own operations.
#include <functional>

#include "engine/Ref.h"

namespace engine {
class GameObject;
}

namespace Ads {

struct LoadingDialog {
    std::function<void()> show;
    std::function<void()> hide;
    std::function<bool()> isShown;

    // show = activate, hide = DialogEvent::HideDialog, isShown = active.
    static LoadingDialog Of(engine::GameObject& dialog);
    static LoadingDialog Of(engine::ObjectRef dialog);
};

}  // namespace Ads

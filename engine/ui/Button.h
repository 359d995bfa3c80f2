#pragma once
// A clickable component. Clicks arrive on release without a drag, over the object that
// was pressed, while the button is interactable. Listeners can be removed by id.
#include <functional>
#include <vector>

#include "engine/Input.h"
#include "engine/ui/Image.h"

namespace engine {

class Button : public Component, public PointerHandler {
public:
    using ListenerId = int;

    bool interactable() const { return interactable_; }
    void SetInteractable(bool value);

    ListenerId AddListener(std::function<void()> fn);
    void RemoveListener(ListenerId id);
    void RemoveAllListeners();
    int listenerCount() const { return static_cast<int>(listeners_.size()); }
    // Runs the listeners as a click would (used by the runner and by keyboard shortcuts).
    void Click();

    // The image tinted for the pressed and disabled looks; defaults to the object's Image.
    Ref<Image> targetGraphic;

    void OnCreated() override;
    void OnPointerDown(const PointerEvent&) override;
    void OnPointerUp(const PointerEvent&) override;
    void OnPointerClick(const PointerEvent&) override;

private:
    void ApplyTint();
    bool interactable_ = true;
    bool pressed_ = false;
    ListenerId nextId_ = 1;
    std::vector<std::pair<ListenerId, std::function<void()>>> listeners_;
};

}  // namespace engine

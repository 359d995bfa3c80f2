/*
 * Carries out a component's own requests: switching itself on or off, and starting, stopping and
 * querying tasks and timed calls, which go to the world's scheduler under the component's
 * identity. The enableNotified_ flag is shared with GameObject's activation code, so the enable
 * and disable hooks stay paired whichever side triggers them.
 */
#include "engine/Component.h"

#include "engine/GameObject.h"
#include "engine/TaskScheduler.h"
#include "engine/World.h"

namespace engine {

const std::string& Component::name() const { return owner_->name(); }

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Under an inactive object only the flag changes; GameObject reads it on activation and
    // delivers OnEnable then.
    if (!owner_ || !owner_->activeInHierarchy()) return;
    if (enabled && !enableNotified_) {
        enableNotified_ = true;
        OnEnable();
    } else if (!enabled && enableNotified_) {
        enableNotified_ = false;
        OnDisable();
    }
}

TaskHandle Component::StartCoroutine(Task task) {
    if (!owner_ || owner_->destroyed() || !owner_->activeInHierarchy()) {
        // An inactive object cannot run tasks; the task is dropped unstarted.
        return TaskHandle();
    }
    return TaskHandle(World::Get().tasks().Start(*this, std::move(task)));
}

void Component::StopCoroutine(TaskHandle& handle) { handle.Stop(); }

void Component::StopAllCoroutines() { World::Get().tasks().StopAllFor(*this); }

void Component::Invoke(const std::string& name, double delay, std::function<void()> fn) {
    World& w = World::Get();
    // The due time is absolute: at world time 10, a delay of 2 gives 12.
    w.tasks().AddInvoke(*this, owner_->id(), name, w.time() + delay, 0, std::move(fn), w.frame());
}

void Component::InvokeRepeating(const std::string& name, double first, double period, std::function<void()> fn) {
    World& w = World::Get();
    // A period of zero or less becomes 0.0001 s, since 0 is what Invoke passes for a single call.
    w.tasks().AddInvoke(*this, owner_->id(), name, w.time() + first, period > 0 ? period : 0.0001, std::move(fn),
                        w.frame());
}

void Component::CancelInvoke(const std::string& name) { World::Get().tasks().CancelInvoke(*this, &name); }

void Component::CancelInvoke() { World::Get().tasks().CancelInvoke(*this, nullptr); }

bool Component::IsInvoking(const std::string& name) const { return World::Get().tasks().IsInvoking(*this, &name); }

bool Component::IsInvoking() const { return World::Get().tasks().IsInvoking(*this, nullptr); }

}  // namespace engine

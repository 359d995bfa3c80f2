#pragma once
// Tweens: pure functions of start time, duration and now, applied to an object's
// transform each frame, with an easing and a completion callback. A tween belongs to
// its object and dies with it (without calling its completion).
//
//   MoveTo(die, target, 0.3f).SetEase(Ease::OutQuad).OnComplete([]{ ... });
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Math.h"
#include "engine/ObjectId.h"

namespace engine {

class GameObject;

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    OutBack,
    InBack,
    OutElastic,
    OutBounce,
    InOutSine
};
float Evaluate(Ease ease, float t);

struct TweenData;

class TweenRef {
public:
    TweenRef() = default;
    explicit TweenRef(std::shared_ptr<TweenData> d) : data_(std::move(d)) {}
    TweenRef& SetEase(Ease ease);
    TweenRef& SetDelay(float seconds);
    TweenRef& OnComplete(std::function<void()> fn);
    void Kill(bool complete = false);
    bool IsActive() const;

private:
    std::shared_ptr<TweenData> data_;
};

TweenRef MoveTo(GameObject& obj, Vec2 worldTarget, float duration);
TweenRef MoveBy(GameObject& obj, Vec2 delta, float duration);
TweenRef MoveLocalTo(GameObject& obj, Vec2 localTarget, float duration);
TweenRef ScaleTo(GameObject& obj, Vec2 target, float duration);
inline TweenRef ScaleTo(GameObject& obj, float uniform, float duration) {
    return ScaleTo(obj, Vec2{uniform, uniform}, duration);
}
TweenRef RotateBy(GameObject& obj, float degrees, float duration);
TweenRef RotateTo(GameObject& obj, float localDegrees, float duration);
// Shakes around the current local position / rotation and returns to it at the end.
TweenRef ShakePosition(GameObject& obj, float duration, float strength, int vibrato = 10);
TweenRef ShakeRotation(GameObject& obj, float duration, float degrees, int vibrato = 10);
// A tween that only calls back: `fn(eased t)` each frame, for fades and counters.
TweenRef TweenValue(GameObject& owner, float duration, std::function<void(float)> fn);
// Kills every tween on the object.
void KillTweens(GameObject& obj, bool complete = false);

class TweenSystem {
public:
    void Add(std::shared_ptr<TweenData> t) { tweens_.push_back(std::move(t)); }
    void Advance(double now);
    void KillFor(ObjectId id, bool complete);
    int activeCount() const;

private:
    std::vector<std::shared_ptr<TweenData>> tweens_;
};

}  // namespace engine

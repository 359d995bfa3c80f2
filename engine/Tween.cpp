/*
 * Drives timed changes to objects through shared records. A factory such as MoveTo pairs a begin
 * closure, which stores the start value, with an apply closure, which writes the value for a given
 * progress, and Make stamps the record with world time and hands it to the world's TweenSystem.
 * The returned TweenRef points at the same record, so easing, delay and completion set after
 * registration still count. Advance then turns elapsed time into eased progress each frame. The
 * `finished` flag ends a tween, whether set by Advance or by Kill, and finished records are
 * dropped at the end of Advance.
 */
#include "engine/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/World.h"

namespace engine {

struct TweenData {
    ObjectId target;
    double start = 0;
    float delay = 0;
    float duration = 0;
    Ease ease = Ease::OutQuad;
    bool began = false;
    bool finished = false;
    std::function<void(GameObject&)> begin;         // captures the start value
    std::function<void(GameObject&, float)> apply;  // eased t in [0, 1] (may overshoot)
    std::function<void()> complete;
};

// Input is clamped to [0, 1] but the result is not: OutBack at 0.5 gives about 1.088 and InBack
// about -0.088, so apply closures must accept values outside the range.
float Evaluate(Ease ease, float t) {
    constexpr float kPi = 3.14159265358979f;
    t = std::clamp(t, 0.f, 1.f);
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2 - t);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            const float u = t - 1;
            return u * u * u + 1;
        }
        case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : (t - 1) * (2 * t - 2) * (2 * t - 2) + 1;
        case Ease::OutBack: {
            const float c1 = 1.70158f, c3 = c1 + 1;
            const float u = t - 1;
            return 1 + c3 * u * u * u + c1 * u * u;
        }
        case Ease::InBack: {
            const float c1 = 1.70158f, c3 = c1 + 1;
            return c3 * t * t * t - c1 * t * t;
        }
        case Ease::OutElastic:
            // The formula leaves a residue of about 0.0005 at t = 1, so the ends are returned
            // exactly.
            if (t == 0 || t == 1) return t;
            return std::pow(2.f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
        // Four parabolas of equal curvature that meet at 1. At t = 1 / 2.75 the first gives 1, and
        // the second, centred on 1.5 / 2.75 with floor 0.75, gives 0.25 + 0.75 = 1.
        case Ease::OutBounce: {
            const float n1 = 7.5625f, d1 = 2.75f;
            if (t < 1 / d1) return n1 * t * t;
            if (t < 2 / d1) {
                t -= 1.5f / d1;
                return n1 * t * t + 0.75f;
            }
            if (t < 2.5f / d1) {
                t -= 2.25f / d1;
                return n1 * t * t + 0.9375f;
            }
            t -= 2.625f / d1;
            return n1 * t * t + 0.984375f;
        }
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    }
    return t;
}

TweenRef& TweenRef::SetEase(Ease ease) {
    if (data_) data_->ease = ease;
    return *this;
}
TweenRef& TweenRef::SetDelay(float seconds) {
    if (data_) data_->delay = seconds;
    return *this;
}
TweenRef& TweenRef::OnComplete(std::function<void()> fn) {
    if (data_) data_->complete = std::move(fn);
    return *this;
}
bool TweenRef::IsActive() const { return data_ && !data_->finished; }

// The flag is set before any callback, so a callback that kills the same tween again returns at
// once.
void TweenRef::Kill(bool complete) {
    if (!data_ || data_->finished) return;
    data_->finished = true;
    if (complete) {
        if (auto* o = ResolveObject(data_->target)) {
            // Killed before its first step, the tween has no start value yet; without this a
            // relative one such as MoveBy would end at an offset from zero.
            if (!data_->began && data_->begin) data_->begin(*o);
            data_->apply(*o, 1);
        }
        if (data_->complete) data_->complete();
    }
}

namespace {
TweenRef Make(GameObject& obj, float duration, std::function<void(GameObject&)> begin,
              std::function<void(GameObject&, float)> apply) {
    auto d = std::make_shared<TweenData>();
    d->target = obj.id();
    d->start = World::Get().time();
    // The delay is kept apart and added in Advance, because SetDelay is called after this.
    d->duration = std::max(duration, 0.f);
    d->begin = std::move(begin);
    d->apply = std::move(apply);
    World::Get().tweens().Add(d);
    return TweenRef(d);
}
}  // namespace

TweenRef MoveTo(GameObject& obj, Vec2 worldTarget, float duration) {
    // Shared by both closures: begin writes it and apply reads it. As begin runs only once the
    // delay is over, the motion starts from wherever the object is then.
    auto from = std::make_shared<Vec2>();
    return Make(
        obj, duration, [from](GameObject& o) { *from = o.position(); },
        [from, worldTarget](GameObject& o, float t) { o.SetPosition(Vec2::Lerp(*from, worldTarget, t)); });
}

TweenRef MoveLocalTo(GameObject& obj, Vec2 localTarget, float duration) {
    auto from = std::make_shared<Vec2>();
    return Make(
        obj, duration, [from](GameObject& o) { *from = o.localPosition; },
        [from, localTarget](GameObject& o, float t) { o.localPosition = Vec2::Lerp(*from, localTarget, t); });
}

TweenRef MoveBy(GameObject& obj, Vec2 delta, float duration) {
    auto from = std::make_shared<Vec2>();
    // Each frame is computed from the captured start, not added to the current position, so two
    // overlapping MoveBy tweens overwrite each other instead of summing.
    return Make(
        obj, duration, [from](GameObject& o) { *from = o.position(); },
        [from, delta](GameObject& o, float t) { o.SetPosition(*from + delta * t); });
}

TweenRef ScaleTo(GameObject& obj, Vec2 target, float duration) {
    auto from = std::make_shared<Vec2>();
    return Make(
        obj, duration, [from](GameObject& o) { *from = o.localScale; },
        [from, target](GameObject& o, float t) { o.localScale = Vec2::Lerp(*from, target, t); });
}

TweenRef RotateBy(GameObject& obj, float degrees, float duration) {
    auto from = std::make_shared<float>();
    return Make(
        obj, duration, [from](GameObject& o) { *from = o.localRotation; },
        [from, degrees](GameObject& o, float t) { o.localRotation = *from + degrees * t; });
}

TweenRef RotateTo(GameObject& obj, float localDegrees, float duration) {
    auto from = std::make_shared<float>();
    // Plain difference with no wrap at 360: from 350 to 10 degrees it turns back through 180, not
    // forward by 20.
    return Make(
        obj, duration, [from](GameObject& o) { *from = o.localRotation; },
        [from, localDegrees](GameObject& o, float t) { o.localRotation = *from + (localDegrees - *from) * t; });
}

namespace {
// A shake visits `vibrato` random points per second with a strength that decays to 0,
// and ends exactly where it began.
struct ShakePath {
    std::vector<Vec2> points;
};
std::shared_ptr<ShakePath> MakeShake(float duration, int vibrato) {
    auto path = std::make_shared<ShakePath>();
    // For 0.5 s at vibrato 10, n is 5: a zero point, four random ones with strengths 0.8, 0.6, 0.4
    // and 0.2, then a closing zero. The minimum of 2 keeps a middle point even for a zero
    // duration.
    const int n = std::max(2, static_cast<int>(std::ceil(duration * static_cast<float>(std::max(vibrato, 1)))));
    path->points.push_back({0, 0});
    for (int i = 1; i < n; ++i) {
        const float angle = Random::Range(0.f, 6.2831853f);
        const float decay = 1.f - static_cast<float>(i) / static_cast<float>(n);
        path->points.push_back(Vec2{std::cos(angle), std::sin(angle)} * decay);
    }
    path->points.push_back({0, 0});
    return path;
}
Vec2 SamplePath(const ShakePath& p, float t) {
    const float x = std::clamp(t, 0.f, 1.f) * static_cast<float>(p.points.size() - 1);
    // At t = 1 with six points x is 5, and the cap picks segment 4 with fraction 1, so the index
    // never runs past the last pair.
    const size_t i = std::min(static_cast<size_t>(x), p.points.size() - 2);
    return Vec2::Lerp(p.points[i], p.points[i + 1], x - static_cast<float>(i));
}
}  // namespace

TweenRef ShakePosition(GameObject& obj, float duration, float strength, int vibrato) {
    auto from = std::make_shared<Vec2>();
    auto path = MakeShake(duration, vibrato);
    auto t = Make(
        obj, duration, [from](GameObject& o) { *from = o.localPosition; },
        [from, path, strength](GameObject& o, float k) { o.localPosition = *from + SamplePath(*path, k) * strength; });
    // The path already carries its own decay; an easing would bunch the points in time.
    t.SetEase(Ease::Linear);
    return t;
}

TweenRef ShakeRotation(GameObject& obj, float duration, float degrees, int vibrato) {
    auto from = std::make_shared<float>();
    auto path = MakeShake(duration, vibrato);
    auto t = Make(
        obj, duration, [from](GameObject& o) { *from = o.localRotation; },
        [from, path, degrees](GameObject& o, float k) { o.localRotation = *from + SamplePath(*path, k).x * degrees; });
    t.SetEase(Ease::Linear);
    return t;
}

TweenRef TweenValue(GameObject& owner, float duration, std::function<void(float)> fn) {
    return Make(owner, duration, nullptr, [fn = std::move(fn)](GameObject&, float t) { fn(t); });
}

void KillTweens(GameObject& obj, bool complete) { World::Get().tweens().KillFor(obj.id(), complete); }

void TweenSystem::Advance(double now) {
    // Completions may start new tweens; those wait for the next frame.
    const auto list = tweens_;
    for (auto& d : list) {
        // An earlier callback in this same pass may have killed it.
        if (d->finished) continue;
        GameObject* o = ResolveObject(d->target);
        if (!o) {
            d->finished = true;
            continue;
        }
        const double local = now - d->start - d->delay;
        if (local < 0) continue;
        if (!d->began) {
            d->began = true;
            if (d->begin) d->begin(*o);
        }
        const float raw = d->duration <= 0 ? 1.f : static_cast<float>(local / d->duration);
        // Rounding can leave the last frame a hair under 1, which would cost one more frame. The
        // end value is exactly 1 and skips the easing.
        if (raw >= 1.f - 1e-6f) {
            d->apply(*o, 1.f);
            // Marked before the callback, so IsActive is already false inside it.
            d->finished = true;
            if (d->complete) d->complete();
        } else {
            d->apply(*o, Evaluate(d->ease, raw));
        }
    }
    // Filters the live list rather than the copy, so tweens added by callbacks stay.
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](auto& d) { return d->finished; }), tweens_.end());
}

void TweenSystem::KillFor(ObjectId id, bool complete) {
    for (auto& d : tweens_)
        if (d->target == id && !d->finished) TweenRef(d).Kill(complete);
}

int TweenSystem::activeCount() const {
    // Killed tweens stay listed until the next Advance, so the list's size would overcount.
    return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [](auto& d) { return !d->finished; }));
}

}  // namespace engine

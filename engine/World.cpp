#include "engine/World.h"

#include <algorithm>

#include "engine/Clock.h"
#include "engine/Input.h"
#include "engine/MainThread.h"
#include "engine/Physics.h"
#include "engine/Scene.h"
#include "engine/TaskScheduler.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/Toast.h"

namespace engine {
namespace {
World* g_world = nullptr;
std::unique_ptr<World>& Owned() {
    static std::unique_ptr<World> world;
    return world;
}
}  // namespace

World::World()
    : tasks_(std::make_unique<TaskScheduler>()),
      tweens_(std::make_unique<TweenSystem>()),
      physics_(std::make_unique<PhysicsSystem>()),
      input_(std::make_unique<InputSystem>()),
      scenes_(std::make_unique<SceneManager>()) {
    slots_.emplace_back();  // index 0 stays empty so no live id is all zero
}

World::~World() {
    // Tasks first: their frames may hold references into objects.
    tasks_.reset();
    tweens_.reset();
    roots_.clear();
    for (auto& slot : slots_) slot.object.reset();
}

World& World::Get() {
    if (!g_world) {
        Owned() = std::make_unique<World>();
        g_world = Owned().get();
    }
    return *g_world;
}

void World::Reset() {
    if (Owned()) {
        // Keep g_world pointing at the dying world while it tears down.
        std::unique_ptr<World> dying = std::move(Owned());
        dying.reset();
    }
    g_world = nullptr;
    ToastOverlay::Reset();
    Get();
}

GameObject* ResolveObject(ObjectId id) {
    if (!g_world || id.IsNull()) return nullptr;
    return g_world->Resolve(id);
}

ObjectRef::ObjectRef(const GameObject* obj) : id_(obj ? obj->id() : ObjectId{}) {}

double Time::time() { return World::Get().time(); }
float Time::deltaTime() { return World::Get().deltaTime(); }
std::int64_t Time::frameCount() { return World::Get().frame(); }

GameObject& World::Create(const std::string& name, GameObject* parent) {
    std::uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    slot.object.reset(new GameObject(*this, name));
    GameObject& obj = *slot.object;
    obj.id_ = ObjectId{index, slot.generation};
    if (parent && !parent->destroyed()) {
        obj.parent_ = parent;
        parent->children_.push_back(&obj);
    } else {
        AddRoot(&obj);
    }
    return obj;
}

GameObject* World::Resolve(ObjectId id) const {
    if (id.index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[id.index];
    if (slot.generation != id.generation || !slot.object || slot.object->destroyed_) return nullptr;
    return slot.object.get();
}

GameObject* World::ResolveAny(ObjectId id) const {
    if (id.index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[id.index];
    return slot.generation == id.generation ? slot.object.get() : nullptr;
}

namespace {
// The subtree, children first, with whether each object was active before the call.
void CollectForDestroy(GameObject& obj, std::vector<std::pair<GameObject*, bool>>& out) {
    if (obj.destroyed()) return;
    for (auto* child : obj.children()) CollectForDestroy(*child, out);
    out.emplace_back(&obj, obj.activeInHierarchy());
}
}  // namespace

void World::Destroy(GameObject& object, double delay) {
    if (object.destroyed_) return;
    if (delay > 0) {
        delayedDestroy_.push_back({object.id(), time_ + delay});
        return;
    }
    // Everything is marked before any hook runs, so a hook that destroys again (its own
    // object, a parent) or adds to the dying tree finds it already gone.
    std::vector<std::pair<GameObject*, bool>> marked;
    CollectForDestroy(object, marked);
    for (auto& [o, wasActive] : marked) {
        o->destroyed_ = true;
        if (wasActive) SyncListing(*o);
    }
    pendingDestroy_.push_back(object.id());
    for (auto& [o, wasActive] : marked) {
        if (!wasActive) continue;
        const auto& comps = o->components();
        for (size_t i = 0; i < comps.size(); ++i) {
            Component& c = *comps[i];
            if (!c.enableNotified_) continue;
            c.enableNotified_ = false;
            c.OnDisable();
        }
    }
    // After the hooks, so what they started on the dying objects ends too.
    for (auto& [o, wasActive] : marked) {
        tweens_->KillFor(o->id(), false);
        tasks_->ForgetObject(o->id());
    }
}

void World::Step(double dt) {
    ++frame_;
    dt_ = static_cast<float>(dt);
    // A run of equal frames computes time as base + n * dt, so fixed-step time has no
    // accumulated rounding (30 frames of 1/60 s are exactly 0.5 s).
    if (dt == runDt_) {
        ++runFrames_;
    } else {
        runBase_ = time_;
        runDt_ = dt;
        runFrames_ = 1;
    }
    time_ = runBase_ + static_cast<double>(runFrames_) * dt;
    WallClock::AdvanceFake(dt);

    input_->ProcessFrame();
    physics_->ProcessTriggers();
    RunUpdates();
    MainThread::Drain();
    tasks_->Run(time_, frame_);

    tweens_->Advance(time_);
    physics_->Integrate(dt_);
    AdvanceAnimators();
    AdvanceParticles();

    // Delayed destruction that came due (its hooks may schedule more: those wait).
    std::vector<ObjectId> due;
    for (auto it = delayedDestroy_.begin(); it != delayedDestroy_.end();) {
        if (time_ + 1e-6 >= it->due) {
            due.push_back(it->id);
            it = delayedDestroy_.erase(it);
        } else {
            ++it;
        }
    }
    for (ObjectId id : due)
        if (auto* o = Resolve(id)) Destroy(*o, 0);
    FlushDestroyed();
    scenes_->ProcessPending();
}

// Every component of an active object whose class has its own Start or Update, in tree
// order as they stood when the phase began: one added or activated during the phase
// starts in the next frame.
void World::RunUpdates() {
    if (updates_.empty()) return;
    for (const auto& [id, c] : updates_.Snapshot(treeVersion_)) {
        if (!Resolve(id) || !c->isActiveAndEnabled()) continue;
        if (!c->started_) {
            c->started_ = true;
            c->Start();
            // A class with only a Start has nothing more to do in this phase.
            if (!c->updates_) updates_.Remove(*c);
            if (!Resolve(id) || !c->isActiveAndEnabled()) continue;
        }
        if (c->updates_) c->Update();
    }
}

void World::AdvanceAnimators() {
    if (animators_.empty()) return;
    for (const auto& [id, c] : animators_.Snapshot(treeVersion_)) {
        if (!Resolve(id)) continue;  // a clip's end may have destroyed or reclaimed it
        auto* a = static_cast<Animator*>(c);
        if (a->IsPlaying() && a->isActiveAndEnabled()) a->Advance(dt_);
    }
}

// Particles call nothing back, so the list cannot change while it is walked and the
// order of independent systems cannot show.
void World::AdvanceParticles() {
    for (Component* c : particles_.members()) {
        auto* p = static_cast<ParticleSystem*>(c);
        if (p->isPlaying() && p->enabled()) p->Advance(dt_);
    }
}

void World::SyncListing(GameObject& obj) {
    const auto& comps = obj.components();
    for (std::size_t i = 0; i < comps.size(); ++i) SyncListing(*comps[i]);
}

void World::SyncListing(Component& c) {
    const bool want = c.owner_ && c.owner_->activeInHierarchy();
    if (want == c.listed_) return;
    c.listed_ = want;
    if (want) List(c);
    else Unlist(c);
}

void World::List(Component& c) {
    if (c.updates_ || (c.starts_ && !c.started_)) updates_.Add(c);
    switch (c.kind_) {
        case ComponentKind::Animator: animators_.Add(c); break;
        case ComponentKind::Particles: particles_.Add(c); break;
        case ComponentKind::Body:
        case ComponentKind::Collider: physics_->List(c); break;
        case ComponentKind::Plain: break;
    }
}

void World::Unlist(Component& c) {
    updates_.Remove(c);
    switch (c.kind_) {
        case ComponentKind::Animator: animators_.Remove(c); break;
        case ComponentKind::Particles: particles_.Remove(c); break;
        case ComponentKind::Body:
        case ComponentKind::Collider: physics_->Unlist(c); break;
        case ComponentKind::Plain: break;
    }
}

void World::FlushDestroyed() {
    while (!pendingDestroy_.empty()) {
        auto batch = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        for (ObjectId id : batch) {
            // A child destroyed on its own may already have gone with its parent.
            if (id.index < slots_.size() && slots_[id.index].generation == id.generation && slots_[id.index].object)
                Reclaim(slots_[id.index].object.get());
        }
    }
}

// Runs OnDestroy down the tree, detaches the object and frees its slots.
void World::Reclaim(GameObject* obj) {
    std::vector<GameObject*> order;
    std::function<void(GameObject*)> collect = [&](GameObject* o) {
        for (auto* c : o->children_) collect(c);
        order.push_back(o);
    };
    collect(obj);
    for (auto* o : order) physics_->Forget(*o);
    for (auto* o : order)
        for (size_t i = 0; i < o->components_.size(); ++i) o->components_[i]->OnDestroy();  // may add more
    if (obj->parent_) {
        auto& sib = obj->parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), obj), sib.end());
    } else {
        RemoveRoot(obj);
    }
    for (auto* o : order) {
        // Normally gone from the lists since Destroy; a hook may have added a component.
        for (auto& c : o->components_)
            if (c->listed_) {
                c->listed_ = false;
                Unlist(*c);
            }
        Slot& slot = slots_[o->id_.index];
        std::unique_ptr<GameObject> dead = std::move(slot.object);
        ++slot.generation;
        if (slot.generation == 0) slot.generation = 1;
        freeSlots_.push_back(o->id_.index);
        dead->children_.clear();
        dead.reset();
    }
}

void World::AddRoot(GameObject* obj, int index) {
    if (index < 0 || index >= static_cast<int>(roots_.size())) roots_.push_back(obj);
    else roots_.insert(roots_.begin() + index, obj);
}

void World::RemoveRoot(GameObject* obj) { roots_.erase(std::remove(roots_.begin(), roots_.end(), obj), roots_.end()); }

void World::DestroyNonPersistent() {
    const auto roots = roots_;
    for (auto* r : roots)
        if (!r->persistent) Destroy(*r, 0);
    FlushDestroyed();
    // A delayed destruction of something that survived the load still comes due.
    delayedDestroy_.erase(std::remove_if(delayedDestroy_.begin(), delayedDestroy_.end(),
                                         [&](const DelayedDestroy& d) { return !Resolve(d.id); }),
                          delayedDestroy_.end());
}

namespace {
void Walk(GameObject& o, const std::function<void(GameObject&)>& fn, bool includeInactive) {
    if (o.destroyed() || (!includeInactive && !o.activeSelf())) return;
    fn(o);
    const auto kids = o.children();
    for (auto* c : kids) Walk(*c, fn, includeInactive);
}
GameObject* FindIn(GameObject& o, const std::string& name, bool activeOnly) {
    if (o.destroyed() || (activeOnly && !o.activeSelf())) return nullptr;
    if (o.name() == name) return &o;
    for (auto* c : o.children())
        if (auto* f = FindIn(*c, name, activeOnly)) return f;
    return nullptr;
}
}  // namespace

void World::ForEach(const std::function<void(GameObject&)>& fn, bool includeInactive) const {
    const auto roots = roots_;
    for (auto* r : roots) Walk(*r, fn, includeInactive);
}

GameObject* World::FindActive(const std::string& name) const {
    for (auto* r : roots_)
        if (auto* f = FindIn(*r, name, true)) return f;
    return nullptr;
}

GameObject* World::FindAny(const std::string& name) const {
    for (auto* r : roots_)
        if (auto* f = FindIn(*r, name, false)) return f;
    return nullptr;
}

namespace {
void EmitTree(const GameObject& o, DrawList& list) {
    if (o.destroyed() || !o.activeSelf()) return;
    for (const auto& c : o.components()) {
        const Graphic* g = c->graphic();
        if (g && g->enabled()) g->Emit(list);
    }
    for (const GameObject* child : o.children()) EmitTree(*child, list);
}
}  // namespace

DrawList World::BuildDrawList() const {
    DrawList list;
    // Emitting calls nothing back, so the tree can be walked as it stands.
    list.commands.reserve(lastDrawCount_ + 8);
    for (const GameObject* r : roots_) EmitTree(*r, list);
    ToastOverlay::Emit(list, time_);
    lastDrawCount_ = list.commands.size();
    return list;
}

}  // namespace engine

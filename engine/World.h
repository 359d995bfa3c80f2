#pragma once
// The world: every scene object, the frame loop and the systems that run in it.
//
// One frame (World::Step):
//   1. input events (pointer gestures, back key)
//   2. trigger enter/leave
//   3. component Start and Update
//   4. timed calls and task resumptions (also HTTP and service completions)
//   5. tweens, bodies, animators' clips, particles
//   6. deferred destruction, then a pending scene load
// Drawing (BuildDrawList) happens after Step, at the backend's pace.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ComponentList.h"
#include "engine/DrawList.h"
#include "engine/GameObject.h"

namespace engine {

class TaskScheduler;
class TweenSystem;
class PhysicsSystem;
class InputSystem;
class SceneManager;
class AudioBackend;

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The one world of the process. Created on first use.
    static World& Get();
    // Destroys everything and starts over with an empty world at time 0 (tests).
    static void Reset();

    GameObject& Create(const std::string& name, GameObject* parent);
    void Destroy(GameObject& object, double delay);
    GameObject* Resolve(ObjectId id) const;
    // Also finds an object that is destroyed but not yet reclaimed.
    GameObject* ResolveAny(ObjectId id) const;

    // Advances one frame of `dt` seconds.
    void Step(double dt);
    double time() const { return time_; }
    float deltaTime() const { return dt_; }
    std::int64_t frame() const { return frame_; }

    const std::vector<GameObject*>& roots() const { return roots_; }
    // The first active object with this name (roots first, depth first).
    GameObject* FindActive(const std::string& name) const;
    GameObject* FindAny(const std::string& name) const;  // active or not
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (auto* root : roots_)
            if (auto* t = root->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto* root : roots_) root->GetComponentsInChildren<T>(out, includeInactive);
        return out;
    }
    // Every object, depth first in drawing order.
    void ForEach(const std::function<void(GameObject&)>& fn, bool includeInactive = false) const;

    DrawList BuildDrawList() const;

    TaskScheduler& tasks() { return *tasks_; }
    TweenSystem& tweens() { return *tweens_; }
    PhysicsSystem& physics() { return *physics_; }
    InputSystem& input() { return *input_; }
    SceneManager& scenes() { return *scenes_; }
    // The sound device the audio sources play on: the window backend's mixer, not owned;
    // nullptr is silent. Set through Audio::SetBackend.
    AudioBackend* audioBackend() const { return audioBackend_; }
    void SetAudioBackend(AudioBackend* backend) { audioBackend_ = backend; }
    int AllocateAudioChannel() { return nextAudioChannel_++; }

    // Called by GameObject; keeps the root list in order.
    void AddRoot(GameObject* obj, int index = -1);
    void RemoveRoot(GameObject* obj);
    // Destroys every root that is not persistent (scene change).
    void DestroyNonPersistent();

    // Called by GameObject: puts a component (or every component of an object) into the
    // lists of the phases that step it while its object is active in the hierarchy, and
    // takes it out when the object is not (inactive, destroyed).
    void SyncListing(Component& c);
    void SyncListing(GameObject& obj);
    // Called by GameObject when objects change places in the tree.
    void TreeReordered() { ++treeVersion_; }
    std::uint64_t treeVersion() const { return treeVersion_; }
    // The components stepped by the animation and particle phases, for tests and tools.
    std::size_t updateCount() const { return updates_.size(); }

private:
    void RunUpdates();
    void AdvanceAnimators();
    void AdvanceParticles();
    void List(Component& c);
    void Unlist(Component& c);
    void FlushDestroyed();
    void Reclaim(GameObject* obj);

    struct Slot {
        std::unique_ptr<GameObject> object;
        std::uint32_t generation = 1;
    };
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<GameObject*> roots_;
    std::vector<ObjectId> pendingDestroy_;
    struct DelayedDestroy {
        ObjectId id;
        double due = 0;
    };
    std::vector<DelayedDestroy> delayedDestroy_;

    double time_ = 0;
    double runBase_ = 0, runDt_ = -1;
    std::int64_t runFrames_ = 0;
    float dt_ = 0;
    std::int64_t frame_ = 0;
    std::uint64_t treeVersion_ = 0;
    mutable std::size_t lastDrawCount_ = 0;  // to size the next draw list at once
    AudioBackend* audioBackend_ = nullptr;
    int nextAudioChannel_ = 0;

    // Components whose class has its own Update (or a Start still to run).
    ComponentList updates_{&Component::updateSlot_};
    ComponentList animators_{&Component::kindSlot_};
    ComponentList particles_{&Component::kindSlot_};

    std::unique_ptr<TaskScheduler> tasks_;
    std::unique_ptr<TweenSystem> tweens_;
    std::unique_ptr<PhysicsSystem> physics_;
    std::unique_ptr<InputSystem> input_;
    std::unique_ptr<SceneManager> scenes_;
};

}  // namespace engine

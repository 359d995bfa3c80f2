/*
 * Switches scenes in two steps: LoadScene only records an index, and ProcessPending later performs
 * the swap through LoadSceneNow. A second request before then replaces the first.
 */
#include "engine/Scene.h"

#include "engine/Log.h"
#include "engine/World.h"

namespace engine {

void SceneManager::Register(int index, std::string name, Builder build) {
    scenes_[index] = Entry{std::move(name), std::move(build)};
}

void SceneManager::LoadScene(int index) { pending_ = index; }

void SceneManager::LoadSceneNow(int index) {
    auto it = scenes_.find(index);
    // An unknown index returns before anything is destroyed, so the current scene stays.
    if (it == scenes_.end()) {
        Log::Warn("no scene with index " + std::to_string(index));
        return;
    }
    World::Get().DestroyNonPersistent();
    active_ = index;
    it->second.build();
}

const std::string& SceneManager::activeSceneName() const {
    static const std::string none;
    auto it = scenes_.find(active_);
    return it == scenes_.end() ? none : it->second.name;
}

void SceneManager::ProcessPending() {
    if (pending_ < 0) return;
    const int index = pending_;
    // Cleared before loading, so a LoadScene call made by the builder stays queued.
    pending_ = -1;
    LoadSceneNow(index);
}

void LoadScene(int index) { World::Get().scenes().LoadScene(index); }

}  // namespace engine

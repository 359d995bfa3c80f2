#pragma once
// Scenes by index. Loading happens at the end of the frame: every root object that is
// not persistent is destroyed, then the scene's builder makes the new objects.
#include <functional>
#include <map>
#include <string>

namespace engine {

class SceneManager {
public:
    using Builder = std::function<void()>;
    void Register(int index, std::string name, Builder build);
    // Queues a load for the end of the frame.
    void LoadScene(int index);
    // Loads at once (start-up and tests).
    void LoadSceneNow(int index);
    int activeScene() const { return active_; }
    const std::string& activeSceneName() const;
    bool HasScene(int index) const { return scenes_.count(index) != 0; }
    void ProcessPending();  // called by the world

private:
    struct Entry {
        std::string name;
        Builder build;
    };
    std::map<int, Entry> scenes_;
    int active_ = -1;
    int pending_ = -1;
};

// Shorthand for World::Get().scenes().LoadScene(index).
void LoadScene(int index);

}  // namespace engine

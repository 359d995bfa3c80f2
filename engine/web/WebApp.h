#pragma once
// The browser backend: the canvas fills the page and follows its size, the browser drives
// the frames (requestAnimationFrame), mouse and touch are the finger, Escape is the back
// key, SDL_mixer plays through Web Audio once the first touch or click allows it. The
// game's folder lives on IndexedDB; a frame that follows a committed write is shown only
// once that write is in IndexedDB, so a reload never loses a step the player saw.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/sdl/SdlAudio.h"
#include "engine/sdl/SdlRenderer.h"

namespace engine::web {

class WebApp {
public:
    struct Options {
        bool audio = true;                  // opened a few frames after the first picture
        std::string dataDir = "/data";      // mounted on IndexedDB
        std::string assetsDir = "/assets";  // the packed assets (links.txt names copies)
        // Read-only runner commands whose replies the page may ask for (its tests read
        // the board this way); nothing that changes the game is reachable from the page.
        std::vector<std::string> stateCommands;
        // The page's own screens (another tab plays, no storage, closed) in a language
        // ("en", "ar", "hi", "fr"): a JSON object of their texts, keyed as the page asks.
        std::function<std::string(const std::string& language)> pageTexts;
        // The language the game shows now; the page remembers it for its screens of the
        // next visit, which come before the game has loaded its store.
        std::function<std::string()> language;
        // Runs once the assets the page fetches after its first frame have arrived (what
        // was looked for and missing before is looked for again by then).
        std::function<void()> laterAssets;
    };
    // The page's texts in `language`, "{}" when the game gives none.
    std::string PageTexts(const std::string& language) const;
    // The page's view of the game as JSON: the scene, frame figures, the store's state and
    // the reply of each state command. Called from the page as Module._quorvel_state().
    std::string StateJson() const;
    static WebApp* Current();
    // The page's address up to its path ("http://127.0.0.1:8787"), empty for a file page.
    static std::string PageOrigin();

    // Opens the canvas and the sound; false (with a log line) when the browser has no
    // drawing context for it.
    bool Init(const Options& options);
    // Hands the frames to the browser and returns at once. `ready` runs in the first frame
    // after the stored folder has loaded: open the stores and load the first scene there.
    // `firstScene`, when given, runs at the start of the frame after: the start-up's work
    // is spread over two of the browser's tasks rather than held in one. The sound opens
    // a few frames after the first picture (Options::audio).
    void Run(std::function<void()> ready, std::function<void()> firstScene = {});

private:
    void Frame();
    void FitViewport();
    void HandleEvents();
    bool Draw();  // true when it drew and presented
    void Close();
    void TakeArrivedAssets();
    static bool MenuAssetsArriving();

    Options options_;
    std::unique_ptr<SdlRenderer> renderer_;
    std::unique_ptr<SdlAudio> audio_;
    std::function<void()> ready_;
    std::function<void()> sceneLoader_;
    bool started_ = false;
    bool closed_ = false;
    bool drawPending_ = false;
    bool warnedSlowFlush_ = false;
    bool stopped_ = false;
    bool audioOpened_ = false;
    bool menuArrived_ = false;
    bool laterArrived_ = false;
    bool laterAsked_ = false;
    int firstScene_ = -1;
    int framesDrawn_ = 0;
    double firstFrameAt_ = 0;
    std::string shownLanguage_;
    double last_ = 0;
    double flushStarted_ = 0;
};

}  // namespace engine::web

#include "engine/web/WebApp.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/CommandRegistry.h"
#include "engine/GameObject.h"
#include "engine/Http.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "engine/sdl/Display.h"
#include "engine/ui/Graphic.h"
#include "engine/web/WebStorage.h"
#include "engine/web/WebTextInput.h"

namespace engine::web {
namespace {

// A flush that IndexedDB never answers must not freeze the game for good.
constexpr double kFlushPatienceMs = 3000;
// The rest of the assets are fetched when the first scene ends, or after this long.
constexpr double kLaterAssetsAfterMs = 15000;
// The splash waits at its end for the menu's assets this long at most after the first
// frame (a download that failed must not hold the game on its splash for good).
constexpr double kMenuAssetsPatienceMs = 45000;

// Writes the origin into `out` (at most `size` bytes with the terminator).
// The JavaScript inside EM_JS is not C++: the layout leaves it as written.
// clang-format off
EM_JS(void, JsOrigin, (char* out, int size), {
    var p = typeof location !== "undefined" ? location.protocol : "";
    var o = (p === "http:" || p === "https:") ? location.origin : "";
    stringToUTF8(o, out, size);
});
// clang-format on

// The canvas: the largest 9:16 box inside the page's safe area (clear of a phone's notch
// and home bar), centred; the page's own background, the game's colour, fills the rest
// up to the screen's edges. Its size in CSS pixels goes to `w` and `h`.
// clang-format off
EM_JS(void, JsViewport, (int* w, int* h), {
    var probe = Module.quorvelSafeArea;
    if (!probe) {
        probe = Module.quorvelSafeArea = document.createElement("div");
        probe.style.cssText = "position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;pointer-events:none;" +
            "padding:env(safe-area-inset-top) env(safe-area-inset-right) env(safe-area-inset-bottom) " +
            "env(safe-area-inset-left)";
        document.body.appendChild(probe);
    }
    var cs = getComputedStyle(probe);
    var top = parseFloat(cs.paddingTop) || 0, right = parseFloat(cs.paddingRight) || 0;
    var bottom = parseFloat(cs.paddingBottom) || 0, left = parseFloat(cs.paddingLeft) || 0;
    var aw = Math.max(1, Math.floor(window.innerWidth - left - right));
    var ah = Math.max(1, Math.floor(window.innerHeight - top - bottom));
    var bw = aw, bh = Math.floor(aw * 16 / 9);
    if (bh > ah) { bh = ah; bw = Math.floor(ah * 9 / 16); }
    var canvas = Module.canvas;
    if (canvas) {
        canvas.style.left = Math.floor(left + (aw - bw) / 2) + "px";
        canvas.style.top = Math.floor(top + (ah - bh) / 2) + "px";
        canvas.style.width = bw + "px";
        canvas.style.height = bh + "px";
    }
    HEAP32[w >> 2] = bw;
    HEAP32[h >> 2] = bh;
});
// clang-format on

// Where the canvas sits on the page, in CSS pixels.
// clang-format off
EM_JS(void, JsCanvasOffset, (double* x, double* y), {
    var r = Module.canvas ? Module.canvas.getBoundingClientRect() : {left: 0, top: 0};
    HEAPF64[x >> 3] = r.left;
    HEAPF64[y >> 3] = r.top;
});
// clang-format on

volatile std::sig_atomic_t g_quitRequested = 0;
WebApp* g_current = nullptr;

// The page shows its own closing screen in place of the canvas.
// clang-format off
EM_JS(void, JsClosed, (), {
    if (Module.onQuorvelClosed) Module.onQuorvelClosed();
});
// clang-format on

// The page's own notice line (a key of the page's texts), shown for a few seconds.
// clang-format off
EM_JS(void, JsNotice, (const char* key), {
    if (Module.onQuorvelNotice) Module.onQuorvelNotice(UTF8ToString(key));
});
// clang-format on

// The page fetches the rest of the assets (index.html): once the first scene has made
// way for the next, so the first screens' download has the line to itself.
// clang-format off
EM_JS(void, JsFetchLaterAssets, (), {
    if (Module.onQuorvelLater) Module.onQuorvelLater();
});
// clang-format on

// Whether the data files fetched after the first one have arrived (index.html): the
// menu's, asked for as soon as the game's code is in, and the rest, after the splash.
// clang-format off
EM_JS(int, JsMenuAssetsArrived, (), { return Module.quorvelMenuLoaded ? 1 : 0; });
EM_JS(int, JsLaterAssetsArrived, (), { return Module.quorvelLaterLoaded ? 1 : 0; });
// clang-format on

// The page keeps the game's language for its own screens of the next visit.
// clang-format off
EM_JS(void, JsRememberLanguage, (const char* language), {
    try { localStorage.setItem("quorvel-language", UTF8ToString(language)); } catch (e) {}
});
// clang-format on

// Frame figures for the page and its tests: frames run, the mean cost of a frame's
// work in milliseconds (step and draw, not the wait for the display), and how many of
// the frames drew and presented (a frame that shows nothing new presents nothing).
// clang-format off
EM_JS(void, JsFrameStats, (double costMs, int presented), {
    var s = Module.quorvelFrames || (Module.quorvelFrames = {count: 0, costMs: 0, firstFrameAt: 0, presented: 0});
    s.count++;
    s.presented += presented;
    if (s.count === 1) {
        s.firstFrameAt = performance.now();
        if (Module.onQuorvelFirstFrame) Module.onQuorvelFirstFrame();
    }
    s.costMs += costMs;
});
// clang-format on

// The data file holds each distinct asset once; links.txt names the left-out copies
// ("copy original" a line, paths relative to the folder, no blanks in them).
void LinkAssetCopies(const std::string& dir) {
    std::ifstream list(dir + "/links.txt");
    std::string link, target;
    int made = 0;
    while (list >> link >> target) {
        const std::filesystem::path at = std::filesystem::path(dir) / link;
        std::error_code ec;
        std::filesystem::create_directories(at.parent_path(), ec);
        std::filesystem::create_symlink(std::filesystem::path(dir) / target, at, ec);
        if (ec) Log::Warn("asset " + link + " is missing: " + ec.message());
        else ++made;
    }
    if (made) Log::Write("assets: " + std::to_string(made) + " copies linked to their originals");
}

}  // namespace

std::string WebApp::PageOrigin() {
    char buffer[512] = {};
    JsOrigin(buffer, sizeof buffer);
    return buffer;
}

void WebApp::FitViewport() {
    int w = 0, h = 0;
    JsViewport(&w, &h);
    if (w < 64 || h < 64) return;
    int cw = 0, ch = 0;
    SDL_GetWindowSize(renderer_->window(), &cw, &ch);
    if (cw != w || ch != h) renderer_->SetWindowSize(w, h);
}

WebApp* WebApp::Current() { return g_current; }

std::string WebApp::PageTexts(const std::string& language) const {
    if (!options_.pageTexts) return "{}";
    return options_.pageTexts(language);
}

std::string WebApp::StateJson() const {
    nlohmann::json out;
    const SceneManager& scenes = World::Get().scenes();
    out["started"] = started_;
    out["scene"] = scenes.activeScene();
    out["sceneName"] = scenes.activeScene() >= 0 ? scenes.activeSceneName() : "";
    // The dialogs and panels on screen, named as the runner's state names them.
    nlohmann::json active = nlohmann::json::array();
    World::Get().ForEach([&](GameObject& o) {
        const std::string& n = o.name();
        if (o.activeInHierarchy() && (n.rfind("dialog", 0) == 0 || n.rfind("pnl", 0) == 0 || n.rfind("panel", 0) == 0))
            active.push_back(n);
    });
    out["active"] = std::move(active);
    out["storePersistent"] = WebStorage::Persistent();
    out["storeBusy"] = WebStorage::Busy() || WebStorage::Dirty();
    for (const std::string& name : options_.stateCommands) {
        const CommandRegistry::Handler* handler = CommandRegistry::Find(name);
        if (!handler) continue;
        nlohmann::json reply = nlohmann::json::object();
        const std::string error = (*handler)(CommandArgs{}, reply);
        if (error.empty()) out[name] = std::move(reply);
    }
    return out.dump();
}

bool WebApp::Init(const Options& options) {
    options_ = options;
    g_current = this;
    LinkAssetCopies(options.assetsDir);
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    // Escape belongs to the game (its back key); the page keeps every other key.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    // The menu's Quit raises SIGTERM, as on the desktop; here it closes the game's page.
    std::signal(SIGTERM, [](int) { g_quitRequested = 1; });
    // IndexedDB loads the stored folder while the canvas and its context are made.
    WebStorage::Mount(options.dataDir);
    Resources::SetArrivingCheck(&WebApp::MenuAssetsArriving);
    int vw = 540, vh = 960;
    JsViewport(&vw, &vh);
    // The sound opens after the first frame (the browser starts it only at the first touch
    // anyway): the first picture does not wait for the audio context.
    if (!OpenDisplay(std::max(64, vw), std::max(64, vh), "Quorvel", false, renderer_, audio_)) return false;
    return true;
}

void WebApp::Run(std::function<void()> ready, std::function<void()> firstScene) {
    ready_ = std::move(ready);
    sceneLoader_ = std::move(firstScene);
    last_ = emscripten_get_now();
    // 0 frames per second: the browser's own animation frames; no simulated infinite loop,
    // so this returns and the page stays responsive.
    emscripten_set_main_loop_arg([](void* self) { static_cast<WebApp*>(self)->Frame(); }, this, 0, 0);
}

void WebApp::HandleEvents() {
    SDL_Event e;
    InputSystem& input = World::Get().input();
    while (SDL_PollEvent(&e)) {
        // Typing reaches the game through the page's text box (WebTextInput), not here.
        if (ForwardPointerAndBack(e, input)) continue;
        switch (e.type) {
            case SDL_QUIT: closed_ = true; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    Canvas::SetWindowSize(e.window.data1, e.window.data2);
                break;
            default: break;
        }
    }
}

bool WebApp::Draw() {
    // A frame that changes nothing on screen is neither drawn nor presented (a phone's battery).
    if (!renderer_->DrawIfChanged(World::Get().BuildDrawList())) return false;
    renderer_->Present();
    return true;
}

void WebApp::Close() {
    // The last writes go to IndexedDB even though no frame follows.
    WebStorage::Flush();
    emscripten_cancel_main_loop();
    Http::Shutdown();
    Audio::SetBackend(nullptr);
    audio_.reset();
    JsClosed();
}

bool WebApp::MenuAssetsArriving() {
    const WebApp* app = g_current;
    if (!app || app->menuArrived_ || JsMenuAssetsArrived()) return false;
    if (emscripten_get_now() - app->firstFrameAt_ < kMenuAssetsPatienceMs) return true;
    static bool warned = false;
    if (!warned) Log::Warn("assets: the menu's have not arrived; the game goes on without them");
    warned = true;
    return false;
}

void WebApp::TakeArrivedAssets() {
    const bool menu = !menuArrived_ && JsMenuAssetsArrived();
    const bool later = !laterArrived_ && JsLaterAssetsArrived();
    if (!menu && !later) return;
    menuArrived_ = menuArrived_ || menu;
    laterArrived_ = laterArrived_ || later;
    // What was looked for and missing (an atlas page, a font, a sound) is looked for again.
    renderer_->ForgetMissingAssets();
    if (audio_) audio_->ForgetMissingSounds();
    if (menu) Log::Write("assets: the menu's have arrived");
    if (later) {
        Log::Write("assets: the rest have arrived");
        if (options_.laterAssets) options_.laterAssets();
    }
}

void WebApp::Frame() {
    const double start = emscripten_get_now();
    if (stopped_) return;
    if (!WebStorage::Loaded()) return;
    if (WebStorage::Lost()) {
        // Another page plays now: this one neither steps nor stores again (its page shows
        // the screen that offers to take the game back).
        stopped_ = true;
        emscripten_cancel_main_loop();
        return;
    }
    // The frame after a commit waits for IndexedDB: what the player sees is stored.
    if (WebStorage::Busy()) {
        if (start - flushStarted_ < kFlushPatienceMs) return;
        if (!warnedSlowFlush_) Log::Warn("IndexedDB is not answering; the game goes on, the last step may not be kept");
        warnedSlowFlush_ = true;
    }
    if (!started_) {
        started_ = true;
        if (ready_) ready_();
        // Said once, in the game's language: without the browser's storage the visit
        // plays from memory.
        if (!WebStorage::Persistent()) {
            Log::Warn("IndexedDB is not available: progress lasts only this visit");
            JsNotice("wbmem");
        }
        last_ = start;
        firstFrameAt_ = start;
        // The first scene comes in the next frame, its own task (nothing is drawn before).
        if (sceneLoader_) return;
    } else if (sceneLoader_) {
        const std::function<void()> load = std::move(sceneLoader_);
        sceneLoader_ = nullptr;
        load();
        last_ = start;
    }
    if (!laterAsked_) {
        const int scene = World::Get().scenes().activeScene();
        if (firstScene_ < 0) firstScene_ = scene;
        if ((scene != firstScene_ && scene >= 0) || start - firstFrameAt_ > kLaterAssetsAfterMs) {
            laterAsked_ = true;
            JsFetchLaterAssets();
        }
    }
    // A few frames in, and not in the frame that follows the first picture, which may
    // decode a page that arrived with the menu's assets.
    if (framesDrawn_ >= 3 && options_.audio && !audioOpened_) {
        audioOpened_ = true;
        audio_ = SdlAudio::Open();
        Audio::SetBackend(audio_.get());
    }
    TakeArrivedAssets();
    if (options_.language) {
        const std::string language = options_.language();
        if (language != shownLanguage_) {
            shownLanguage_ = language;
            JsRememberLanguage(language.c_str());
        }
    }
    if (drawPending_) {
        drawPending_ = false;
        Draw();
        return;
    }
    FitViewport();
    HandleEvents();
    // A hidden tab gets no frames: the time away counts as one slow frame, not a jump.
    const double dt = std::clamp((start - last_) / 1000.0, 0.0005, 0.1);
    last_ = start;
    WebTextInput::Pump();
    World::Get().Step(dt);
    WebTextInput::Pump();  // a field focused in this step gets its box (and keyboard) now
    if (closed_ || g_quitRequested) {
        Close();
        return;
    }
    bool presented = false;
    if (WebStorage::Dirty() && !WebStorage::Busy()) {
        WebStorage::Flush();
        flushStarted_ = start;
        drawPending_ = true;
    } else {
        presented = Draw();
    }
    JsFrameStats(emscripten_get_now() - start, presented ? 1 : 0);
    ++framesDrawn_;
}

}  // namespace engine::web

// For the page: the state as a JSON text, valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* quorvel_state() {
    static std::string text;
    auto* app = engine::web::WebApp::Current();
    text = app ? app->StateJson() : "{}";
    return text.c_str();
}

// For the page: the active scene's index (-1 before the first), a query light enough to
// be asked every few frames while the page is timed.
extern "C" EMSCRIPTEN_KEEPALIVE int quorvel_scene() {
    return engine::web::WebApp::Current() ? engine::World::Get().scenes().activeScene() : -1;
}

// For the page: its own screens' texts in a language, as a JSON object.
extern "C" EMSCRIPTEN_KEEPALIVE const char* quorvel_page_texts(const char* language) {
    static std::string text;
    auto* app = engine::web::WebApp::Current();
    text = app ? app->PageTexts(language ? language : "") : "{}";
    return text.c_str();
}

// For the page: where the active object named `name` is, in CSS pixels of the page
// ({"x":..,"y":..}), or {} when there is none. Tests aim their pointer with it.
extern "C" EMSCRIPTEN_KEEPALIVE const char* quorvel_locate(const char* name) {
    static std::string text;
    nlohmann::json out = nlohmann::json::object();
    if (const engine::GameObject* o = engine::World::Get().FindActive(name ? name : "")) {
        const engine::Vec2 w = engine::Canvas::CanvasToWindow(engine::WorldToCanvas(o->position()));
        double left = 0, top = 0;
        engine::web::JsCanvasOffset(&left, &top);
        out["x"] = w.x + left;
        out["y"] = w.y + top;
    }
    text = out.dump();
    return text.c_str();
}

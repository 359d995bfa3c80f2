#include "engine/web/WebStorage.h"

#include <emscripten.h>

#include "engine/Log.h"

namespace engine::web {
namespace {

bool g_dirty = false;

// The state lives on the JavaScript side, where the callbacks arrive:
// 0 loading, 1 idle, 2 saving. `persistent` turns false when IndexedDB fails.
// The EM_JS bodies are JavaScript: the C++ layout stays off them (it splits `===`).
// clang-format off
EM_JS(void, JsMount, (const char* dir), {
    var path = UTF8ToString(dir);
    Module.quorvelStore = {state: 0, persistent: true, failures: 0};
    try {
        FS.mkdirTree(path);
        FS.mount(IDBFS, {}, path);
    } catch (e) {
        console.warn("quorvel: cannot mount the stored folder: " + e);
        Module.quorvelStore.persistent = false;
        Module.quorvelStore.state = 1;
        return;
    }
    FS.syncfs(true, function(err) {
        if (err) {
            console.warn("quorvel: cannot load the stored folder: " + err);
            Module.quorvelStore.persistent = false;
        }
        Module.quorvelStore.state = 1;
    });
});
// clang-format on

// clang-format off
EM_JS(int, JsState, (), { return Module.quorvelStore ? Module.quorvelStore.state : 1; });
// clang-format on
// clang-format off
EM_JS(int, JsPersistent, (), { return Module.quorvelStore && Module.quorvelStore.persistent ? 1 : 0; });
// clang-format on

// clang-format off
EM_JS(void, JsFlush, (), {
    var store = Module.quorvelStore;
    if (!store || !store.persistent) return;
    store.state = 2;
    store.started = performance.now();
    FS.syncfs(false, function(err) {
        if (err) {
            store.failures++;
            console.warn("quorvel: cannot save the stored folder: " + err);
        }
        store.lastFlushMs = performance.now() - store.started;
        store.flushes = (store.flushes || 0) + 1;
        store.state = 1;
    });
});
// clang-format on

}  // namespace

void WebStorage::Mount(const std::string& dir) { JsMount(dir.c_str()); }

bool WebStorage::Loaded() { return JsState() != 0; }

bool WebStorage::Persistent() { return JsPersistent() != 0; }

void WebStorage::MarkDirty() { g_dirty = true; }

bool WebStorage::Dirty() { return g_dirty; }

void WebStorage::Flush() {
    if (!g_dirty || Busy()) return;
    g_dirty = false;
    JsFlush();
}

bool WebStorage::Busy() { return JsState() == 2; }

}  // namespace engine::web

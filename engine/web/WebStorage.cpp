#include "engine/web/WebStorage.h"

#include <emscripten.h>

#include "engine/Log.h"

namespace engine::web {
namespace {

bool g_dirty = false;

// The state lives on the JavaScript side, where the callbacks arrive:
// 0 loading (or waiting for the game's lock), 1 idle, 2 saving. `persistent` turns false
// when IndexedDB is missing or fails; `owner` is true while this page holds the game's
// lock, and `lost` once another page has taken it over.
//
// One page per origin plays: the Web Locks API's "quorvel-game" lock is held for as long
// as the page plays. A page that finds it held waits on the page's "open in another tab"
// screen; its button takes the lock over (steal), and the page that had it stops at once,
// writing nothing more, and shows the same screen. Its own button reloads it, and the
// reload takes the lock back, so the game starts from what the other page stored.
// The JavaScript inside EM_JS is not C++: the layout leaves it as written.
// clang-format off
EM_JS(void, JsMount, (const char* dir), {
    var path = UTF8ToString(dir);
    var store = Module.quorvelStore = {state: 0, persistent: true, failures: 0, owner: false, lost: false};
    var lockName = "quorvel-game";
    var page = Module.quorvelPage || {};
    function load() {
        var idb = null;
        try { idb = typeof indexedDB !== "undefined" ? indexedDB : null; } catch (e) { idb = null; }
        if (!idb) {
            // Some private modes have no IndexedDB at all: play from memory.
            console.warn("quorvel: no IndexedDB in this browser: progress lasts only this visit");
            store.persistent = false;
            store.state = 1;
            return;
        }
        try {
            FS.mkdirTree(path);
            FS.mount(IDBFS, {}, path);
        } catch (e) {
            console.warn("quorvel: cannot mount the stored folder: " + e);
            store.persistent = false;
            store.state = 1;
            return;
        }
        FS.syncfs(true, function(err) {
            if (err) {
                console.warn("quorvel: cannot load the stored folder: " + err);
                store.persistent = false;
            }
            store.state = 1;
        });
    }
    function acquired() {
        store.owner = true;
        if (page.hideElsewhere) page.hideElsewhere();
        load();
        // Held until the page goes away, or until another page steals it.
        return new Promise(function(resolve) { store.release = resolve; });
    }
    function lost() {
        if (!store.owner) return;
        store.owner = false;
        store.lost = true;
        console.log("quorvel: another page took the game over; this one stops saving");
        if (page.showElsewhere) page.showElsewhere(function() {
            try { sessionStorage.setItem("quorvel-take-over", "1"); } catch (e) {}
            location.reload();
        });
    }
    function request(steal) {
        var options = steal ? {steal: true} : {ifAvailable: true};
        navigator.locks.request(lockName, options, function(lock) {
            if (lock) return acquired();
            store.waiting = true;
            if (page.showElsewhere) page.showElsewhere(function() { store.waiting = false; request(true); });
            return undefined;
        }).catch(function(e) {
            if (e && e.name === "AbortError") lost();
            else console.warn("quorvel: the game's lock failed: " + e);
        });
    }
    if (!navigator.locks) {
        // No Web Locks (an old browser, or a page not served over HTTPS or from loopback).
        store.owner = true;
        load();
        return;
    }
    var takeOver = false;
    try {
        takeOver = sessionStorage.getItem("quorvel-take-over") === "1";
        sessionStorage.removeItem("quorvel-take-over");
    } catch (e) {}
    request(takeOver);
});
// clang-format on

// clang-format off
EM_JS(int, JsState, (), { return Module.quorvelStore ? Module.quorvelStore.state : 1; });
// clang-format on
// clang-format off
EM_JS(int, JsPersistent, (), { return Module.quorvelStore && Module.quorvelStore.persistent ? 1 : 0; });
// clang-format on
// clang-format off
EM_JS(int, JsLost, (), { return Module.quorvelStore && Module.quorvelStore.lost ? 1 : 0; });
// clang-format on

// clang-format off
EM_JS(void, JsFlush, (), {
    var store = Module.quorvelStore;
    // A page that lost the game to another one writes nothing more.
    if (!store || !store.persistent || !store.owner) return;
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
    // During a save the flag stays set, so those changes wait for a later Flush.
    if (!g_dirty || Busy()) return;
    // Cleared before the save starts, so a mark made while it runs survives for the next one.
    g_dirty = false;
    JsFlush();
}

bool WebStorage::Busy() { return JsState() == 2; }

bool WebStorage::Lost() { return JsLost() != 0; }

}  // namespace engine::web

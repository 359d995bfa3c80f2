#pragma once
// The browser's persistent folder: an IndexedDB-backed file system (IDBFS) mounted at a
// path, loaded once at start and written back after commits. The preference store's
// SQLite file lives in it, so the desktop store code runs unchanged. One page of the
// origin holds it at a time (the Web Locks API); another waits on the page's "open in
// another tab" screen until its player takes the game over.
#include <string>

namespace engine::web {

class WebStorage {
public:
    // Takes the game's lock (or waits for the player to take it over), then mounts `dir`
    // on IndexedDB and starts loading what a previous visit stored there.
    static void Mount(const std::string& dir);
    // True once the load has finished (whether or not it succeeded).
    static bool Loaded();
    // False when IndexedDB is unusable (private mode, blocked): progress lasts only the visit.
    static bool Persistent();
    // Marks the folder changed; the next Flush writes it back.
    static void MarkDirty();
    static bool Dirty();
    // Writes the changed files back to IndexedDB; Busy() until that has finished.
    static void Flush();
    static bool Busy();
    // True once another page has taken the game over: nothing more is written, and the
    // game must stop.
    static bool Lost();
};

}  // namespace engine::web

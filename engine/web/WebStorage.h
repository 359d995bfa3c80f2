#pragma once
// The browser's persistent folder: an IndexedDB-backed file system (IDBFS) mounted at a
// path, loaded once at start and written back after commits. The preference store's
// SQLite file lives in it, so the desktop store code runs unchanged.
#include <string>

namespace engine::web {

class WebStorage {
public:
    // Mounts `dir` on IndexedDB and starts loading what a previous visit stored there.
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
};

}  // namespace engine::web

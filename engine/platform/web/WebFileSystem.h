#pragma once
// The browser's writable folder: a folder of Emscripten's in-memory file system kept in IndexedDB.
//
// mountPersistent makes the folder, fills it from IndexedDB (asynchronously: the callback runs once it
// is there) and from then on writes every change back on its own: any write, truncation, rename or
// removal below the folder schedules one copy to IndexedDB after the current frame, so the writes of
// one frame go in one transaction, and a change made while a copy runs is copied right after it.
// Hiding or leaving the page copies at once. Plain POSIX and FileUtils calls are all the game needs.
// Without IndexedDB (a private window that refuses it, a file:// page) the folder still works and
// keeps its files until the page goes; the callback says so.

#include <functional>
#include <string>

namespace e2d {

class WebFileSystem {
  public:
    // ok is false when IndexedDB could not be read; `error` says why. Call once per folder.
    using Ready = std::function<void(bool ok, const std::string& error)>;
    static void mountPersistent(const std::string& folder, Ready ready);

    // Whether every change made so far has reached IndexedDB (or nothing is mounted).
    static bool isFlushed();
    // Starts a copy now if there is anything to copy (the game does not need to call it).
    static void flush();
};

}  // namespace e2d

/*
 * Passes mount, flush and flushed-state requests to the page's storage script, and keeps the mount
 * callback in one static slot until the script reports back through e2dWebFileSystemReady.
 */
#include "engine/platform/web/WebFileSystem.h"

#include <emscripten.h>

#include <utility>

#include "engine/base/Log.h"

// js/storage.js
extern "C" {
void e2d_storage_mount(const char* folder);
int e2d_storage_flushed();
void e2d_storage_flush();
}

namespace {
e2d::WebFileSystem::Ready& pendingReady() {
    static e2d::WebFileSystem::Ready ready;
    return ready;
}
}  // namespace

// Called by storage.js once IndexedDB has filled the folder, or failed to.
extern "C" EMSCRIPTEN_KEEPALIVE void e2dWebFileSystemReady(int ok, const char* error) {
    // The slot is emptied before the callback runs, so a callback that mounts another folder can
    // store its own without having it wiped afterwards.
    e2d::WebFileSystem::Ready ready = std::move(pendingReady());
    pendingReady() = nullptr;
    if (!ok)
        e2d::logWarning("storage: IndexedDB cannot be used (%s); nothing is kept after the page goes", error);
    if (ready) ready(ok != 0, error ? error : "");
}

namespace e2d {

void WebFileSystem::mountPersistent(const std::string& folder, Ready ready) {
    pendingReady() = std::move(ready);
    e2d_storage_mount(folder.c_str());
}

bool WebFileSystem::isFlushed() {
    return e2d_storage_flushed() != 0;
}

void WebFileSystem::flush() {
    e2d_storage_flush();
}

}  // namespace e2d

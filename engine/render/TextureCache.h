#pragma once
// Textures by file, loaded once and shared.
//
// Keys are full paths (names are resolved through FileUtils::fullPathForFilename), so one file is one
// texture whichever relative name reached it. Asynchronous loads read and decode on one loader queue
// (a thread of its own, or idle time in the browser); the GL upload and the callback run on the main thread
// in processAsyncCompletions(), which the frame loop calls once per frame. The callback always runs from
// there, never inside addImageAsync, and gets nullptr when the file cannot be loaded. A missing or damaged
// image gives nullptr and one log line. Main thread only except for the loader's own work.

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/WorkQueue.h"
#include "engine/render/Types.h"

namespace e2d {

class Image;
class Texture2D;

class TextureCache {
  public:
    using Callback = std::function<void(Texture2D*)>;

    static TextureCache* getInstance();
    // The instance if one exists, without creating it.
    static TextureCache* peekInstance();
    // Stops the loader thread and drops every texture (before the GL context goes).
    static void destroyInstance();

    // The cached texture, or a new one from the file; nullptr when it cannot be loaded.
    Texture2D* addImage(const std::string& path);
    // Caches a texture made from the image under `key` (or returns the one already there).
    Texture2D* addImage(Image* image, const std::string& key);
    void addImageAsync(const std::string& path, Callback callback);
    // Drops the callbacks still waiting for that file (the load itself finishes and is cached).
    void unbindImageAsync(const std::string& path);
    void unbindAllImageAsync();
    // Uploads what the loader finished and runs the callbacks; returns how many loads it completed.
    int processAsyncCompletions();
    // With a fixed time step the picture must not depend on how fast the machine decodes: then every
    // load asked for completes on the next frame, the frame waiting for the loader if need be.
    void setCompleteLoadsNextFrame(bool wait) { _completeNextFrame = wait; }
    // Loads queued or decoded but not yet completed on the main thread.
    size_t getPendingAsyncCount() const;

    Texture2D* getTextureForKey(const std::string& key) const;
    std::string getKeyForTexture(const Texture2D* texture) const;
    bool removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    void removeAllTextures();
    // Drops textures that only the cache still holds (reference count 1).
    void removeUnusedTextures();
    size_t getTextureCount() const { return _textures.size(); }
    // Count and memory of the cached textures, for the log.
    std::string getCachedTextureInfo() const;

  private:
    TextureCache() = default;
    ~TextureCache();
    std::string keyFor(const std::string& path) const;

    struct Request {
        std::string key;  // full path
        std::vector<Callback> callbacks;
        Image* image = nullptr;  // set by the loader; one reference
        bool done = false;
    };

    std::unordered_map<std::string, Texture2D*> _textures;  // each retained once

    // Shared with the loader under _mutex.
    mutable std::mutex _mutex;
    std::deque<std::shared_ptr<Request>> _loaded;
    WorkQueue _loader{"texture loader"};
    // Main thread only: every request not yet completed, by key.
    std::unordered_map<std::string, std::shared_ptr<Request>> _pending;
    bool _completeNextFrame = false;
};

}  // namespace e2d

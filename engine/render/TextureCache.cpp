/*
 * Keeps one shared texture per resolved file name and fills the table either at once or through a
 * loader queue. Both ways decode an Image and finish in addImage(Image*, key), which uploads it
 * and stores the result. An asynchronous request waits in _pending from the call until its
 * completion, and passes through _loaded once its decoding has ended. Only _loaded and the results
 * inside its requests cross threads, under _mutex; the texture table and _pending are used without
 * a lock and belong to the main thread.
 */
#include "engine/render/TextureCache.h"

#include <filesystem>
#include <system_error>

#include <algorithm>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

namespace e2d {

namespace {
TextureCache* g_instance = nullptr;
}

TextureCache* TextureCache::getInstance() {
    if (!g_instance) g_instance = new TextureCache();
    return g_instance;
}

TextureCache* TextureCache::peekInstance() {
    return g_instance;
}

// Clearing the pointer lets a later getInstance start with a fresh cache.
void TextureCache::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

TextureCache::~TextureCache() {
    // The loader has to stop first: its jobs hold a pointer to this cache and append to _loaded,
    // which is walked here without the lock. Images decoded but never uploaded still own a
    // reference and are released; their callbacks do not run.
    _loader.stop();
    for (auto& r : _loaded)
        if (r->image) r->image->release();
    removeAllTextures();
}

std::string TextureCache::keyFor(const std::string& path) const {
    if (path.empty()) return path;
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    // An unresolved name serves as its own key, so the later attempt to open it fails and reports
    // that name.
    if (full.empty()) return path;
    // "skins/../planet.png" and "planet.png" are one file and must be one texture. Only paths with
    // dot segments pay for the look-up, which follows links as opening the file would.
    if (full.find("/./") != std::string::npos || full.find("/../") != std::string::npos) {
        std::error_code error;
        std::filesystem::path real = std::filesystem::weakly_canonical(full, error);
        if (!error) return real.string();
    }
    return full;
}

Texture2D* TextureCache::addImage(const std::string& path) {
    std::string key = keyFor(path);
    if (key.empty()) {
        logError("TextureCache: empty image path");
        return nullptr;
    }
    auto it = _textures.find(key);
    if (it != _textures.end()) return it->second;
    Image image;
    if (!image.initWithImageFile(key)) return nullptr;  // Image logged why
    return addImage(&image, key);
}

// An existing entry wins over the image passed in, which is then ignored, even when it is null.
// The returned pointer is borrowed from the cache, so a caller that keeps it must retain it.
Texture2D* TextureCache::addImage(Image* image, const std::string& key) {
    if (!key.empty()) {
        auto it = _textures.find(key);
        if (it != _textures.end()) return it->second;
    }
    if (!image || image->isEmpty()) return nullptr;
    auto* texture = new Texture2D();
    if (!texture->initWithImage(image)) {
        logError("TextureCache: cannot upload \"%s\"", key.c_str());
        texture->release();
        return nullptr;
    }
    texture->setPath(key);
    if (key.empty()) {
        // Nothing can look it up, so the caller takes the only reference.
        texture->autorelease();
        return texture;
    }
    // The reference from new becomes the cache's own, which is why there is no retain here and one
    // release on removal.
    _textures[key] = texture;
    return texture;
}

void TextureCache::addImageAsync(const std::string& path, Callback callback) {
    std::string key = keyFor(path);
    auto pending = _pending.find(key);
    // A second request for a file still under way only adds its callback, so the file is decoded
    // once and all callbacks get the same texture.
    if (pending != _pending.end()) {
        if (callback) pending->second->callbacks.push_back(std::move(callback));
        return;
    }
    auto request = std::make_shared<Request>();
    request->key = key;
    if (callback) request->callbacks.push_back(std::move(callback));
    _pending[key] = request;
    if (_textures.count(key)) {
        // Already here: completes on the next frame like any other load.
        std::lock_guard<std::mutex> lock(_mutex);
        request->done = true;
        _loaded.push_back(request);
        return;
    }
    // The job shares ownership of the request, and decoding runs outside the lock so that the main
    // thread is not held up. A failed decode is still queued, with a null image, so that its
    // callbacks get nullptr and _pending is cleared.
    _loader.post([this, request] {
        auto* image = new Image();
        if (!image->initWithImageFile(request->key)) {
            image->release();
            image = nullptr;
        }
        std::lock_guard<std::mutex> done(_mutex);
        request->image = image;
        request->done = true;
        _loaded.push_back(request);
    });
}

int TextureCache::processAsyncCompletions() {
    // Every load not yet completed is in _pending, so with none there is nothing to take; returning
    // here keeps the frame loop from allocating a deque every frame.
    if (_pending.empty()) return 0;
    std::deque<std::shared_ptr<Request>> finished;
    // Every pending request is queued, being decoded or in _loaded; all are in _loaded once the
    // loader has caught up.
    if (_completeNextFrame) _loader.finish();
    {
        // Taken only after finish() has returned, because the loader's jobs need this lock to
        // deliver. Swapping the queue out lets callbacks run unlocked; one that calls
        // addImageAsync for a cached file would otherwise deadlock.
        std::lock_guard<std::mutex> lock(_mutex);
        finished.swap(_loaded);
    }
    int count = 0;
    for (auto& request : finished) {
        Texture2D* texture = nullptr;
        // A direct addImage may have cached the same file while it was being decoded. That texture
        // is used and the decoded image dropped.
        auto it = _textures.find(request->key);
        if (it != _textures.end()) {
            texture = it->second;
        } else if (request->image) {
            texture = addImage(request->image, request->key);
        }
        if (request->image) {
            request->image->release();
            request->image = nullptr;
        }
        // Erased before the callbacks run, so one that asks for the same file again gets a new
        // request instead of growing the list being walked.
        _pending.erase(request->key);
        ++count;
        // A callback may start new loads or remove textures; it sees the cache as it stands.
        for (auto& cb : request->callbacks)
            if (cb) cb(texture);
    }
    return count;
}

size_t TextureCache::getPendingAsyncCount() const {
    return _pending.size();
}

void TextureCache::unbindImageAsync(const std::string& path) {
    auto it = _pending.find(keyFor(path));
    // The request stays in _pending, so a later addImageAsync for the file can still attach a
    // callback to it.
    if (it != _pending.end()) it->second->callbacks.clear();
}

void TextureCache::unbindAllImageAsync() {
    for (auto& [key, request] : _pending)
        request->callbacks.clear();
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    // The key as given comes first: it finds textures cached under a made-up key and spares the
    // file look-up for full paths.
    auto it = _textures.find(key);
    if (it == _textures.end()) it = _textures.find(keyFor(key));
    return it == _textures.end() ? nullptr : it->second;
}

std::string TextureCache::getKeyForTexture(const Texture2D* texture) const {
    for (const auto& [key, t] : _textures)
        if (t == texture) return key;
    return {};
}

// Gives up the cache's reference only. A texture retained elsewhere lives on, but the next
// addImage for its file loads a second one.
bool TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = _textures.begin(); it != _textures.end(); ++it) {
        if (it->second == texture) {
            it->second->release();
            _textures.erase(it);
            return true;
        }
    }
    return false;
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto it = _textures.find(key);
    if (it == _textures.end()) it = _textures.find(keyFor(key));
    if (it == _textures.end()) return;
    it->second->release();
    _textures.erase(it);
}

void TextureCache::removeAllTextures() {
    for (auto& [key, t] : _textures)
        t->release();
    _textures.clear();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            // erase returns the next entry, since the erased iterator may not be advanced.
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

std::string TextureCache::getCachedTextureInfo() const {
    size_t bytes = 0;
    for (const auto& [key, t] : _textures)
        bytes += t->getMemoryBytes();
    // Two 1024x1024 textures at 4 bytes a pixel give "2 textures, 8.0 MB".
    return stringFormat("%zu textures, %.1f MB", _textures.size(), double(bytes) / (1024.0 * 1024.0));
}

}  // namespace e2d

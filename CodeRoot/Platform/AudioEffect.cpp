/*
 * Keeps sound effects in a cache by name and plays them through the host player that was installed
 * when each effect was made. A lookup resolves the file, has the host create the sound and stores
 * the object; playing and looping then go by the id the host gave. A copy uses the same id and
 * holds a reference to its source, so the sound outlives the copy.
 */
#include "Platform/AudioEffect.h"

#include <map>

#include "Platform/AudioHostServices.h"
#include "Storage/GameIOTools.h"
#include "engine/base/Log.h"

namespace {
// Effect name -> effect; the cache holds one reference per entry. Never destroyed: the effects stay
// for the process, and staying reachable from here is what tells the leak checker so.
std::map<std::string, AudioEffect*>& effectCache() {
    static auto* cache = new std::map<std::string, AudioEffect*>();
    return *cache;
}
}  // namespace

AudioEffect* AudioEffect::getEffectByName(const std::string& name) {
    if (name.empty()) return nullptr;
    auto& cache = effectCache();
    auto it = cache.find(name);
    // A hit returns before any file lookup, so an entry made while its file was absent stays as it
    // is until it is dropped from the cache.
    if (it != cache.end()) return it->second;
    std::string path = getPreloadPath("Audio/Effect/" + name);
    if (path.empty()) e2d::logWarning("AudioEffect: no sound file for \"%s\" (Audio/Effect/)", name.c_str());
    AudioEffect* effect = create(path);
    // This reference belongs to the cache; the one from create is already handed to autorelease.
    effect->retain();
    cache.emplace(name, effect);
    return effect;
}

AudioEffect* AudioEffect::create(const std::string& path) {
    auto* effect = new AudioEffectAndroid();
    effect->init(path);
    effect->autorelease();
    return effect;
}

void AudioEffect::removeEffect(const std::string& name) {
    auto& cache = effectCache();
    auto it = cache.find(name);
    if (it == cache.end()) return;
    AudioEffect* effect = it->second;
    cache.erase(it);
    effect->release();
}

void AudioEffect::clearUnusedEffects() {
    auto& cache = effectCache();
    for (auto it = cache.begin(); it != cache.end();) {
        // A count of 1 is the cache's own reference. A source with a live copy counts at least 2
        // and stays until a later call finds the copy gone.
        if (it->second->getReferenceCount() == 1) {
            AudioEffect* effect = it->second;
            it = cache.erase(it);
            effect->release();
        } else {
            ++it;
        }
    }
}

void AudioEffect::clearEffects() {
    auto& cache = effectCache();
    // The entries move to a local map first, so the loop does not walk the shared cache while
    // destructors run.
    auto entries = std::move(cache);
    cache.clear();
    for (auto& [name, effect] : entries)
        effect->release();
}

size_t AudioEffect::cachedEffectCount() {
    return effectCache().size();
}

std::string AudioEffect::getPreloadPath(const std::string& pathWithoutExtension) {
    // The order decides which file wins: with both a .mp3 and a .ogg present, the .mp3 is used.
    static const char* const kExtensions[] = {".mp3", ".m4a", ".wav", ".ogg"};
    for (const char* extension : kExtensions) {
        std::string path = GameIOTools::getInstance()->getCorrectFilePath(pathWithoutExtension + extension);
        if (!path.empty()) return path;
    }
    return {};
}

void AudioEffect::setGlobalVolume(float volume) {
    if (auto host = AudioHostServices::effect()) host->setGlobalVolume(volume);
}

void AudioEffect::pauseAllEffects() {
    if (auto host = AudioHostServices::effect()) host->pauseAllEffect();
}

void AudioEffect::resumeAllEffects() {
    if (auto host = AudioHostServices::effect()) host->resumeAllEffect();
}

AudioEffect::~AudioEffect() {
    // Runs after the derived destructor, which still needs the target to tell a copy from a
    // source.
    if (_copyTarget) _copyTarget->release();
}

void AudioEffect::setCopyTarget(AudioEffect* source) {
    // Retaining before releasing keeps the object alive when the new source is the one already
    // held.
    if (source) source->retain();
    if (_copyTarget) _copyTarget->release();
    _copyTarget = source;
}

AudioEffect* AudioEffect::copyEffect() {
    return nullptr;
}

void AudioEffect::playEffect() {}
void AudioEffect::loopEffect() {}
void AudioEffect::stopEffect() {}

// ---- AudioEffectAndroid ----

bool AudioEffectAndroid::init(const std::string& path) {
    _host = AudioHostServices::effect();
    if (_host) _effectId = _host->createEffect(path);
    return true;
}

bool AudioEffectAndroid::initCopy(AudioEffectAndroid* source) {
    _host = source->_host;
    _effectId = source->_effectId;
    setCopyTarget(source);
    return true;
}

AudioEffectAndroid::~AudioEffectAndroid() {
    // A loop nobody can stop any more would play for the rest of the process.
    stopEffect();
    // Copies share the source's sound; only the source may free it.
    if (_host && !getCopyTarget() && _effectId >= 0) _host->removeEffect(_effectId);
}

AudioEffect* AudioEffectAndroid::copyEffect() {
    auto* copy = new AudioEffectAndroid();
    copy->initCopy(this);
    copy->autorelease();
    return copy;
}

void AudioEffectAndroid::playEffect() {
    if (_host) _host->playEffect(_effectId, 0);
}

void AudioEffectAndroid::loopEffect() {
    // Only one stream id is kept, so a running loop must be stopped before its id is overwritten.
    stopEffect();
    if (_host) _loopStreamId = _host->playEffect(_effectId, -1);
}

void AudioEffectAndroid::stopEffect() {
    // Both -1 (no loop) and 0 (the host played nothing) fail this test, so the host is only asked
    // to stop a real stream.
    if (_host && _loopStreamId > 0) _host->stopEffect(_loopStreamId);
    _loopStreamId = -1;
}

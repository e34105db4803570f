/*
 * Keeps one current music track in a global that owns a reference, and passes playback calls on to
 * a player made by the host. Replacing the track first gives up the old one, then creates and
 * retains the new one.
 */
#include "Platform/AudioMusic.h"

#include "Platform/AudioEffect.h"
#include "Platform/AudioHostServices.h"
#include "engine/base/Log.h"

namespace {
AudioMusic* g_current = nullptr;
}  // namespace

AudioMusic* AudioMusic::rebuildInstance(const std::string& name) {
    destroyInstance();
    g_current = create(name);
    g_current->retain();
    return g_current;
}

AudioMusic* AudioMusic::getInstance() {
    return g_current;
}

void AudioMusic::destroyInstance() {
    AudioMusic* old = g_current;
    // The global is emptied before the release, so code run by the destructor finds no current
    // track instead of a dying one.
    g_current = nullptr;
    if (old) old->release();
}

AudioMusic* AudioMusic::create(const std::string& name) {
    std::string path = AudioEffect::getPreloadPath("Audio/Music/" + name);
    if (path.empty()) e2d::logWarning("AudioMusic: no music file for \"%s\" (Audio/Music/)", name.c_str());
    return createByPath(path);
}

AudioMusic* AudioMusic::createByPath(const std::string& path) {
    auto* music = new AudioMusicAndroid();
    music->init(path);
    music->autorelease();
    return music;
}

void AudioMusic::setGlobalVolume(float volume) {
    if (auto host = AudioHostServices::music()) host->setGlobalVolume(volume);
}

void AudioMusic::pauseAllMusic() {
    if (auto host = AudioHostServices::music()) host->pauseAllMusic();
}

void AudioMusic::resumeAllMusic() {
    if (auto host = AudioHostServices::music()) host->resumeAllMusic();
}

void AudioMusic::playMusic(bool) {}
void AudioMusic::stopMusic() {}
void AudioMusic::pauseMusic() {}
void AudioMusic::resumeMusic() {}

// ---- AudioMusicAndroid ----

bool AudioMusicAndroid::init(const std::string& path) {
    _host = AudioHostServices::music();
    // Without a host, or when the host makes none, the player stays null and each playback call
    // below does nothing.
    if (_host) _player = _host->createMusic(path);
    return true;
}

AudioMusicAndroid::~AudioMusicAndroid() {
    // The player goes back to the host that made it, which is kept here even if another has been
    // installed since.
    if (_host && _player) _host->removeMusic(_player);
}

void AudioMusicAndroid::playMusic(bool loop) {
    if (_player) _player->play(loop);
}

void AudioMusicAndroid::stopMusic() {
    if (_player) _player->stop();
}

void AudioMusicAndroid::pauseMusic() {
    if (_player) _player->pause();
}

void AudioMusicAndroid::resumeMusic() {
    if (_player) _player->resume();
}

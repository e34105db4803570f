/*
 * Connects the game's effect and music slots to the engine's Web Audio output. Effects are passed
 * straight through by id. Music players each hold an open stream and share one record of who owns
 * the single music channel; play() takes the channel over, and pausing or stopping works only for
 * the owner. installWebAudio() has to succeed before either slot is filled.
 */
#include "web/audio/WebAudioHost.h"

#include "Platform/AudioHostServices.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/platform/web/WebAudio.h"

using e2d::WebAudio;

// Every failure, including an id of 0 or less from the decoder, becomes -1, which playEffect()
// turns into stream 0 without calling the output.
int WebAudioEffect::createEffect(const std::string& path) {
    if (path.empty()) return -1;  // the game has already said which sound has no file
    e2d::Bytes data = e2d::FileUtils::getInstance()->getDataFromFile(path);
    if (data.empty()) {
        e2d::logWarning("audio: cannot read the sound %s", path.c_str());
        return -1;
    }
    std::string error;
    int id = WebAudio::createSound(data, error);
    if (id <= 0) {
        e2d::logWarning("audio: cannot decode the sound %s (%s)", path.c_str(), error.c_str());
        return -1;
    }
    return id;
}

int WebAudioEffect::playEffect(int effectId, int loop) {
    // Only a negative loop count repeats; 0 and positive counts both play the sound once.
    return effectId > 0 ? WebAudio::play(effectId, loop < 0) : 0;
}

void WebAudioEffect::stopEffect(int streamId) {
    WebAudio::stop(streamId);
}

void WebAudioEffect::removeEffect(int effectId) {
    WebAudio::removeSound(effectId);
}

void WebAudioEffect::setGlobalVolume(float volume) {
    WebAudio::setVolume(WebAudio::Bus::EFFECTS, volume);
}

void WebAudioEffect::pauseAllEffect() {
    WebAudio::pauseEffects(true);
}

void WebAudioEffect::resumeAllEffect() {
    WebAudio::pauseEffects(false);
}

// Which player owns the one music channel, and whether a pause of all music is in force.
struct WebAudioMusic::Shared {
    // Used only to compare identity, never dereferenced. A player clears it in stop(), which
    // release() and so the destructor call, so it does not outlive its player.
    const void* owner = nullptr;
    bool pausedByAll = false;
    int ownerStream = 0;
};

class WebAudioMusic::WebPlayer : public AudioHostMusic::Player {
  public:
    WebPlayer(std::shared_ptr<Shared> shared, int stream) : _shared(std::move(shared)), _stream(stream) {}
    ~WebPlayer() override { release(); }

    // Takes the channel over. If A owns it with stream 3 and B plays stream 5, stream 3 is stopped
    // and the record becomes B and 5; a later pause() or stop() on A then does nothing.
    void play(bool loop) override {
        if (!_stream) return;
        if (_shared->owner && _shared->owner != this) WebAudio::stopStream(_shared->ownerStream);
        WebAudio::playStream(_stream, loop);
        _shared->owner = this;
        _shared->ownerStream = _stream;
        // Music started during a pause of all is not part of that pause, so resumeAllMusic() must
        // leave it alone.
        _shared->pausedByAll = false;
    }
    void stop() override {
        if (!owns()) return;
        WebAudio::stopStream(_stream);
        _shared->owner = nullptr;
        _shared->ownerStream = 0;
    }
    void pause() override {
        if (owns()) WebAudio::pauseStream(_stream);
    }
    void resume() override {
        if (owns()) WebAudio::resumeStream(_stream);
    }
    // Runs from removeMusic() and again from the destructor; the zeroed stream makes the second
    // call do nothing and keeps a removed player from playing. stop() has to come first, as owns()
    // is false once the stream is 0.
    void release() {
        if (!_stream) return;
        stop();
        WebAudio::closeStream(_stream);
        _stream = 0;
    }

  private:
    bool owns() const { return _stream && _shared->owner == this; }

    std::shared_ptr<Shared> _shared;
    int _stream;
};

WebAudioMusic::WebAudioMusic() : _shared(std::make_shared<Shared>()) {}

std::shared_ptr<AudioHostMusic::Player> WebAudioMusic::createMusic(const std::string& path) {
    if (path.empty()) return nullptr;
    e2d::Bytes data = e2d::FileUtils::getInstance()->getDataFromFile(path);
    if (data.empty()) {
        e2d::logWarning("audio: cannot read the music %s", path.c_str());
        return nullptr;
    }
    std::string error;
    int stream = WebAudio::openStream(std::move(data), error);
    if (stream <= 0) {
        e2d::logWarning("audio: cannot decode the music %s (%s)", path.c_str(), error.c_str());
        return nullptr;
    }
    // The player shares the channel record, so it can still be released after the WebAudioMusic
    // that made it is gone.
    return std::make_shared<WebPlayer>(_shared, stream);
}

void WebAudioMusic::removeMusic(const std::shared_ptr<Player>& player) {
    // A null player, or one of another kind, fails the cast and is ignored.
    if (auto* web = dynamic_cast<WebPlayer*>(player.get())) web->release();
}

void WebAudioMusic::setGlobalVolume(float volume) {
    WebAudio::setVolume(WebAudio::Bus::MUSIC, volume);
}

void WebAudioMusic::pauseAllMusic() {
    // The flag is set only if the stream was playing, and never cleared here, so a second call
    // keeps what the first recorded.
    if (_shared->owner && WebAudio::isStreamPlaying(_shared->ownerStream)) {
        WebAudio::pauseStream(_shared->ownerStream);
        _shared->pausedByAll = true;
    }
}

void WebAudioMusic::resumeAllMusic() {
    // Only what the pause of all stopped: a player paused on its own stays paused.
    if (_shared->pausedByAll && _shared->owner) WebAudio::resumeStream(_shared->ownerStream);
    _shared->pausedByAll = false;
}

bool installWebAudio() {
    // Returns before touching the slots, so a failed init installs neither player.
    if (!WebAudio::init()) return false;
    AudioHostServices::installEffect(std::make_shared<WebAudioEffect>());
    AudioHostServices::installMusic(std::make_shared<WebAudioMusic>());
    return true;
}

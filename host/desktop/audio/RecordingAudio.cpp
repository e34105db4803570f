/*
 * Stands in for real players by writing each call down as a line of text, in call order, without
 * making a sound. Effects and music keep separate lists, and the music players write into the list
 * of the object that made them.
 */
#include "desktop/audio/RecordingAudio.h"

#include <algorithm>

#include "engine/base/Log.h"

int RecordingAudioEffect::createEffect(const std::string& path) {
    // Numbers count up and are not given out again after a removal, so an id in the list names one
    // effect.
    int id = _nextEffect++;
    _live.push_back(id);
    _calls.push_back("createEffect " + path + " -> " + std::to_string(id));
    return id;
}

int RecordingAudioEffect::playEffect(int effectId, int loop) {
    // Every play gets a new stream number; the effect id is recorded as given, without checking
    // that it is live.
    int stream = _nextStream++;
    _calls.push_back(e2d::stringFormat("playEffect %d %d -> %d", effectId, loop, stream));
    return stream;
}

void RecordingAudioEffect::stopEffect(int streamId) {
    _calls.push_back(e2d::stringFormat("stopEffect %d", streamId));
}

void RecordingAudioEffect::removeEffect(int effectId) {
    // An unknown id leaves the live list as it was, but the call is still recorded.
    _live.erase(std::remove(_live.begin(), _live.end(), effectId), _live.end());
    _calls.push_back(e2d::stringFormat("removeEffect %d", effectId));
}

void RecordingAudioEffect::setGlobalVolume(float volume) {
    // Two decimals: 0.456 is recorded as 0.46.
    _calls.push_back(e2d::stringFormat("setGlobalVolume %.2f", volume));
}

void RecordingAudioEffect::pauseAllEffect() {
    _calls.push_back("pauseAllEffect");
}

void RecordingAudioEffect::resumeAllEffect() {
    _calls.push_back("resumeAllEffect");
}

class RecordingAudioMusic::RecordingPlayer : public AudioHostMusic::Player {
  public:
    // Shares ownership of the list, so a player that outlives its maker can still write to it.
    RecordingPlayer(std::shared_ptr<std::vector<std::string>> log, std::string name)
        : _log(std::move(log)), _name(std::move(name)) {}
    void play(bool loop) override { _log->push_back("play " + _name + (loop ? " loop" : " once")); }
    void stop() override { _log->push_back("stop " + _name); }
    void pause() override { _log->push_back("pause " + _name); }
    void resume() override { _log->push_back("resume " + _name); }
    const std::string& name() const { return _name; }

  private:
    std::shared_ptr<std::vector<std::string>> _log;
    std::string _name;
};

std::shared_ptr<AudioHostMusic::Player> RecordingAudioMusic::createMusic(const std::string& path) {
    // Two players made from the same path get different names, which keeps their later lines
    // apart.
    std::string name = e2d::stringFormat("#%d", _nextPlayer++);
    _log->push_back("createMusic " + path + " -> " + name);
    return std::make_shared<RecordingPlayer>(_log, name);
}

void RecordingAudioMusic::removeMusic(const std::shared_ptr<Player>& player) {
    // A null player or one of another type gives null here and is recorded as "?".
    auto* recorded = dynamic_cast<RecordingPlayer*>(player.get());
    _log->push_back("removeMusic " + (recorded ? recorded->name() : std::string("?")));
}

void RecordingAudioMusic::setGlobalVolume(float volume) {
    _log->push_back(e2d::stringFormat("setGlobalVolume %.2f", volume));
}

void RecordingAudioMusic::pauseAllMusic() {
    _log->push_back("pauseAllMusic");
}

void RecordingAudioMusic::resumeAllMusic() {
    _log->push_back("resumeAllMusic");
}

#pragma once
// Audio players that play nothing and write down every call, for the headless runner and tests.
//
// Calls are kept as readable lines ("createEffect Audio/Effect/x.wav -> 1", "playEffect 1 -1 -> 2",
// "play #1 loop"). Effect and stream ids count up from 1, so a run's lines are repeatable.

#include <memory>
#include <string>
#include <vector>

#include "Platform/AudioHostEffect.h"
#include "Platform/AudioHostMusic.h"

class RecordingAudioEffect : public AudioHostEffect {
  public:
    int createEffect(const std::string& path) override;
    int playEffect(int effectId, int loop) override;
    void stopEffect(int streamId) override;
    void removeEffect(int effectId) override;
    void setGlobalVolume(float volume) override;
    void pauseAllEffect() override;
    void resumeAllEffect() override;

    const std::vector<std::string>& calls() const { return _calls; }
    void clearCalls() { _calls.clear(); }
    // Ids created and not yet removed.
    size_t liveEffects() const { return _live.size(); }

  private:
    std::vector<std::string> _calls;
    std::vector<int> _live;
    int _nextEffect = 1;
    int _nextStream = 1;
};

class RecordingAudioMusic : public AudioHostMusic {
  public:
    std::shared_ptr<Player> createMusic(const std::string& path) override;
    void removeMusic(const std::shared_ptr<Player>& player) override;
    void setGlobalVolume(float volume) override;
    void pauseAllMusic() override;
    void resumeAllMusic() override;

    const std::vector<std::string>& calls() const { return *_log; }
    void clearCalls() { _log->clear(); }

  private:
    class RecordingPlayer;
    // Shared with the players, which may outlive this recorder.
    std::shared_ptr<std::vector<std::string>> _log = std::make_shared<std::vector<std::string>>();
    int _nextPlayer = 1;
};

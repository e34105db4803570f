#pragma once
// The browser host's audio players over the engine's Web Audio output, with the desktop players'
// behaviour: every play of an effect gets its own stream id, and one music plays at a time (starting
// a player stops any other). Files are read through the engine's file lookup; a file that is missing
// or does not decode gives "no sound" and one log line. Main thread only.

#include <memory>
#include <string>

#include "Platform/AudioHostEffect.h"
#include "Platform/AudioHostMusic.h"

class WebAudioEffect : public AudioHostEffect {
  public:
    int createEffect(const std::string& path) override;
    int playEffect(int effectId, int loop) override;
    void stopEffect(int streamId) override;
    void removeEffect(int effectId) override;
    void setGlobalVolume(float volume) override;
    void pauseAllEffect() override;
    void resumeAllEffect() override;
};

class WebAudioMusic : public AudioHostMusic {
  public:
    WebAudioMusic();
    std::shared_ptr<Player> createMusic(const std::string& path) override;
    void removeMusic(const std::shared_ptr<Player>& player) override;
    void setGlobalVolume(float volume) override;
    void pauseAllMusic() override;
    void resumeAllMusic() override;

  private:
    struct Shared;
    class WebPlayer;
    std::shared_ptr<Shared> _shared;
};

// Installs both players, or leaves the slots empty (a silent game) when the browser has no Web Audio.
bool installWebAudio();

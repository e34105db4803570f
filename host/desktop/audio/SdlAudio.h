#pragma once
// The desktop host's audio players over SDL2_mixer.
//
// Effects are decoded whole when created and mixed on 32 channels; every play gets a fresh stream
// id, so stopping an old stream never stops a newer sound that reuses its channel. Music streams
// from memory; SDL2_mixer has one music channel, so starting one player stops any other. Files are
// read through the engine's file lookup. A file that is missing or does not decode gives "no sound"
// and one log line. Main thread only.

#include <memory>
#include <string>

#include "Platform/AudioHostEffect.h"
#include "Platform/AudioHostMusic.h"

class SdlAudioDevice;

class SdlAudioEffect : public AudioHostEffect {
  public:
    // Nullptr (and one log line) when no audio device can be opened.
    static std::shared_ptr<SdlAudioEffect> create();
    ~SdlAudioEffect() override;

    int createEffect(const std::string& path) override;
    int playEffect(int effectId, int loop) override;
    void stopEffect(int streamId) override;
    void removeEffect(int effectId) override;
    void setGlobalVolume(float volume) override;
    void pauseAllEffect() override;
    void resumeAllEffect() override;

    // Whether a play of that stream is still sounding (tests, gallery).
    bool isStreamPlaying(int streamId) const;

  private:
    struct State;
    explicit SdlAudioEffect(std::shared_ptr<SdlAudioDevice> device);
    std::shared_ptr<SdlAudioDevice> _device;
    std::unique_ptr<State> _state;
};

class SdlAudioMusic : public AudioHostMusic {
  public:
    static std::shared_ptr<SdlAudioMusic> create();
    ~SdlAudioMusic() override;

    std::shared_ptr<Player> createMusic(const std::string& path) override;
    void removeMusic(const std::shared_ptr<Player>& player) override;
    void setGlobalVolume(float volume) override;
    void pauseAllMusic() override;
    void resumeAllMusic() override;

  private:
    struct Shared;
    class SdlPlayer;
    explicit SdlAudioMusic(std::shared_ptr<SdlAudioDevice> device);
    std::shared_ptr<SdlAudioDevice> _device;
    std::shared_ptr<Shared> _shared;
};

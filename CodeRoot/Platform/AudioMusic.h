#pragma once
// Background music: one current track for the whole game, played by the host's music player.
//
// rebuildInstance(name) replaces the current track with "Audio/Music/<name>" (.mp3, .m4a, .wav,
// .ogg, a data-root copy first); the old one is released, which frees its player. Without a file or
// without a host music player the object exists and stays silent. Main thread only.

#include <memory>
#include <string>

#include "Platform/AudioHostMusic.h"
#include "engine/base/Ref.h"

class AudioMusic : public e2d::Ref {
  public:
    // Releases the current track, makes the named one current (retained) and returns it.
    static AudioMusic* rebuildInstance(const std::string& name);
    // The current track, or nullptr.
    static AudioMusic* getInstance();
    // Releases the current track, leaving none.
    static void destroyInstance();

    // Autoreleased music objects for a track name or a resolved file path.
    static AudioMusic* create(const std::string& name);
    static AudioMusic* createByPath(const std::string& path);

    static void setGlobalVolume(float volume);
    static void pauseAllMusic();
    static void resumeAllMusic();

    virtual void playMusic(bool loop);
    virtual void stopMusic();
    virtual void pauseMusic();
    virtual void resumeMusic();

  protected:
    AudioMusic() = default;
};

// The music object over the host's music player.
class AudioMusicAndroid : public AudioMusic {
  public:
    ~AudioMusicAndroid() override;

    void playMusic(bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;

    bool hasPlayer() const { return _player != nullptr; }

  private:
    friend class AudioMusic;
    AudioMusicAndroid() = default;
    bool init(const std::string& path);

    std::shared_ptr<AudioHostMusic> _host;
    std::shared_ptr<AudioHostMusic::Player> _player;
};

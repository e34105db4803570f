#pragma once
// What the game asks of the host's music player: the host class tool/trelix/audio/AudioMusic. Its
// static methods are the members of AudioHostMusic; an instance of the host class is an
// AudioHostMusic::Player, made by createMusic and freed by removeMusic. Main thread only.

#include <memory>
#include <string>

class AudioHostMusic {
  public:
    // One music player bound to one file.
    class Player {
      public:
        virtual ~Player() = default;
        // Loops when true; starting a player stops the music of any other.
        virtual void play(bool loop) = 0;
        virtual void stop() = 0;
        virtual void pause() = 0;
        virtual void resume() = 0;
    };

    virtual ~AudioHostMusic() = default;

    // A player for the file, or none when the host cannot make one.
    virtual std::shared_ptr<Player> createMusic(const std::string& path) = 0;
    // Stops and frees the player; it does nothing afterwards.
    virtual void removeMusic(const std::shared_ptr<Player>& player) = 0;
    // 0.0 (silent) to 1.0, for all music.
    virtual void setGlobalVolume(float volume) = 0;
    virtual void pauseAllMusic() = 0;
    virtual void resumeAllMusic() = 0;
};

#pragma once
// What the game asks of the host's effect player: the host class tool/trelix/audio/AudioEffect,
// method for method. Sounds are created from a file path and named by the id the host returns;
// each play returns a stream id (> 0) that can stop that play. Calls arrive on the main thread.

#include <string>

class AudioHostEffect {
  public:
    virtual ~AudioHostEffect() = default;

    // The id of a new sound made from the file, or -1 when it cannot be made.
    virtual int createEffect(const std::string& path) = 0;
    // loop: 0 plays once, -1 repeats until stopped. Returns the stream id, 0 when nothing plays.
    virtual int playEffect(int effectId, int loop) = 0;
    virtual void stopEffect(int streamId) = 0;
    // Frees the sound; its running streams stop.
    virtual void removeEffect(int effectId) = 0;
    // 0.0 (silent) to 1.0, for every effect.
    virtual void setGlobalVolume(float volume) = 0;
    virtual void pauseAllEffect() = 0;
    virtual void resumeAllEffect() = 0;
};

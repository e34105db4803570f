#pragma once
// Sound output in the browser through Web Audio.
//
// Sounds (Ogg Vorbis or PCM WAV, SoundDecoder.h) are decoded whole when created and
// played by voices; music streams are decoded a little ahead of what is heard, a chunk at a time,
// from pump(), which the host calls every frame. Browsers let a page sound only after a user gesture:
// until the first tap, click or key nothing is heard, effects started meanwhile are dropped and music
// waits to start with the gesture. A hidden page is silent and sounds again, where it was, when shown.
// Ids are positive; 0 means none. Main thread only.

#include <string>

#include "engine/base/FileUtils.h"

namespace e2d {

class WebAudio {
  public:
    // False when the browser has no Web Audio (then every call below does nothing).
    static bool init();
    // Whether sound is actually heard now (false before the first gesture and while hidden).
    static bool isRunning();

    static int createSound(const Bytes& data, std::string& error);
    static void removeSound(int sound);
    // A new voice of the sound (repeating while `loop`), or 0 when it cannot be heard now.
    static int play(int sound, bool loop);
    static void stop(int voice);
    static bool isPlaying(int voice);
    // Every effect voice, paused where it is and resumed from there.
    static void pauseEffects(bool paused);

    enum class Bus { EFFECTS = 0, MUSIC = 1 };
    // 0 to 1.
    static void setVolume(Bus bus, float volume);

    // Music: a stream decoded as it plays. `data` is kept by the stream.
    static int openStream(Bytes data, std::string& error);
    // From the start.
    static void playStream(int stream, bool loop);
    static void stopStream(int stream);
    static void pauseStream(int stream);
    static void resumeStream(int stream);
    static void closeStream(int stream);
    // Whether the stream is playing (started, not paused, not stopped, not run out).
    static bool isStreamPlaying(int stream);

    // Decodes ahead for the streams that play; call every frame.
    static void pump();
};

}  // namespace e2d

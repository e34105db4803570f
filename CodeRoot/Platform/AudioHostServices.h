#pragma once
// Where the host installs its audio players (JNI on Android, SDL2_mixer on the desktop, a recorder
// in tests and the headless runner). An empty slot stands for a host without that class: the audio
// classes then do nothing and creation yields "no sound". Installing and reading are thread-safe; a
// reader gets a shared reference, so a player replaced meanwhile stays alive for the call.

#include <memory>

#include "Platform/AudioHostEffect.h"
#include "Platform/AudioHostMusic.h"

class AudioHostServices {
  public:
    static void installEffect(std::shared_ptr<AudioHostEffect> effect);
    static void installMusic(std::shared_ptr<AudioHostMusic> music);
    static void clear();

    static std::shared_ptr<AudioHostEffect> effect();
    static std::shared_ptr<AudioHostMusic> music();
};

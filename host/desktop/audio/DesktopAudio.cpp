/*
 * Fills the two slots the game plays through, one for effects and one for music.
 */
#include "desktop/audio/DesktopAudio.h"

#include "Platform/AudioHostServices.h"
#include "desktop/audio/RecordingAudio.h"
#include "desktop/audio/SdlAudio.h"

bool installDesktopAudio(bool headless) {
    if (headless) {
        AudioHostServices::installEffect(std::make_shared<RecordingAudioEffect>());
        AudioHostServices::installMusic(std::make_shared<RecordingAudioMusic>());
        return false;
    }
    auto effect = SdlAudioEffect::create();
    auto music = SdlAudioMusic::create();
    AudioHostServices::installEffect(effect);
    AudioHostServices::installMusic(music);
    // Both players must exist to count as real output, though one alone is still installed.
    return effect && music;
}

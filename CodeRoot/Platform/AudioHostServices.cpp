/*
 * Holds the two installed host players behind one mutex. Install and clear change the slots, and
 * the readers hand out shared references that stay valid after the lock is gone.
 */
#include "Platform/AudioHostServices.h"

#include <mutex>

namespace {
struct Slots {
    std::mutex mutex;
    std::shared_ptr<AudioHostEffect> effect;
    std::shared_ptr<AudioHostMusic> music;
};

Slots& slots() {
    // Built on first use, so a player can be installed even during static initialisation.
    static Slots s;
    return s;
}
}  // namespace

void AudioHostServices::installEffect(std::shared_ptr<AudioHostEffect> effect) {
    std::lock_guard<std::mutex> lock(slots().mutex);
    slots().effect = std::move(effect);
}

void AudioHostServices::installMusic(std::shared_ptr<AudioHostMusic> music) {
    std::lock_guard<std::mutex> lock(slots().mutex);
    slots().music = std::move(music);
}

void AudioHostServices::clear() {
    std::lock_guard<std::mutex> lock(slots().mutex);
    slots().effect.reset();
    slots().music.reset();
}

std::shared_ptr<AudioHostEffect> AudioHostServices::effect() {
    std::lock_guard<std::mutex> lock(slots().mutex);
    // The returned copy is made before the lock is released.
    return slots().effect;
}

std::shared_ptr<AudioHostMusic> AudioHostServices::music() {
    std::lock_guard<std::mutex> lock(slots().mutex);
    return slots().music;
}

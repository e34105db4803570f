/*
 * Plays sound effects and music through SDL2_mixer from files read into memory. The effect player,
 * the music player and each music track hold a shared reference to one opened device, which closes
 * when the last of them lets go. An effect is created, played and removed by its id, while a table
 * from mixer channel to stream id ties the ids handed out to the channels the mixer picks. Music
 * tracks share a record of which one started last on the single music channel, and a track acts on
 * that channel only while the record names it.
 */
#include "desktop/audio/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace {
constexpr int kChannels = 32;

// Scales 0..1 to the mixer's 0..128, rounding to nearest: 0.3 gives 38.4, so 38, and 2.0 is held
// at 128. Negative input has to become 0 here, because the mixer takes a volume of -1 as a
// question and leaves the level as it was.
int mixerVolume(float volume) {
    if (!(volume >= 0.0f)) volume = 0.0f;  // also NaN
    return static_cast<int>(std::lround(std::min(volume, 1.0f) * MIX_MAX_VOLUME));
}

void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// ALSA prints several lines of its own for every device it cannot find while SDL probes it; the one
// warning below says all a person needs. The library stays loaded so that SDL opens this same copy.
void quietAlsa() {
    // The static runs the lambda once per process. It yields true on each path, so a missing
    // library or symbol just leaves ALSA's messages on and is not tried again.
    static const bool done = [] {
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
        if (!alsa) return true;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        auto setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
        if (setHandler) setHandler(&ignoreAlsaMessage);
        return true;
    }();
    (void)done;
}

// Hands out the counter and steps it, going from INT_MAX back to 1. Ids therefore stay positive,
// which keeps 0 free for "no stream" and -1 for "no effect".
int nextId(int& counter) {
    int id = counter;
    counter = counter == INT_MAX ? 1 : counter + 1;
    return id;
}
}  // namespace

// The opened SDL audio subsystem and mixer, shared by the effect and music players; closed with
// the last of them.
class SdlAudioDevice {
  public:
    static std::shared_ptr<SdlAudioDevice> acquire() {
        // Weak, so that this static does not keep the device open itself. Once the last player is
        // gone the lock below fails and the next call opens the device again.
        static std::weak_ptr<SdlAudioDevice> shared;
        // A machine without a sound device says so once, not for every player that asks.
        static bool failed = false;
        if (auto device = shared.lock()) return device;
        if (failed) return nullptr;
        // Has to come before the audio subsystem starts, since that is when the devices are
        // probed.
        quietAlsa();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            failed = true;
            e2d::logWarning("audio: no audio device (%s); sounds are off", SDL_GetError());
            return nullptr;
        }
        // The result is not looked at: a decoder that is absent shows up later as a file that
        // cannot be decoded.
        Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
        // 1024 sample frames at 44100 Hz are about 23 ms of sound per buffer.
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            failed = true;
            e2d::logWarning("audio: no audio device (%s); sounds are off", Mix_GetError());
            // No SdlAudioDevice exists yet whose destructor would undo the two steps above, so
            // they are undone here, last one first.
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
        // The mixer starts with 8 channels. The count must equal the size of channelStream, which
        // is indexed by channel.
        Mix_AllocateChannels(kChannels);
        auto device = std::shared_ptr<SdlAudioDevice>(new SdlAudioDevice());
        shared = device;
        return device;
    }
    ~SdlAudioDevice() {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

  private:
    SdlAudioDevice() = default;
};

// ---- effects ----

struct SdlAudioEffect::State {
    // Owns the decoded sounds by effect id; removeEffect or the player's destructor frees them.
    std::map<int, Mix_Chunk*> chunks;
    // Stream id last started on each channel, 0 for none. A sound that ends by itself leaves its
    // id here, so an entry alone does not mean that something is playing.
    std::vector<int> channelStream = std::vector<int>(kChannels, 0);
    int nextEffect = 1;
    int nextStream = 1;
};

std::shared_ptr<SdlAudioEffect> SdlAudioEffect::create() {
    auto device = SdlAudioDevice::acquire();
    if (!device) return nullptr;
    return std::shared_ptr<SdlAudioEffect>(new SdlAudioEffect(std::move(device)));
}

SdlAudioEffect::SdlAudioEffect(std::shared_ptr<SdlAudioDevice> device)
    : _device(std::move(device)), _state(std::make_unique<State>()) {}

// Runs before _device is released, so the chunks are freed while the mixer is still open.
SdlAudioEffect::~SdlAudioEffect() {
    Mix_HaltChannel(-1);
    for (auto& [id, chunk] : _state->chunks)
        Mix_FreeChunk(chunk);
}

int SdlAudioEffect::createEffect(const std::string& path) {
    if (path.empty()) return -1;  // the game has already said which sound has no file
    e2d::Bytes data = e2d::FileUtils::getInstance()->getDataFromFile(path);
    if (data.empty()) {
        e2d::logWarning("audio: cannot read the sound %s", path.c_str());
        return -1;
    }
    // The reader points into data without copying it. That is enough, as the sound is decoded
    // completely before data goes out of scope; the final 1 lets the mixer close the reader.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(data.data(), static_cast<int>(data.size())), 1);
    if (!chunk) {
        e2d::logWarning("audio: cannot decode the sound %s (%s)", path.c_str(), Mix_GetError());
        return -1;
    }
    int id = nextId(_state->nextEffect);
    _state->chunks[id] = chunk;
    return id;
}

int SdlAudioEffect::playEffect(int effectId, int loop) {
    auto it = _state->chunks.find(effectId);
    if (it == _state->chunks.end()) return 0;
    // The count is of repeats: 0 plays once, 2 plays three times, and a negative value repeats
    // until stopped.
    int channel = Mix_PlayChannel(-1, it->second, loop < 0 ? -1 : loop);
    if (channel < 0 || channel >= kChannels) return 0;  // every channel busy: this play is dropped
    int stream = nextId(_state->nextStream);
    // Overwrites the id of the sound that had the channel before. If stream 7 ended on channel 3
    // and stream 12 starts there, stopEffect(7) no longer finds a match.
    _state->channelStream[channel] = stream;
    return stream;
}

void SdlAudioEffect::stopEffect(int streamId) {
    // Idle channels hold 0, so an id of 0 would match them.
    if (streamId <= 0) return;
    for (int ch = 0; ch < kChannels; ++ch) {
        if (_state->channelStream[ch] != streamId) continue;
        Mix_HaltChannel(ch);
        _state->channelStream[ch] = 0;
    }
}

// Needs both the id and a busy channel, because finished streams keep their entry. A paused
// channel still counts as playing for the mixer.
bool SdlAudioEffect::isStreamPlaying(int streamId) const {
    if (streamId <= 0) return false;
    for (int ch = 0; ch < kChannels; ++ch)
        if (_state->channelStream[ch] == streamId && Mix_Playing(ch)) return true;
    return false;
}

void SdlAudioEffect::removeEffect(int effectId) {
    auto it = _state->chunks.find(effectId);
    if (it == _state->chunks.end()) return;
    for (int ch = 0; ch < kChannels; ++ch) {
        // The mixer still reports the last chunk of a channel that has finished, so Mix_Playing
        // limits this to channels using the sound now.
        if (Mix_GetChunk(ch) == it->second && Mix_Playing(ch)) {
            Mix_HaltChannel(ch);
            _state->channelStream[ch] = 0;
        }
    }
    Mix_FreeChunk(it->second);
    _state->chunks.erase(it);
}

void SdlAudioEffect::setGlobalVolume(float volume) {
    Mix_Volume(-1, mixerVolume(volume));
}

void SdlAudioEffect::pauseAllEffect() {
    Mix_Pause(-1);
}

void SdlAudioEffect::resumeAllEffect() {
    Mix_Resume(-1);
}

// ---- music ----

// What the players of one music host share: which of them owns the single music channel, and
// whether a pause of all music is in force.
struct SdlAudioMusic::Shared {
    // Compared with a player's address and not followed. A player clears it in stop, which release
    // calls before the player goes away.
    const void* owner = nullptr;
    bool pausedByAll = false;
};

// One loaded track. It holds the device and the shared record itself, so it can outlive the
// SdlAudioMusic that made it; after release its calls do nothing.
class SdlAudioMusic::SdlPlayer : public AudioHostMusic::Player {
  public:
    SdlPlayer(std::shared_ptr<Shared> shared, std::shared_ptr<SdlAudioDevice> device, e2d::Bytes data,
              Mix_Music* music)
        : _shared(std::move(shared)), _device(std::move(device)), _data(std::move(data)), _music(music) {}
    ~SdlPlayer() override { release(); }

    void play(bool loop) override {
        if (!_music) return;
        if (Mix_PlayMusic(_music, loop ? -1 : 0) != 0) {
            e2d::logWarning("audio: cannot play music (%s)", Mix_GetError());
            return;
        }
        _shared->owner = this;
        // The new track is sounding, so an earlier pause of all is over. Left set, the flag would
        // let resumeAllMusic wake this track after its own pause.
        _shared->pausedByAll = false;
    }
    void stop() override {
        // A track that another one has replaced is no longer the owner, so stopping it leaves the
        // newer music playing.
        if (owns()) {
            Mix_HaltMusic();
            _shared->owner = nullptr;
        }
    }
    void pause() override {
        if (owns()) Mix_PauseMusic();
    }
    void resume() override {
        if (owns()) Mix_ResumeMusic();
    }
    void release() {
        if (!_music) return;
        // Must precede the clearing of _music, since owns() is false without it and the channel
        // would keep its owner. The null then makes a second release, from the destructor after
        // removeMusic, do nothing.
        stop();
        Mix_FreeMusic(_music);
        _music = nullptr;
    }

  private:
    bool owns() const { return _music && _shared->owner == this; }

    std::shared_ptr<Shared> _shared;
    std::shared_ptr<SdlAudioDevice> _device;
    // The music streams from this buffer; it must outlive _music.
    e2d::Bytes _data;
    Mix_Music* _music;
};

std::shared_ptr<SdlAudioMusic> SdlAudioMusic::create() {
    auto device = SdlAudioDevice::acquire();
    if (!device) return nullptr;
    return std::shared_ptr<SdlAudioMusic>(new SdlAudioMusic(std::move(device)));
}

SdlAudioMusic::SdlAudioMusic(std::shared_ptr<SdlAudioDevice> device)
    : _device(std::move(device)), _shared(std::make_shared<Shared>()) {}

SdlAudioMusic::~SdlAudioMusic() = default;

std::shared_ptr<AudioHostMusic::Player> SdlAudioMusic::createMusic(const std::string& path) {
    if (path.empty()) return nullptr;
    e2d::Bytes data = e2d::FileUtils::getInstance()->getDataFromFile(path);
    if (data.empty()) {
        e2d::logWarning("audio: cannot read the music %s", path.c_str());
        return nullptr;
    }
    Mix_Music* music = Mix_LoadMUS_RW(SDL_RWFromConstMem(data.data(), static_cast<int>(data.size())), 1);
    if (!music) {
        e2d::logWarning("audio: cannot decode the music %s (%s)", path.c_str(), Mix_GetError());
        return nullptr;
    }
    // The opened music points at these bytes, so they are moved, not copied: their storage has to
    // stay where it is.
    return std::make_shared<SdlPlayer>(_shared, _device, std::move(data), music);
}

// Frees the track at once, even if others still hold the pointer. A null pointer or another kind
// of player fails the cast and is ignored.
void SdlAudioMusic::removeMusic(const std::shared_ptr<Player>& player) {
    if (auto* sdl = dynamic_cast<SdlPlayer*>(player.get())) sdl->release();
}

void SdlAudioMusic::setGlobalVolume(float volume) {
    Mix_VolumeMusic(mixerVolume(volume));
}

void SdlAudioMusic::pauseAllMusic() {
    // Paused music still counts as playing, hence the second test: a track paused on its own must
    // not be marked as paused by this call.
    if (Mix_PlayingMusic() && !Mix_PausedMusic()) {
        Mix_PauseMusic();
        _shared->pausedByAll = true;
    }
}

void SdlAudioMusic::resumeAllMusic() {
    // Only what the pause of all stopped: a player paused on its own stays paused.
    if (_shared->pausedByAll) Mix_ResumeMusic();
    _shared->pausedByAll = false;
}

/*
 * Connects the engine's sound calls to the browser functions in js/audio.js. Effects are decoded
 * whole and handed over once, then played by voice id; music stays in a Stream whose decoder
 * pump() reads in chunks to keep the browser's queue filled. The play, stop, pause and resume
 * calls for streams set flags and empty the queue, and sound follows at the next pump(). The
 * shared state sits in audio(), and init() has to succeed before an id is handed out.
 */
#include "engine/platform/web/WebAudio.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>

#include "engine/base/Log.h"
#include "engine/platform/web/SoundDecoder.h"

// js/audio.js
extern "C" {
int e2d_audio_init();
int e2d_audio_running();
int e2d_audio_sound_create(int id, int channels, int frames, int rate, const float* planar);
void e2d_audio_sound_remove(int id);
int e2d_audio_voice_play(int voice, int sound, int loop);
void e2d_audio_voice_stop(int voice);
int e2d_audio_voice_playing(int voice);
void e2d_audio_effects_pause(int paused);
void e2d_audio_volume(int bus, float volume);
int e2d_audio_stream_open(int id, int channels, int rate);
double e2d_audio_stream_ahead(int id);
void e2d_audio_stream_push(int id, int frames, double position, const float* planar);
double e2d_audio_stream_clear(int id);
void e2d_audio_stream_close(int id);
}

namespace e2d {

namespace {
// How far ahead of what is heard music is decoded, and in what steps: enough to ride out a slow frame.
constexpr double kStreamAheadSeconds = 0.6;
constexpr int kChunkFrames = 8192;

// Counts up and wraps from INT_MAX to 1, so 0 stays free to mean none and no id is negative.
int nextId(int& counter) {
    int id = counter;
    counter = counter == INT_MAX ? 1 : counter + 1;
    return id;
}

struct Stream {
    VorbisStream decoder;
    bool playing = false;
    bool paused = false;
    bool loop = false;
    // The decoder has reached the end, though queued sound may still be waiting to be heard.
    bool decodedAll = false;
    std::vector<float> chunk;

    // Clearing decodedAll goes with the seek; otherwise pump() would not read from the new place.
    void rewind(size_t frame) {
        decoder.seek(frame);
        decodedAll = false;
    }
};

struct Audio {
    bool initialised = false;
    bool available = false;
    int nextSound = 1, nextVoice = 1, nextStream = 1;
    std::map<int, std::unique_ptr<Stream>> streams;
};

Audio& audio() {
    static Audio a;
    return a;
}

Stream* findStream(int id) {
    auto it = audio().streams.find(id);
    return it == audio().streams.end() ? nullptr : it->second.get();
}
}  // namespace

bool WebAudio::init() {
    Audio& a = audio();
    // The browser is asked once and the answer is kept, so a failure is logged a single time and
    // later calls return false at once.
    if (!a.initialised) {
        a.initialised = true;
        a.available = e2d_audio_init() != 0;
        if (!a.available) logWarning("audio: this browser has no Web Audio; sounds are off");
    }
    return a.available;
}

bool WebAudio::isRunning() {
    return audio().available && e2d_audio_running() != 0;
}

int WebAudio::createSound(const Bytes& data, std::string& error) {
    if (!init()) {
        error = "no Web Audio";
        return 0;
    }
    DecodedSound sound;
    if (!decodeSound(data, sound, error)) return 0;
    int id = nextId(audio().nextSound);
    if (!e2d_audio_sound_create(id, sound.channels, int(sound.frames), sound.sampleRate,
                                sound.planar.data())) {
        error = "the browser refused the sound";
        return 0;
    }
    return id;
}

void WebAudio::removeSound(int sound) {
    if (audio().available && sound > 0) e2d_audio_sound_remove(sound);
}

int WebAudio::play(int sound, bool loop) {
    if (!audio().available || sound <= 0) return 0;
    int voice = nextId(audio().nextVoice);
    return e2d_audio_voice_play(voice, sound, loop ? 1 : 0) ? voice : 0;
}

void WebAudio::stop(int voice) {
    if (audio().available && voice > 0) e2d_audio_voice_stop(voice);
}

bool WebAudio::isPlaying(int voice) {
    return audio().available && voice > 0 && e2d_audio_voice_playing(voice) != 0;
}

void WebAudio::pauseEffects(bool paused) {
    if (audio().available) e2d_audio_effects_pause(paused ? 1 : 0);
}

void WebAudio::setVolume(Bus bus, float volume) {
    // Written as a negated comparison because NaN fails every comparison and so ends up as 0 here.
    if (!(volume >= 0.0f)) volume = 0.0f;  // also NaN
    if (audio().available) e2d_audio_volume(int(bus), std::min(volume, 1.0f));
}

int WebAudio::openStream(Bytes data, std::string& error) {
    if (!init()) {
        error = "no Web Audio";
        return 0;
    }
    auto stream = std::make_unique<Stream>();
    if (!stream->decoder.open(std::move(data), error)) return 0;
    const int channels = stream->decoder.getChannels();
    int id = nextId(audio().nextStream);
    // On refusal the local unique_ptr frees the decoder, and nothing has entered the map yet.
    if (!e2d_audio_stream_open(id, channels, stream->decoder.getSampleRate())) {
        error = "the browser refused the stream";
        return 0;
    }
    stream->chunk.resize(size_t(kChunkFrames) * size_t(channels));
    audio().streams[id] = std::move(stream);
    return id;
}

void WebAudio::playStream(int id, bool loop) {
    Stream* s = findStream(id);
    if (!s) return;
    // Drops what an earlier run left queued, so the old position is not heard before the new
    // start.
    e2d_audio_stream_clear(id);
    s->rewind(0);
    s->playing = true;
    s->paused = false;
    s->loop = loop;
}

void WebAudio::stopStream(int id) {
    Stream* s = findStream(id);
    if (!s) return;
    e2d_audio_stream_clear(id);
    s->rewind(0);
    s->playing = false;
    s->paused = false;
}

void WebAudio::pauseStream(int id) {
    Stream* s = findStream(id);
    if (!s || !s->playing || s->paused) return;
    // Emptying the queue also tells which frame was being heard; a negative answer leaves the
    // decoder where it is.
    const double heard = e2d_audio_stream_clear(id);
    // Decoding starts again from what was being heard, not from what was decoded ahead.
    if (heard >= 0) s->rewind(size_t(heard));
    s->paused = true;
}

void WebAudio::resumeStream(int id) {
    Stream* s = findStream(id);
    // Clearing the flag is enough, since pump() refills the emptied queue from the decoder's
    // position.
    if (s && s->playing) s->paused = false;
}

void WebAudio::closeStream(int id) {
    auto it = audio().streams.find(id);
    if (it == audio().streams.end()) return;
    e2d_audio_stream_close(id);
    audio().streams.erase(it);
}

bool WebAudio::isStreamPlaying(int id) {
    Stream* s = findStream(id);
    return s && s->playing && !s->paused;
}

void WebAudio::pump() {
    for (auto& [id, s] : audio().streams) {
        if (!s->playing || s->paused) continue;
        const int channels = s->decoder.getChannels();
        bool rewound = false;
        // At 44100 Hz a chunk lasts about 0.186 s, so an empty queue takes four: three reach 0.557
        // s, still below 0.6, and the fourth 0.743 s.
        while (!s->decodedAll && e2d_audio_stream_ahead(id) < kStreamAheadSeconds) {
            // Taken before read(), which moves the position on, so the browser learns where this
            // chunk starts.
            const size_t position = s->decoder.getPosition();
            const int n = s->decoder.read(s->chunk.data(), kChunkFrames);
            if (n > 0) {
                if (n < kChunkFrames) {
                    // The channel blocks of a short chunk must lie next to each other.
                    for (int c = 1; c < channels; ++c)
                        std::copy_n(s->chunk.begin() + ptrdiff_t(c) * kChunkFrames, n,
                                    s->chunk.begin() + ptrdiff_t(c) * n);
                }
                e2d_audio_stream_push(id, n, double(position), s->chunk.data());
                rewound = false;
                continue;
            }
            if (s->loop && !rewound) {
                s->rewind(0);
                rewound = true;  // a track with nothing in it must not spin here
                continue;
            }
            s->decodedAll = true;
        }
        // The stream counts as playing until the queue has drained, not just until decoding ends.
        if (s->decodedAll && e2d_audio_stream_ahead(id) <= 0.0) s->playing = false;
    }
}

}  // namespace e2d

#include "engine/platform/web/WebAudio.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>

#include "engine/base/Log.h"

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

uint32_t readLE(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

bool decodeWav(const Bytes& data, DecodedSound& out, std::string& error) {
    const uint8_t* p = data.data();
    const size_t size = data.size();
    int format = 0, channels = 0, rate = 0, bits = 0;
    const uint8_t* samples = nullptr;
    size_t sampleBytes = 0;
    for (size_t at = 12; at + 8 <= size;) {
        const uint32_t length = readLE(p + at + 4, 4);
        const size_t body = at + 8;
        if (length > size - body) {
            error = "a WAV chunk runs past the end of the file";
            return false;
        }
        if (std::memcmp(p + at, "fmt ", 4) == 0 && length >= 16) {
            format = int(readLE(p + body, 2));
            channels = int(readLE(p + body + 2, 2));
            rate = int(readLE(p + body + 4, 4));
            bits = int(readLE(p + body + 14, 2));
            if (format == 0xFFFE && length >= 26) format = int(readLE(p + body + 24, 2));  // extensible
        } else if (std::memcmp(p + at, "data", 4) == 0) {
            samples = p + body;
            sampleBytes = length;
        }
        at = body + length + (length & 1);
    }
    const bool pcm = format == 1 && (bits == 8 || bits == 16);
    const bool real = format == 3 && bits == 32;
    if (!samples || !(pcm || real) || channels <= 0 || channels > 8 || rate <= 0) {
        error = "not a WAV of 8 or 16-bit PCM or 32-bit float";
        return false;
    }
    const size_t frameBytes = size_t(channels) * size_t(bits / 8);
    out.channels = channels;
    out.sampleRate = rate;
    out.frames = sampleBytes / frameBytes;
    out.planar.assign(out.frames * size_t(channels), 0.0f);
    for (size_t f = 0; f < out.frames; ++f) {
        for (int c = 0; c < channels; ++c) {
            const uint8_t* s = samples + f * frameBytes + size_t(c) * size_t(bits / 8);
            float v = 0;
            if (bits == 8) {
                v = (float(*s) - 128.0f) / 128.0f;
            } else if (bits == 16) {
                v = float(int16_t(readLE(s, 2))) / 32768.0f;
            } else {
                uint32_t raw = readLE(s, 4);
                std::memcpy(&v, &raw, 4);
            }
            out.planar[size_t(c) * out.frames + f] = v;
        }
    }
    return true;
}

// Fills `planar` (channels blocks of `frames`) from the decoder; returns the frames decoded.
int decodeVorbis(stb_vorbis* v, int channels, float* planar, int frames) {
    std::vector<float*> blocks(static_cast<size_t>(channels));
    for (int c = 0; c < channels; ++c)
        blocks[size_t(c)] = planar + size_t(c) * size_t(frames);
    int done = 0;
    while (done < frames) {
        std::vector<float*> at(blocks);
        for (auto& b : at)
            b += done;
        int n = stb_vorbis_get_samples_float(v, channels, at.data(), frames - done);
        if (n <= 0) break;
        done += n;
    }
    return done;
}

stb_vorbis* openVorbis(const Bytes& data, std::string& error) {
    if (data.size() > size_t(INT_MAX)) {
        error = "the file is too large";
        return nullptr;
    }
    int code = 0;
    stb_vorbis* v = stb_vorbis_open_memory(data.data(), int(data.size()), &code, nullptr);
    if (!v) error = "not an Ogg Vorbis file (stb_vorbis error " + std::to_string(code) + ")";
    return v;
}

int nextId(int& counter) {
    int id = counter;
    counter = counter == INT_MAX ? 1 : counter + 1;
    return id;
}

struct Stream {
    Bytes data;
    stb_vorbis* decoder = nullptr;
    int channels = 0;
    size_t position = 0;  // frames decoded since the start of the track
    bool playing = false;
    bool paused = false;
    bool loop = false;
    bool decodedAll = false;
    std::vector<float> chunk;

    void rewind(size_t frame) {
        if (frame == 0 || stb_vorbis_seek(decoder, unsigned(frame)) == 0) {
            stb_vorbis_seek_start(decoder);
            frame = 0;
        }
        position = frame;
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

bool decodeSound(const Bytes& data, DecodedSound& out, std::string& error) {
    out = DecodedSound();
    if (data.size() >= 12 && std::memcmp(data.data(), "RIFF", 4) == 0 &&
        std::memcmp(data.data() + 8, "WAVE", 4) == 0)
        return decodeWav(data, out, error);
    stb_vorbis* v = openVorbis(data, error);
    if (!v) return false;
    stb_vorbis_info info = stb_vorbis_get_info(v);
    out.channels = info.channels;
    out.sampleRate = int(info.sample_rate);
    const unsigned length = stb_vorbis_stream_length_in_samples(v);
    if (out.channels <= 0 || out.sampleRate <= 0 || length == 0) {
        stb_vorbis_close(v);
        error = "an Ogg Vorbis file without sound";
        return false;
    }
    out.planar.assign(size_t(length) * size_t(out.channels), 0.0f);
    out.frames = size_t(decodeVorbis(v, out.channels, out.planar.data(), int(length)));
    stb_vorbis_close(v);
    if (out.frames < length) {
        // Keep the channel blocks contiguous for what was decoded.
        std::vector<float> packed(out.frames * size_t(out.channels));
        for (int c = 0; c < out.channels; ++c)
            std::copy_n(out.planar.begin() + ptrdiff_t(size_t(c) * length), out.frames,
                        packed.begin() + ptrdiff_t(size_t(c) * out.frames));
        out.planar.swap(packed);
    }
    return true;
}

bool WebAudio::init() {
    Audio& a = audio();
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
    if (!(volume >= 0.0f)) volume = 0.0f;  // also NaN
    if (audio().available) e2d_audio_volume(int(bus), std::min(volume, 1.0f));
}

int WebAudio::openStream(Bytes data, std::string& error) {
    if (!init()) {
        error = "no Web Audio";
        return 0;
    }
    auto stream = std::make_unique<Stream>();
    stream->data = std::move(data);
    stream->decoder = openVorbis(stream->data, error);
    if (!stream->decoder) return 0;
    stb_vorbis_info info = stb_vorbis_get_info(stream->decoder);
    stream->channels = info.channels;
    if (info.channels <= 0 || info.sample_rate == 0) {
        stb_vorbis_close(stream->decoder);
        error = "an Ogg Vorbis file without sound";
        return 0;
    }
    int id = nextId(audio().nextStream);
    if (!e2d_audio_stream_open(id, info.channels, int(info.sample_rate))) {
        stb_vorbis_close(stream->decoder);
        error = "the browser refused the stream";
        return 0;
    }
    stream->chunk.resize(size_t(kChunkFrames) * size_t(info.channels));
    audio().streams[id] = std::move(stream);
    return id;
}

void WebAudio::playStream(int id, bool loop) {
    Stream* s = findStream(id);
    if (!s) return;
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
    const double heard = e2d_audio_stream_clear(id);
    // Decoding starts again from what was being heard, not from what was decoded ahead.
    if (heard >= 0) s->rewind(size_t(heard));
    s->paused = true;
}

void WebAudio::resumeStream(int id) {
    Stream* s = findStream(id);
    if (s && s->playing) s->paused = false;
}

void WebAudio::closeStream(int id) {
    auto it = audio().streams.find(id);
    if (it == audio().streams.end()) return;
    e2d_audio_stream_close(id);
    stb_vorbis_close(it->second->decoder);
    audio().streams.erase(it);
}

bool WebAudio::isStreamPlaying(int id) {
    Stream* s = findStream(id);
    return s && s->playing && !s->paused;
}

void WebAudio::pump() {
    for (auto& [id, s] : audio().streams) {
        if (!s->playing || s->paused) continue;
        bool rewound = false;
        while (!s->decodedAll && e2d_audio_stream_ahead(id) < kStreamAheadSeconds) {
            int n = decodeVorbis(s->decoder, s->channels, s->chunk.data(), kChunkFrames);
            if (n > 0) {
                if (n < kChunkFrames) {
                    // The channel blocks of a short chunk must lie next to each other.
                    for (int c = 1; c < s->channels; ++c)
                        std::copy_n(s->chunk.begin() + ptrdiff_t(c) * kChunkFrames, n,
                                    s->chunk.begin() + ptrdiff_t(c) * n);
                }
                e2d_audio_stream_push(id, n, double(s->position), s->chunk.data());
                s->position += size_t(n);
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
        if (s->decodedAll && e2d_audio_stream_ahead(id) <= 0.0) s->playing = false;
    }
}

}  // namespace e2d

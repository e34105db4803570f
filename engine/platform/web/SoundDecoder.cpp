/*
 * Turns sound files in memory into floats laid out channel after channel. decodeSound() picks the
 * decoder by the leading bytes: RIFF/WAVE goes to the chunk parser, anything else to a
 * VorbisStream that is read block by block until it runs dry. VorbisStream also works alone for
 * gradual decoding: open() comes first, then read() and seek() move _position along with the
 * decoder.
 */
#include "engine/platform/web/SoundDecoder.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace e2d {

namespace {
// Builds the value from the last byte down, whatever the machine's byte order: the bytes 44 AC
// (hex) give 0xAC44 = 44100. More than four bytes would not fit the result.
uint32_t readLE(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

bool decodeWav(const std::vector<uint8_t>& data, DecodedSound& out, std::string& error) {
    const uint8_t* p = data.data();
    const size_t size = data.size();
    int format = 0, channels = 0, rate = 0, bits = 0;
    const uint8_t* samples = nullptr;
    size_t sampleBytes = 0;
    // Chunks start after the 12-byte RIFF/WAVE header, and each has 8 bytes of name and length
    // before its body.
    for (size_t at = 12; at + 8 <= size;) {
        const uint32_t length = readLE(p + at + 4, 4);
        const size_t body = at + 8;
        // The loop condition keeps body within size, so this subtraction cannot wrap, whereas
        // adding length to body could on a 32-bit size_t.
        if (length > size - body) {
            error = "a WAV chunk runs past the end of the file";
            return false;
        }
        if (std::memcmp(p + at, "fmt ", 4) == 0 && length >= 16) {
            format = int(readLE(p + body, 2));
            channels = int(readLE(p + body + 2, 2));
            rate = int(readLE(p + body + 4, 4));
            bits = int(readLE(p + body + 14, 2));
            // The extensible form keeps the actual format code in the first two bytes of its
            // sub-format field, at offset 24.
            if (format == 0xFFFE && length >= 26) format = int(readLE(p + body + 24, 2));  // extensible
        } else if (std::memcmp(p + at, "data", 4) == 0) {
            samples = p + body;
            sampleBytes = length;
        }
        // An odd-sized chunk is followed by a padding byte: a body at 20 with length 5 puts the
        // next chunk at 26.
        at = body + length + (length & 1);
    }
    const bool pcm = format == 1 && (bits == 8 || bits == 16);
    const bool real = format == 3 && bits == 32;
    if (!samples || !(pcm || real) || channels <= 0 || channels > 8 || rate <= 0) {
        error = "not a WAV of 8 or 16-bit PCM or 32-bit float";
        return false;
    }
    const size_t sampleSize = size_t(bits / 8), frameBytes = size_t(channels) * sampleSize;
    out.channels = channels;
    out.sampleRate = rate;
    // The division drops an incomplete frame at the end, so the loop below stays inside the data
    // chunk.
    out.frames = sampleBytes / frameBytes;
    out.planar.assign(out.frames * size_t(channels), 0.0f);
    for (size_t f = 0; f < out.frames; ++f) {
        for (int c = 0; c < channels; ++c) {
            const uint8_t* s = samples + f * frameBytes + size_t(c) * sampleSize;
            float v = 0;
            if (bits == 8) {
                // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -1 and 255 becomes
                // about 0.992.
                v = (float(*s) - 128.0f) / 128.0f;
            } else if (bits == 16) {
                // The cast to int16_t brings back the sign: 0x8000 is -32768 and becomes -1.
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
}  // namespace

bool decodeSound(const std::vector<uint8_t>& data, DecodedSound& out, std::string& error) {
    out = DecodedSound();
    if (data.size() >= 12 && std::memcmp(data.data(), "RIFF", 4) == 0 &&
        std::memcmp(data.data() + 8, "WAVE", 4) == 0)
        return decodeWav(data, out, error);
    VorbisStream stream;
    if (!stream.open(data, error)) return false;
    out.channels = stream.getChannels();
    out.sampleRate = stream.getSampleRate();
    // The length the file gives, if it gives one, is only a first guess: read in blocks to the end.
    constexpr int kBlock = 65536;
    std::vector<float> block(size_t(kBlock) * size_t(out.channels));
    // Each channel grows in its own vector because the final length, which sets where a channel's
    // block starts in planar, is unknown until the end.
    std::vector<std::vector<float>> channels(size_t(out.channels));
    for (int n; (n = stream.read(block.data(), kBlock)) > 0;) {
        for (int c = 0; c < out.channels; ++c) {
            const float* from = block.data() + size_t(c) * kBlock;
            channels[size_t(c)].insert(channels[size_t(c)].end(), from, from + n);
        }
        out.frames += size_t(n);
    }
    if (out.frames == 0) {
        error = "an Ogg Vorbis file without sound";
        return false;
    }
    out.planar.reserve(out.frames * size_t(out.channels));
    for (const auto& c : channels)
        out.planar.insert(out.planar.end(), c.begin(), c.end());
    return true;
}

VorbisStream::~VorbisStream() {
    if (_decoder) stb_vorbis_close(_decoder);
}

bool VorbisStream::open(std::vector<uint8_t> data, std::string& error) {
    // The old decoder reads from _data, so it is closed before the buffer is replaced.
    if (_decoder) stb_vorbis_close(_decoder);
    _decoder = nullptr;
    _position = 0;
    if (data.size() > size_t(INT_MAX)) {
        error = "the file is too large";
        return false;
    }
    _data = std::move(data);
    int code = 0;
    // stb_vorbis keeps pointing into this memory and makes no copy, which is why _data has to stay
    // unchanged while the decoder lives.
    _decoder = stb_vorbis_open_memory(_data.data(), int(_data.size()), &code, nullptr);
    if (!_decoder) {
        error = "not an Ogg Vorbis file (stb_vorbis error " + std::to_string(code) + ")";
        return false;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(_decoder);
    _channels = info.channels;
    _sampleRate = int(info.sample_rate);
    if (_channels <= 0 || _channels > 8 || _sampleRate <= 0) {
        error = "an Ogg Vorbis file without sound";
        stb_vorbis_close(_decoder);
        _decoder = nullptr;
        return false;
    }
    return true;
}

int VorbisStream::read(float* planar, int frames) {
    if (!_decoder || frames <= 0) return 0;
    std::vector<float*> at(static_cast<size_t>(_channels));
    int done = 0;
    while (done < frames) {
        // One call may give fewer frames than asked, so the pointers advance by done while the
        // blocks stay `frames` apart. With frames = 8192 and done = 1000, channel 1 continues at
        // 8192 + 1000 = 9192.
        for (int c = 0; c < _channels; ++c)
            at[size_t(c)] = planar + size_t(c) * size_t(frames) + size_t(done);
        const int n = stb_vorbis_get_samples_float(_decoder, _channels, at.data(), frames - done);
        if (n <= 0) break;
        done += n;
    }
    _position += size_t(done);
    return done;
}

void VorbisStream::seek(size_t frame) {
    if (!_decoder) return;
    // A frame that does not fit the library's unsigned argument, or a seek that fails, falls back
    // to the start, and _position records the place actually reached.
    if (frame == 0 || frame > size_t(UINT_MAX) || stb_vorbis_seek(_decoder, unsigned(frame)) == 0) {
        stb_vorbis_seek_start(_decoder);
        frame = 0;
    }
    _position = frame;
}

}  // namespace e2d

// The browser build's sound decoding, against Debian's oggdec (libvorbis) on the game's own sounds:
// whole files, the music stream read in chunks and after a seek, WAV forms, and bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/platform/web/SoundDecoder.h"

using namespace e2d;

namespace {
// A file that can't be opened gives an empty vector, which decodeSound() refuses, so a wrong path
// shows up as a decoding error.
std::vector<uint8_t> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The order matters: the stream test takes the second entry, the music file.
const std::string kSounds[] = {"Audio/Effect/btn_touch_1.ogg", "Audio/Music/rocket_ready.ogg"};

// What libvorbis makes of the file, as 16-bit WAV.
DecodedSound reference(const std::string& ogg) {
    // The WAV that oggdec writes is read back with decodeSound() itself, so this reference also
    // relies on the WAV reading tested at the end of the file.
    const std::string wav = testing::TempDir() + "orvane-reference.wav";
    const std::string cmd = "oggdec --quiet -o '" + wav + "' '" + ogg + "'";
    // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
    // returns a value.
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    DecodedSound out;
    std::string error;
    EXPECT_TRUE(decodeSound(readAll(wav), out, error)) << error;
    // Removed after use, so a later run of oggdec that fails can't leave an old result to be
    // compared.
    std::remove(wav.c_str());
    return out;
}

// Compares only the length both sounds have, and gives 0 when one is empty. Callers therefore
// check the frame counts themselves.
float worstDifference(const DecodedSound& a, const DecodedSound& b) {
    float worst = 0;
    for (size_t i = 0; i < a.planar.size() && i < b.planar.size(); ++i)
        worst = std::max(worst, std::fabs(a.planar[i] - b.planar[i]));
    return worst;
}

// Builds the smallest plain WAV: a 44-byte header and then the samples. Format 1 is integer PCM
// and 3 is float.
std::vector<uint8_t> wav(int format, int bits, int channels, const std::vector<uint8_t>& samples) {
    std::vector<uint8_t> out;
    // Writes the lowest byte first, as WAV wants: 39 in four bytes becomes 27 00 00 00 in hex.
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(uint8_t(v >> (8 * i)));
    };
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // This size counts all that follows it: 4 for "WAVE", 24 for the format chunk, 8 for the data
    // chunk's header, and the samples.
    put(uint32_t(36 + samples.size()), 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(16, 4);
    put(uint32_t(format), 2);
    put(uint32_t(channels), 2);
    put(8000, 4);
    // Bytes per second, then bytes per frame: two channels of 16 bits give 32000 and 4.
    put(uint32_t(8000 * channels * bits / 8), 4);
    put(uint32_t(channels * bits / 8), 2);
    put(uint32_t(bits), 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put(uint32_t(samples.size()), 4);
    out.insert(out.end(), samples.begin(), samples.end());
    return out;
}
}  // namespace

TEST(SoundDecoder, OggFilesDecodeAsLibvorbisDecodesThem) {
    for (const std::string& name : kSounds) {
        SCOPED_TRACE(name);
        const std::string path = std::string(ORVANE_RESOURCES_DIR) + "/" + name;
        DecodedSound got;
        std::string error;
        ASSERT_TRUE(decodeSound(readAll(path), got, error)) << error;
        const DecodedSound want = reference(path);
        EXPECT_EQ(got.channels, want.channels);
        EXPECT_EQ(got.sampleRate, want.sampleRate);
        EXPECT_EQ(got.frames, want.frames);
        // Keeps two empty or nearly empty results from passing as equal.
        ASSERT_GT(got.frames, 1000u);
        // oggdec rounds to 16 bits.
        EXPECT_LT(worstDifference(got, want), 3.0f / 32768.0f);
    }
}

TEST(SoundDecoder, AStreamReadInChunksAndAfterASeekGivesTheSameSamples) {
    const std::string path = std::string(ORVANE_RESOURCES_DIR) + "/" + kSounds[1];
    DecodedSound whole;
    std::string error;
    ASSERT_TRUE(decodeSound(readAll(path), whole, error)) << error;
    VorbisStream stream;
    ASSERT_TRUE(stream.open(readAll(path), error)) << error;
    const int channels = stream.getChannels(), chunk = 1000;
    // One block holds the channels one after another, and channel c starts at c * chunk even when
    // a read returns fewer frames.
    std::vector<float> block(size_t(chunk) * size_t(channels));
    size_t frames = 0;
    float worst = 0;
    // The frame count moves on only after the comparison, so it is the offset of the current
    // chunk. With 2000 frames read, sample 5 of channel 1 is block[1005] and is compared with
    // whole.planar[whole.frames + 2005].
    for (int n; (n = stream.read(block.data(), chunk)) > 0; frames += size_t(n))
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < n; ++i)
                worst =
                    std::max(worst, std::fabs(block[size_t(c * chunk + i)] -
                                              whole.planar[size_t(c) * whole.frames + frames + size_t(i)]));
    EXPECT_EQ(frames, whole.frames);
    EXPECT_EQ(stream.getPosition(), whole.frames);
    EXPECT_LT(worst, 1e-6f);

    const size_t at = whole.frames / 3;
    stream.seek(at);
    EXPECT_EQ(stream.getPosition(), at);
    // A full chunk is required, since the loop below compares all of it.
    ASSERT_EQ(stream.read(block.data(), chunk), chunk);
    worst = 0;
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < chunk; ++i)
            worst = std::max(worst, std::fabs(block[size_t(c * chunk + i)] -
                                              whole.planar[size_t(c) * whole.frames + at + size_t(i)]));
    // After a seek the samples may differ a little more than in the straight read, hence 1e-3 and
    // not 1e-6.
    EXPECT_LT(worst, 1e-3f);
    // Past the end is the start again.
    stream.seek(whole.frames * 2);
    EXPECT_EQ(stream.getPosition(), 0u);
}

TEST(SoundDecoder, WavFormsAndBadInput) {
    DecodedSound out;
    std::string error;
    // 8-bit: 128 is silence; 16-bit: two channels, kept apart; 32-bit float as it stands.
    ASSERT_TRUE(decodeSound(wav(1, 8, 1, {128, 255, 0}), out, error)) << error;
    EXPECT_EQ(out.frames, 3u);
    EXPECT_FLOAT_EQ(out.planar[0], 0.0f);
    // 255 is 127 steps above silence, and 127 / 128 is about 0.992, hence the tolerance.
    EXPECT_NEAR(out.planar[1], 1.0f, 0.01f);
    EXPECT_FLOAT_EQ(out.planar[2], -1.0f);
    // The samples are low byte first and alternate left and right: 0x4000 is 16384 / 32768 = 0.5,
    // 0xC000 is -0.5, 0x7FFF is just under 1 and 0x8000 is -1. Decoded, both left samples come
    // before both right ones.
    ASSERT_TRUE(decodeSound(wav(1, 16, 2, {0x00, 0x40, 0x00, 0xC0, 0xFF, 0x7F, 0x00, 0x80}), out, error))
        << error;
    EXPECT_EQ(out.channels, 2);
    EXPECT_EQ(out.frames, 2u);
    EXPECT_FLOAT_EQ(out.planar[0], 0.5f);   // left, frame 0
    EXPECT_FLOAT_EQ(out.planar[2], -0.5f);  // right, frame 0
    EXPECT_FLOAT_EQ(out.planar[3], -1.0f);  // right, frame 1
    const float quarter = 0.25f;
    std::vector<uint8_t> bytes(4);
    std::memcpy(bytes.data(), &quarter, 4);
    ASSERT_TRUE(decodeSound(wav(3, 32, 1, bytes), out, error)) << error;
    EXPECT_FLOAT_EQ(out.planar[0], 0.25f);

    // No bytes at all, bytes without a header, a 24-bit depth, and a format that is neither
    // integer PCM nor float.
    for (const auto& bad : {std::vector<uint8_t>{}, std::vector<uint8_t>(100, 7), wav(1, 24, 1, {1, 2, 3}),
                            wav(2, 16, 1, {1, 2})}) {
        // Cleared so that the text checked below comes from this input and not from the one
        // before.
        error.clear();
        EXPECT_FALSE(decodeSound(bad, out, error));
        EXPECT_FALSE(error.empty());
    }
    std::vector<uint8_t> cut = wav(1, 16, 1, {1, 2, 3, 4});
    // 48 bytes become 45, leaving one byte of data where the header promises four.
    cut.resize(cut.size() - 3);  // the data chunk says more than there is
    EXPECT_FALSE(decodeSound(cut, out, error));
    EXPECT_NE(error.find("past the end"), std::string::npos);
}

// The desktop players over SDL2_mixer, on SDL's dummy audio driver (real decoding and mixing state,
// no sound card needed).
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "desktop/audio/SdlAudio.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "support/ScratchDir.h"

namespace {

// A mono 16-bit PCM WAV of a sine tone.
std::string sineWav(double seconds) {
    const uint32_t rate = 22050;
    const uint32_t samples = static_cast<uint32_t>(seconds * rate);
    std::string out;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto u16 = [&](uint16_t v) {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>(v >> 8);
    };
    out += "RIFF";
    u32(36 + samples * 2);
    out += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(samples * 2);
    for (uint32_t i = 0; i < samples; ++i)
        u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 2 * M_PI * 440.0 / rate))));
    return out;
}

class SdlAudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        auto* files = e2d::FileUtils::getInstance();
        dir = scratch.path();
        files->writeStringToFile(sineWav(2.0), dir + "tone.wav");
        files->writeStringToFile(sineWav(2.0), dir + "other.wav");
        files->writeStringToFile(std::string(4000, '\x5a'), dir + "noise.ogg");
        _savedSink = e2d::Log::setSink([this](e2d::LogLevel level, const std::string& line) {
            if (level >= e2d::LogLevel::Warning) warnings.push_back(line);
        });
    }
    void TearDown() override { e2d::Log::setSink(_savedSink); }

    ScratchDir scratch;
    std::string dir;
    std::vector<std::string> warnings;

  private:
    e2d::Log::Sink _savedSink;
};

TEST_F(SdlAudioTest, EffectsDecodeLoopAndStopByStream) {
    auto host = SdlAudioEffect::create();
    ASSERT_NE(host, nullptr) << (warnings.empty() ? "" : warnings.front());
    int tone = host->createEffect(dir + "tone.wav");
    int other = host->createEffect(dir + "other.wav");
    ASSERT_GT(tone, 0);
    ASSERT_GT(other, tone);

    int loop = host->playEffect(tone, -1);
    ASSERT_GT(loop, 0);
    EXPECT_TRUE(host->isStreamPlaying(loop));
    host->stopEffect(loop);
    EXPECT_FALSE(host->isStreamPlaying(loop));

    // A stale stream id never stops the newer sound that took its channel.
    int newer = host->playEffect(other, -1);
    EXPECT_NE(newer, loop);
    host->stopEffect(loop);
    EXPECT_TRUE(host->isStreamPlaying(newer));

    // Pausing keeps the streams; removing a sound stops its streams and forgets the id.
    host->pauseAllEffect();
    EXPECT_TRUE(host->isStreamPlaying(newer));
    host->resumeAllEffect();
    host->setGlobalVolume(0.5f);
    EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME / 2);
    host->setGlobalVolume(7.0f);
    EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME);
    host->removeEffect(other);
    EXPECT_FALSE(host->isStreamPlaying(newer));
    EXPECT_EQ(host->playEffect(other, 0), 0);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(SdlAudioTest, MissingOrUndecodableSoundsGiveNoSoundAndOneLine) {
    auto effects = SdlAudioEffect::create();
    auto music = SdlAudioMusic::create();
    ASSERT_TRUE(effects && music);
    struct Case {
        std::string path;
        const char* logged;  // nullptr: silently refused
    } cases[] = {
        {"", nullptr},
        {dir + "absent.wav", "cannot read"},
        {dir + "noise.ogg", "cannot decode"},
    };
    for (const auto& c : cases) {
        warnings.clear();
        EXPECT_EQ(effects->createEffect(c.path), -1) << c.path;
        EXPECT_EQ(music->createMusic(c.path), nullptr) << c.path;
        if (c.logged) {
            ASSERT_EQ(warnings.size(), 2u) << c.path;
            EXPECT_NE(warnings[0].find(c.logged), std::string::npos) << warnings[0];
        } else {
            EXPECT_TRUE(warnings.empty());
        }
    }
    EXPECT_EQ(effects->playEffect(-1, 0), 0);
}

TEST_F(SdlAudioTest, OneMusicPlaysAtATimeAndPauseAllResumesOnlyWhatItPaused) {
    auto host = SdlAudioMusic::create();
    ASSERT_NE(host, nullptr);
    auto first = host->createMusic(dir + "tone.wav");
    auto second = host->createMusic(dir + "other.wav");
    ASSERT_TRUE(first && second);

    first->play(true);
    EXPECT_TRUE(Mix_PlayingMusic());
    second->play(true);
    first->stop();  // no longer the one playing: leaves the second alone
    EXPECT_TRUE(Mix_PlayingMusic());

    host->pauseAllMusic();
    EXPECT_TRUE(Mix_PausedMusic());
    host->resumeAllMusic();
    EXPECT_FALSE(Mix_PausedMusic());

    second->pause();
    host->pauseAllMusic();
    host->resumeAllMusic();
    EXPECT_TRUE(Mix_PausedMusic());  // paused on its own, so it stays paused
    second->resume();
    EXPECT_FALSE(Mix_PausedMusic());

    host->setGlobalVolume(0.25f);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 4);
    host->removeMusic(second);
    EXPECT_FALSE(Mix_PlayingMusic());
    second->play(true);  // a removed player does nothing
    EXPECT_FALSE(Mix_PlayingMusic());
}

}  // namespace

// A machine whose sound device cannot be opened says so in one line, however many players ask and
// whatever the sound library would print on its own. In a child process, as the failure is remembered.
TEST(SdlAudioWithoutDevice, SaysSoInOneLine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("SDL_AUDIODRIVER", "alsa", 1);
            setenv("AUDIODEV", "orvane-no-such-device", 1);
            e2d::Log::setSink(nullptr);
            auto effect = SdlAudioEffect::create();
            auto music = SdlAudioMusic::create();
            auto again = SdlAudioEffect::create();
            std::exit(effect || music || again ? 3 : 0);
        },
        ::testing::ExitedWithCode(0), "^\\[warning\\] audio: no audio device [^\n]*; sounds are off\n$");
}

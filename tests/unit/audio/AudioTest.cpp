/*
 * Checks sound effects and music up to the calls that reach the host's players. Recording players
 * stand in for the real ones and write each call as a line of text, so a test compares both what
 * was called and in which order. Effects are cached by name and shared, while music has a single
 * current track. Sound files are dummies in a scratch resource root, as only their paths matter
 * here. Clearing the pool plays the part of a frame ending, after which only real owners keep an
 * object alive.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/AudioEffect.h"
#include "Platform/AudioHostServices.h"
#include "Platform/AudioMusic.h"
#include "desktop/audio/RecordingAudio.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "support/ScratchDir.h"

namespace {

using Lines = std::vector<std::string>;

class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto* files = e2d::FileUtils::getInstance();
        _savedRoot = files->getResourceRoot();
        _savedPaths = files->getSearchPaths();
        files->setResourceRoot(res());
        files->setSearchPaths({});
        effects = std::make_shared<RecordingAudioEffect>();
        music = std::make_shared<RecordingAudioMusic>();
        AudioHostServices::installEffect(effects);
        AudioHostServices::installMusic(music);
        // Warnings and anything more severe are kept, so a test can count the complaints about
        // missing sounds.
        _savedSink = e2d::Log::setSink([this](e2d::LogLevel level, const std::string& line) {
            if (level >= e2d::LogLevel::Warning) warnings.push_back(line);
        });
    }
    void TearDown() override {
        // The order matters. The caches let go first, then the pool drops the last autoreleased
        // objects, and only then are the players removed, so destructors still find a host to
        // report to. The sink captures this fixture and must be put back before the fixture is
        // gone.
        AudioEffect::clearEffects();
        AudioMusic::destroyInstance();
        pool.clear();
        AudioHostServices::clear();
        e2d::Log::setSink(_savedSink);
        auto* files = e2d::FileUtils::getInstance();
        files->setResourceRoot(_savedRoot);
        files->setSearchPaths(_savedPaths);
    }

    std::string res() const { return scratch.path() + "res/"; }
    void put(const std::string& full) {
        auto* files = e2d::FileUtils::getInstance();
        files->createDirectory(e2d::pathDirectory(full));
        files->writeStringToFile("sound", full);
        // A path looked up before the file was written could otherwise still count as missing.
        files->purgeCachedEntries();
    }
    // The effect calls since the last look.
    Lines effectCalls() {
        // Taking the lines also empties the recorder, so each comparison covers only the calls
        // since the one before. Tests call it without using the result to skip past setup.
        Lines out = effects->calls();
        effects->clearCalls();
        return out;
    }

    ScratchDir scratch;
    e2d::AutoreleasePool pool;
    std::shared_ptr<RecordingAudioEffect> effects;
    std::shared_ptr<RecordingAudioMusic> music;
    std::vector<std::string> warnings;

  private:
    std::string _savedRoot;
    std::vector<std::string> _savedPaths;
    e2d::Log::Sink _savedSink;
};

TEST_F(AudioTest, SoundFilesResolveByExtensionOrderWithDataRootCopiesFirst) {
    std::string dataRoot = scratch.writable() + "Data/";
    put(res() + "Audio/Effect/a.ogg");
    put(res() + "Audio/Effect/a.wav");
    put(res() + "Audio/Effect/b.ogg");
    put(dataRoot + "Audio/Effect/b.ogg");
    put(res() + "Audio/Effect/c.mp3");
    put(dataRoot + "Audio/Effect/c.m4a");
    // Extensions are the outer order and roots the inner one. For "a", wav comes before ogg; for
    // "b", both roots have an ogg and the data root's copy wins; for "c", the resource root's mp3
    // beats the data root's m4a because mp3 is tried first.
    EXPECT_EQ(AudioEffect::getPreloadPath("Audio/Effect/a"), "Audio/Effect/a.wav");
    EXPECT_EQ(AudioEffect::getPreloadPath("Audio/Effect/b"), dataRoot + "Audio/Effect/b.ogg");
    EXPECT_EQ(AudioEffect::getPreloadPath("Audio/Effect/c"), "Audio/Effect/c.mp3");
    EXPECT_EQ(AudioEffect::getPreloadPath("Audio/Effect/none"), "");
}

TEST_F(AudioTest, EffectsReachTheHostWithTheirIdsAndLoops) {
    put(res() + "Audio/Effect/btn_touch_1.wav");
    AudioEffect* click = AudioEffect::getEffectByName("btn_touch_1");
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(AudioEffect::getEffectByName("btn_touch_1"), click);
    EXPECT_EQ(AudioEffect::getEffectByName(""), nullptr);
    // A single create call for two lookups of the name shows the cache at work, and the empty name
    // never reached the host.
    EXPECT_EQ(effectCalls(), Lines{"createEffect Audio/Effect/btn_touch_1.wav -> 1"});

    click->playEffect();
    click->stopEffect();  // a one-shot play cannot be stopped
    click->loopEffect();
    click->loopEffect();  // the first loop stops before the second starts
    click->stopEffect();
    click->stopEffect();
    // Each play line holds the effect id, then 0 for a single play or -1 for a loop, then the play
    // id that a stop must name. The second loop therefore stops play 2 before it starts play 3,
    // and the last stopEffect finds nothing running and sends no call.
    EXPECT_EQ(effectCalls(), (Lines{"playEffect 1 0 -> 1", "playEffect 1 -1 -> 2", "stopEffect 2",
                                    "playEffect 1 -1 -> 3", "stopEffect 3"}));

    AudioEffect::setGlobalVolume(0.0f);
    AudioEffect::pauseAllEffects();
    AudioEffect::resumeAllEffects();
    EXPECT_EQ(effectCalls(), (Lines{"setGlobalVolume 0.00", "pauseAllEffect", "resumeAllEffect"}));
}

TEST_F(AudioTest, ASoundWithoutAFileIsStillACachedEffectThatPassesItsId) {
    AudioEffect* ghost = AudioEffect::getEffectByName("ghost");
    ASSERT_NE(ghost, nullptr);
    ghost->playEffect();
    // The two spaces surround an empty path: the host is still asked to create the effect.
    EXPECT_EQ(effectCalls(), (Lines{"createEffect  -> 1", "playEffect 1 0 -> 1"}));
    EXPECT_EQ(AudioEffect::getEffectByName("ghost"), ghost);
    // One warning for two lookups, since the second came from the cache.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("\"ghost\""), std::string::npos);
}

TEST_F(AudioTest, CopiesShareTheSoundButNotTheLoopAndKeepTheSourceAlive) {
    put(res() + "Audio/Effect/rocket_fly_ing.ogg");
    AudioEffect* source = AudioEffect::getEffectByName("rocket_fly_ing");
    pool.clear();
    ASSERT_EQ(source->getReferenceCount(), 1u);
    AudioEffect* copy = source->copyEffect();
    // The copy is autoreleased, so it is retained here to outlive the pool and given back by hand
    // below.
    copy->retain();
    pool.clear();
    EXPECT_EQ(source->getReferenceCount(), 2u);
    effectCalls();

    source->loopEffect();
    copy->loopEffect();
    copy->stopEffect();
    // Both plays use effect id 1, but each object remembers its own play id, so stopping the copy
    // ends play 2 and leaves the source's play 1 running.
    EXPECT_EQ(effectCalls(), (Lines{"playEffect 1 -1 -> 1", "playEffect 1 -1 -> 2", "stopEffect 2"}));

    // A copy that goes away while it loops stops its loop and leaves the shared sound alone.
    copy->loopEffect();
    copy->release();
    EXPECT_EQ(effectCalls(), (Lines{"playEffect 1 -1 -> 3", "stopEffect 3"}));
    EXPECT_EQ(source->getReferenceCount(), 1u);

    AudioEffect::clearEffects();
    // The source was still looping, and its play is stopped before the sound under it is removed.
    EXPECT_EQ(effectCalls(), (Lines{"stopEffect 1", "removeEffect 1"}));
    EXPECT_EQ(effects->liveEffects(), 0u);
}

TEST_F(AudioTest, ClearingUnusedEffectsKeepsTheOnesSomethingHolds) {
    AudioEffect* held = AudioEffect::getEffectByName("btn_touch_1");
    held->retain();  // as a button holds its click
    AudioEffect::getEffectByName("chest_open");
    // The pool's own references would make both effects look used, so they have to go before the
    // unused ones are cleared.
    pool.clear();
    effectCalls();

    AudioEffect::clearUnusedEffects();
    EXPECT_EQ(effectCalls(), Lines{"removeEffect 2"});
    EXPECT_EQ(AudioEffect::cachedEffectCount(), 1u);
    EXPECT_EQ(AudioEffect::getEffectByName("btn_touch_1"), held);

    AudioEffect::removeEffect("btn_touch_1");
    EXPECT_EQ(AudioEffect::cachedEffectCount(), 0u);
    // Removing by name only drops the cache's reference. The host hears of it once the last holder
    // lets go.
    EXPECT_TRUE(effectCalls().empty());  // the button still has it
    held->release();
    EXPECT_EQ(effectCalls(), Lines{"removeEffect 1"});
}

TEST_F(AudioTest, WithoutAHostPlayerEverythingIsSilentAndSafe) {
    AudioHostServices::clear();
    AudioEffect* effect = AudioEffect::getEffectByName("planet_find");
    ASSERT_NE(effect, nullptr);
    // With no player to hand out an id, the effect keeps -1 and its calls go nowhere. The
    // recorders are still held by the fixture, so their empty lists show that nothing was sent.
    EXPECT_EQ(static_cast<AudioEffectAndroid*>(effect)->getEffectId(), -1);
    effect->playEffect();
    effect->loopEffect();
    effect->stopEffect();
    AudioEffect::setGlobalVolume(1.0f);
    AudioMusic* track = AudioMusic::rebuildInstance("bg_planet");
    EXPECT_FALSE(static_cast<AudioMusicAndroid*>(track)->hasPlayer());
    track->playMusic(true);
    AudioMusic::pauseAllMusic();
    EXPECT_TRUE(effects->calls().empty());
    EXPECT_TRUE(music->calls().empty());
}

TEST_F(AudioTest, MusicHasOneCurrentTrackThatIsReplacedAndFreed) {
    put(res() + "Audio/Music/bg_planet.mp3");
    put(res() + "Audio/Music/rocket_boom.ogg");
    AudioMusic* planet = AudioMusic::rebuildInstance("bg_planet");
    pool.clear();  // a frame passes: only the current-track reference is left
    EXPECT_EQ(AudioMusic::getInstance(), planet);
    planet->playMusic(true);
    planet->pauseMusic();
    planet->resumeMusic();
    // With the pool already empty, replacing the track destroys it at once. That is why
    // "removeMusic #1" stands before the second createMusic in the list below; a leftover
    // reference would delay it.
    AudioMusic* boom = AudioMusic::rebuildInstance("rocket_boom");
    pool.clear();
    EXPECT_EQ(AudioMusic::getInstance(), boom);
    boom->playMusic(false);
    boom->stopMusic();
    AudioMusic::setGlobalVolume(1.0f);
    AudioMusic::pauseAllMusic();
    AudioMusic::resumeAllMusic();
    AudioMusic::rebuildInstance("missing");
    pool.clear();
    EXPECT_EQ(music->calls(),
              (Lines{"createMusic Audio/Music/bg_planet.mp3 -> #1", "play #1 loop", "pause #1", "resume #1",
                     "removeMusic #1", "createMusic Audio/Music/rocket_boom.ogg -> #2", "play #2 once",
                     "stop #2", "setGlobalVolume 1.00", "pauseAllMusic", "resumeAllMusic", "removeMusic #2",
                     "createMusic  -> #3"}));
    // The missing track is still created, with an empty path, and costs one warning.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("\"missing\""), std::string::npos);
}

}  // namespace

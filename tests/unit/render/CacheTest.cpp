// Texture cache (sync and async loads, removal) and sprite sheets, on files written to a temp folder.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include <sys/stat.h>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "support/GLTestEnv.h"
#include "support/RenderTestUtil.h"
#include "support/TempFolder.h"

using namespace e2d;

namespace {

// Counts the error lines logged while f runs, by swapping in a counting sink and putting the
// previous one back. Nothing is passed on to the previous sink meanwhile. A fatal assertion inside
// f returns from f only, so the sink is still restored and the caller carries on.
int errorLines(const std::function<void()>& f) {
    int n = 0;
    auto prev = Log::setSink([&n](LogLevel l, const std::string&) { n += (l == LogLevel::Error); });
    f();
    Log::setSink(prev);
    return n;
}

// The caches and the file utilities are singletons shared by all tests, so each test works in its
// own folder and TearDown has to put the shared state back.
class CacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        E2D_REQUIRE_GL();
        dir = test::makeTempFolder(std::string("render_cache_") +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_");
        savedPaths = FileUtils::getInstance()->getSearchPaths();
        // Lets tests name files relative to the folder, as in "a.png", while full paths still
        // work.
        FileUtils::getInstance()->addSearchPath(dir, true);
    }
    void TearDown() override {
        // Objects made with create() go when the frame would end.
        AutoreleasePool::current()->clear();
        // Callbacks capture locals of the test body, which are gone by now. They must be unbound
        // before the loop below completes the remaining loads.
        TextureCache::getInstance()->unbindAllImageAsync();
        // Let pending loads finish so no callback outlives the test.
        for (int i = 0; i < 200 && TextureCache::getInstance()->getPendingAsyncCount(); ++i) {
            TextureCache::getInstance()->processAsyncCompletions();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Frames go before textures because a frame holds a reference to its texture. Emptying
        // both also keeps names used by several tests, such as sheet.png, from being answered with
        // an earlier test's objects.
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
        FileUtils::getInstance()->setSearchPaths(savedPaths);
        // The same file names recur in other tests under other folders, so lookups made for this
        // folder must not carry over.
        FileUtils::getInstance()->purgeCachedEntries();
        test::removeTempFolderUnlessFailed(dir);
    }
    // A w x h PNG whose pixel (x, y) is (x * 16, y * 16, 0, 255).
    void writePng(const std::string& name, int w, int h) {
        std::vector<uint8_t> px;
        // The casts wrap at 256, so images wider or higher than 16 pixels repeat the pattern: x =
        // 17 gives 272, stored as 16.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                px.insert(px.end(), {uint8_t(x * 16), uint8_t(y * 16), 0, 255});
        std::vector<uint8_t> png;
        // A failed ASSERT leaves only this helper. The test body continues, already marked as
        // failed.
        ASSERT_TRUE(encodePNG(px.data(), w, h, true, png));
        // Creates the parent folder first, so a name may include a subfolder.
        FileUtils::getInstance()->createDirectory(pathDirectory(dir + "/" + name));
        ASSERT_TRUE(FileUtils::getInstance()->writeDataToFile(png, dir + "/" + name));
    }
    void writeText(const std::string& name, const std::string& text) {
        ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile(text, dir + "/" + name));
    }
    // Runs completions until `done` or a time-out; true when done.
    template <class F>
    bool pumpUntil(F done) {
        // 400 rounds of 5 ms allow about 2 seconds. Each round pumps before it asks, so
        // completions run at least once even if the condition already holds.
        for (int i = 0; i < 400; ++i) {
            TextureCache::getInstance()->processAsyncCompletions();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    std::string dir;
    std::vector<std::string> savedPaths;
};

// A format 2 sheet for a 16 x 16 texture with two good frames and two damaged ones. The frame
// outside.png starts at 12 and is 8 wide, so it would end at 20, beyond the edge; garbled.png has
// a size with only one number.
const char* kSheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
  <key>frames</key><dict>
    <key>plain.png</key><dict>
      <key>frame</key><string>{{2,3},{4,5}}</string>
      <key>offset</key><string>{1,-1}</string>
      <key>rotated</key><false/>
      <key>sourceColorRect</key><string>{{1,1},{4,5}}</string>
      <key>sourceSize</key><string>{8,9}</string>
    </dict>
    <key>turned.png</key><dict>
      <key>frame</key><string>{{8,0},{6,4}}</string>
      <key>offset</key><string>{0,0}</string>
      <key>rotated</key><true/>
      <key>sourceColorRect</key><string>{{0,0},{6,4}}</string>
      <key>sourceSize</key><string>{6,4}</string>
    </dict>
    <key>outside.png</key><dict>
      <key>frame</key><string>{{12,12},{8,8}}</string>
      <key>offset</key><string>{0,0}</string>
      <key>rotated</key><false/>
      <key>sourceSize</key><string>{8,8}</string>
    </dict>
    <key>garbled.png</key><dict>
      <key>frame</key><string>{{1,2},{3}}</string>
    </dict>
  </dict>
  <key>metadata</key><dict>
    <key>format</key><integer>2</integer>
    <key>size</key><string>{16,16}</string>
    <key>textureFileName</key><string>sheet.png</string>
  </dict>
</dict></plist>)";

}  // namespace

TEST_F(CacheTest, AddImageSharesOneTexturePerFileAndFailsCleanly) {
    writePng("a.png", 4, 2);
    auto* cache = TextureCache::getInstance();
    Texture2D* t = cache->addImage("a.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getPixelsWide(), 4);
    EXPECT_EQ(t->getPixelsHigh(), 2);
    EXPECT_TRUE(t->hasPremultipliedAlpha());
    // A full path and a name found through the search path must lead to the same cache entry, for
    // loading as well as for lookup.
    EXPECT_EQ(cache->addImage(dir + "/a.png"), t);
    EXPECT_EQ(cache->getTextureForKey("a.png"), t);
    EXPECT_EQ(cache->getTextureForKey(dir + "/a.png"), t);
    // The same file reached through dot segments is the same texture.
    ASSERT_EQ(::mkdir((dir + "/sub").c_str(), 0755), 0);
    EXPECT_EQ(cache->addImage("sub/../a.png"), t);
    EXPECT_EQ(cache->addImage(dir + "/./sub/.././a.png"), t);

    // Begins with the genuine PNG signature, so the file is recognised as PNG and the failure
    // comes from decoding, not from an unknown file type.
    writeText("broken.png", "\x89PNG\r\n\x1a\nnot really");
    EXPECT_EQ(errorLines([&] { EXPECT_EQ(cache->addImage("missing.png"), nullptr); }), 1);
    EXPECT_EQ(errorLines([&] { EXPECT_EQ(cache->addImage("broken.png"), nullptr); }), 1);
    // Neither the differently spelt paths nor the two failed loads may leave an entry of their
    // own.
    EXPECT_EQ(cache->getTextureCount(), 1u);
}

TEST_F(CacheTest, RemoveUnusedTexturesKeepsTexturesSomeoneHolds) {
    writePng("kept.png", 2, 2);
    writePng("dropped.png", 2, 2);
    auto* cache = TextureCache::getInstance();
    // The RefPtr adds a reference beside the cache's own, and that is what makes this texture
    // count as used. The other texture is held by the cache alone.
    RefPtr<Texture2D> held = cache->addImage("kept.png");
    ASSERT_TRUE(held);
    ASSERT_NE(cache->addImage("dropped.png"), nullptr);
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->getTextureForKey("kept.png"), held.get());
    EXPECT_EQ(cache->getTextureForKey("dropped.png"), nullptr);
    cache->removeTextureForKey("kept.png");
    EXPECT_EQ(cache->getTextureForKey("kept.png"), nullptr);
    // Once the cache has let go, the RefPtr's reference is the only one left, so the texture
    // outlives its cache entry.
    EXPECT_EQ(held->getReferenceCount(), 1u);
    // The texture is still alive but no longer in the cache, so there is nothing to remove and the
    // result is false.
    EXPECT_FALSE(cache->removeTexture(held.get()));
}

TEST_F(CacheTest, AsyncLoadsCompleteOnTheMainThreadInsideTheFrame) {
    writePng("async.png", 8, 4);
    auto* cache = TextureCache::getInstance();
    const auto mainThread = std::this_thread::get_id();
    std::vector<Texture2D*> got;
    std::vector<std::thread::id> threads;
    // Three requests for one file made before any has completed: each callback must run, and all
    // must receive the same texture.
    for (int i = 0; i < 3; ++i) {
        cache->addImageAsync("async.png", [&](Texture2D* t) {
            got.push_back(t);
            threads.push_back(std::this_thread::get_id());
        });
    }
    EXPECT_TRUE(got.empty()) << "a callback ran inside addImageAsync";
    // Give the loader time to finish; nothing may complete until the frame asks.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(got.empty());
    // The vectors need no lock, because the callbacks run on this thread from within
    // processAsyncCompletions.
    ASSERT_TRUE(pumpUntil([&] { return got.size() == 3; }));
    for (auto id : threads)
        EXPECT_EQ(id, mainThread);
    ASSERT_NE(got[0], nullptr);
    EXPECT_EQ(got[0], got[1]);
    EXPECT_EQ(got[0], got[2]);
    EXPECT_EQ(got[0]->getPixelsWide(), 8);
    EXPECT_EQ(cache->getTextureForKey("async.png"), got[0]);
    EXPECT_EQ(cache->getPendingAsyncCount(), 0u);

    // Already cached: still reported on a later frame, with the same texture.
    Texture2D* again = nullptr;
    cache->addImageAsync("async.png", [&](Texture2D* t) { again = t; });
    // A cached texture is not handed over inside addImageAsync either, so callers can rely on the
    // callback coming later in both cases.
    EXPECT_EQ(again, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return again != nullptr; }));
    EXPECT_EQ(again, got[0]);
}

TEST_F(CacheTest, FixedStepRunsCompleteEveryLoadOnTheNextFrame) {
    // Large enough that the loader cannot have finished before the frame asks.
    writePng("big0.png", 1024, 1024);
    writePng("big1.png", 1024, 1024);
    auto* cache = TextureCache::getInstance();
    // In this mode a single processAsyncCompletions call has to wait for all outstanding loads, so
    // the frame on which a load completes does not depend on the loader's speed.
    cache->setCompleteLoadsNextFrame(true);
    int done = 0;
    // A non-null marker that is never dereferenced. It tells a callback that delivered null from
    // one that never ran.
    Texture2D* missing = reinterpret_cast<Texture2D*>(1);
    cache->addImageAsync("big0.png", [&](Texture2D* t) { done += t != nullptr; });
    cache->addImageAsync("big1.png", [&](Texture2D* t) { done += t != nullptr; });
    cache->addImageAsync("nowhere.png", [&](Texture2D* t) { missing = t; });
    // The returned count includes the failed load: two textures and one null make 3 completions,
    // with one error line for the missing file.
    EXPECT_EQ(errorLines([&] { EXPECT_EQ(cache->processAsyncCompletions(), 3); }), 1);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(cache->getPendingAsyncCount(), 0u);
    // The cache is shared with later tests, so the mode is switched back.
    cache->setCompleteLoadsNextFrame(false);
}

TEST_F(CacheTest, AsyncFailuresReportNullAndUnboundCallbacksNeverRun) {
    auto* cache = TextureCache::getInstance();
    bool called = false;
    // Starts as a non-null marker, so the null check below proves that the callback wrote it.
    Texture2D* result = reinterpret_cast<Texture2D*>(1);
    // The counter covers both the request and the pumping, so the error line is counted whichever
    // of the two logs it.
    int errors = errorLines([&] {
        cache->addImageAsync("nowhere.png", [&](Texture2D* t) {
            called = true;
            result = t;
        });
        ASSERT_TRUE(pumpUntil([&] { return called; }));
    });
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(errors, 1);

    writePng("late.png", 2, 2);
    bool lateCalled = false;
    cache->addImageAsync("late.png", [&](Texture2D*) { lateCalled = true; });
    // Drops the callback but not the load: the texture still ends up in the cache, as the last
    // check shows.
    cache->unbindImageAsync("late.png");
    // Waits on the pending count, since the unbound callback will never signal that the load is
    // over.
    ASSERT_TRUE(pumpUntil([&] { return cache->getPendingAsyncCount() == 0; }));
    EXPECT_FALSE(lateCalled);
    EXPECT_NE(cache->getTextureForKey("late.png"), nullptr);
}

TEST_F(CacheTest, SheetFramesIncludingRotatedOnesAndDamagedEntries) {
    writePng("sheet.png", 16, 16);
    writeText("sheet.plist", kSheet);
    auto* frames = SpriteFrameCache::getInstance();
    int errors = errorLines([&] { EXPECT_TRUE(frames->addSpriteFramesWithFile("sheet.plist")); });
    EXPECT_EQ(errors, 1) << "the two damaged frames are reported in one line";
    // The damaged entries are left out one by one; they do not make the whole sheet fail.
    EXPECT_EQ(frames->getSpriteFrameCount(), 2u);

    SpriteFrame* plain = frames->getSpriteFrameByName("plain.png");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getRect(), Rect(2, 3, 4, 5));
    EXPECT_EQ(plain->getOffset(), Vec2(1, -1));
    EXPECT_EQ(plain->getOriginalSize(), Size(8, 9));
    EXPECT_FALSE(plain->isRotated());
    EXPECT_EQ(plain->getTexture(), TextureCache::getInstance()->getTextureForKey("sheet.png"));

    // Shown 6 wide and 4 high; stored turned clockwise as 4 wide, 6 high at (8, 0).
    SpriteFrame* turned = frames->getSpriteFrameByName("turned.png");
    ASSERT_NE(turned, nullptr);
    EXPECT_TRUE(turned->isRotated());
    // The rect keeps the size as shown, 6 x 4, although the texture stores the frame as 4 x 6.
    EXPECT_EQ(turned->getRect(), Rect(8, 0, 6, 4));
    Tex2F tl, bl, tr, br;
    // Width and height swap in the texture, so the region covers x 8 to 12 and y 0 to 6. The shown
    // top edge runs down the region's right side, which puts top left at (12, 0) and top right at
    // (12, 6). Dividing by the texture size of 16 gives the coordinates.
    turned->getTexCoords(tl, bl, tr, br);
    EXPECT_EQ(tl, Tex2F(12 / 16.0f, 0));
    EXPECT_EQ(tr, Tex2F(12 / 16.0f, 6 / 16.0f));
    EXPECT_EQ(bl, Tex2F(8 / 16.0f, 0));
    EXPECT_EQ(br, Tex2F(8 / 16.0f, 6 / 16.0f));

    EXPECT_EQ(frames->getSpriteFrameByName("outside.png"), nullptr);
    EXPECT_EQ(frames->getSpriteFrameByName("garbled.png"), nullptr);
    // A second load of the same sheet adds nothing and logs nothing.
    EXPECT_EQ(errorLines([&] { EXPECT_TRUE(frames->addSpriteFramesWithFile("sheet.plist")); }), 0);

    // Also forgets that the sheet was loaded. If that mark stayed, a later load would be taken for
    // a repeat and add nothing.
    frames->removeSpriteFramesFromFile("sheet.plist");
    EXPECT_EQ(frames->getSpriteFrameCount(), 0u);
    EXPECT_FALSE(frames->isSpriteFramesWithFileLoaded("sheet.plist"));
}

TEST_F(CacheTest, Format3SheetWithAliasesAndAnExplicitTexture) {
    writePng("other.png", 16, 16);
    writeText("three.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>frames</key><dict>
    <key>hero.png</key><dict>
      <key>aliases</key><array><string>hero_alias.png</string></array>
      <key>spriteOffset</key><string>{0,1}</string>
      <key>spriteSize</key><string>{5,3}</string>
      <key>spriteSourceSize</key><string>{7,5}</string>
      <key>textureRect</key><string>{{1,1},{5,3}}</string>
      <key>textureRotated</key><false/>
    </dict>
  </dict>
  <key>metadata</key><dict><key>format</key><integer>3</integer></dict>
</dict></plist>)");
    auto* frames = SpriteFrameCache::getInstance();
    // The metadata names no texture, so the second argument has to supply it.
    ASSERT_TRUE(frames->addSpriteFramesWithFile("three.plist", "other.png"));
    SpriteFrame* hero = frames->getSpriteFrameByName("hero_alias.png");
    ASSERT_NE(hero, nullptr);
    // An alias leads to the very same frame object, not to an equal copy.
    EXPECT_EQ(hero, frames->getSpriteFrameByName("hero.png"));
    EXPECT_EQ(hero->getRect(), Rect(1, 1, 5, 3));
    EXPECT_EQ(hero->getOriginalSize(), Size(7, 5));
    EXPECT_EQ(hero->getOffset(), Vec2(0, 1));
}

TEST_F(CacheTest, MissingOrDamagedSheetsAddNothingWithOneLogLine) {
    writeText("notaplist.plist", "this is not xml");
    // The frame list is empty and the format is valid, which leaves the absent gone.png as the
    // reason for failing.
    writeText("notexture.plist", R"(<plist version="1.0"><dict><key>frames</key><dict/>
        <key>metadata</key><dict><key>format</key><integer>2</integer>
        <key>textureFileName</key><string>gone.png</string></dict></dict></plist>)");
    auto* frames = SpriteFrameCache::getInstance();
    for (const char* sheet : {"absent.plist", "notaplist.plist", "notexture.plist"}) {
        SCOPED_TRACE(sheet);
        int errors = errorLines([&] { EXPECT_FALSE(frames->addSpriteFramesWithFile(sheet)); });
        // The property-list reader may add its own line for a parse error.
        EXPECT_GE(errors, 1);
        EXPECT_LE(errors, 2);
    }
    EXPECT_EQ(frames->getSpriteFrameCount(), 0u);
}

TEST_F(CacheTest, UnusedFramesThenUnusedTexturesFreeASheet) {
    writePng("sheet.png", 16, 16);
    writeText("sheet.plist", kSheet);
    auto* frames = SpriteFrameCache::getInstance();
    auto* textures = TextureCache::getInstance();
    // The sheet's damaged frames log an error that does not matter here; errorLines keeps it out
    // of the output and its count is ignored.
    errorLines([&] { ASSERT_TRUE(frames->addSpriteFramesWithFile("sheet.plist")); });
    RefPtr<SpriteFrame> kept = frames->getSpriteFrameByName("plain.png");
    // No frame has been dropped yet, so the texture is still in use and this call must not free
    // it.
    textures->removeUnusedTextures();
    EXPECT_NE(textures->getTextureForKey("sheet.png"), nullptr) << "frames still hold the texture";
    // Drops turned.png, which only the frame cache held. The RefPtr keeps plain.png, and through
    // it the texture.
    frames->removeUnusedSpriteFrames();
    EXPECT_EQ(frames->getSpriteFrameCount(), 1u);
    EXPECT_EQ(frames->getSpriteFrameByName("plain.png"), kept.get());
    textures->removeUnusedTextures();
    EXPECT_NE(textures->getTextureForKey("sheet.png"), nullptr) << "the kept frame holds the texture";
    kept = nullptr;
    // Frames must go before textures. In the other order the cached frame would still hold the
    // texture, and it would survive this round.
    frames->removeUnusedSpriteFrames();
    textures->removeUnusedTextures();
    EXPECT_EQ(frames->getSpriteFrameCount(), 0u);
    EXPECT_EQ(textures->getTextureForKey("sheet.png"), nullptr);
}

TEST(GeometryStrings, ParseAndRejectMalformed) {
    Rect r;
    Vec2 v;
    Size s;
    EXPECT_TRUE(rectFromString("{{1.5,-2},{3,4}}", r));
    EXPECT_EQ(r, Rect(1.5f, -2, 3, 4));
    EXPECT_TRUE(vec2FromString("{ 7 , 8 }", v));
    EXPECT_EQ(v, Vec2(7, 8));
    EXPECT_TRUE(sizeFromString("{10,20}", s));
    EXPECT_EQ(s, Size(10, 20));
    // Each string breaks the form in its own way: nothing at all, one pair only, a missing number,
    // an extra number, a letter in place of a number, and no braces.
    for (const char* bad : {"", "{1,2}", "{{1,2},{3}}", "{{1,2},{3,4,5}}", "{{a,2},{3,4}}", "1,2,3,4"}) {
        EXPECT_FALSE(rectFromString(bad, r)) << bad;
        // A failed parse resets the output. On the first pass r still holds the rect parsed above,
        // so the zero must come from the parser.
        EXPECT_EQ(r, Rect::ZERO);
    }
    EXPECT_FALSE(vec2FromString("{1}", v));
    // The closing brace is missing although both numbers are there.
    EXPECT_FALSE(sizeFromString("{1,2", s));
}

// The application object, the start-up scene and the play scene, run headless frame by frame.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>

#include "Data/PlanetInfo.h"
#include "Effects/RenderViewNode.h"
#include "Effects/RenderViewSprite.h"
#include "Frame/AppDelegate.h"
#include "Frame/GameFrontScene.h"
#include "Frame/GamePlayScene.h"
#include "Planet/PeopleView.h"
#include "State/PlanetManageData.h"
#include "State/PropertyRefresh.h"
#include "State/UserPropertyData.h"
#include "Storage/GameIOTools.h"
#include "UI/ItemProgressBar.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "support/HeadlessViewEnv.h"
#include "support/ScratchDir.h"

using namespace e2d;

namespace {

// Drives the game from launch to the play scene with a headless view. Launching checks the
// essential tables, picks the resolution policy and runs GameFrontScene, which fills its bar,
// fades and then opens GamePlayScene. Tests of the play scene skip that way and run
// GamePlayScene::createScene() directly, then reach the scene through GamePlayScene::instance. The
// application object is shared by the whole process, while the director and the planet data are
// dropped around each test, so a launch can be repeated. Game time passes only through frames().
AppDelegate& app() {
    // The engine keeps a pointer to the one application object, so it lives as long as the process.
    static AppDelegate* delegate = new AppDelegate();
    return *delegate;
}

class PlaySceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Called for its effect alone: the first call makes the application object, before there
        // is a view or a scene.
        app();
        PlanetManageData::destroyInstance();
        E2D_REQUIRE_VIEW(720, 1280);
        view = test::headlessView(720, 1280);
    }
    void TearDown() override {
        // The director goes first, so no scene is left running when the planet data is dropped.
        Director::destroyInstance();
        PlanetManageData::destroyInstance();
    }
    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i)
            Director::getInstance()->mainLoop(dt);
    }
    // Light textures now in the texture cache.
    static int lightTexturesCached() {
        int n = 0;
        for (int i = 0; i < 4; ++i) {
            std::string key = FileUtils::getInstance()->fullPathForFilename("Texture/scene/light/" +
                                                                            std::to_string(i) + ".pvr.ccz");
            // The lookup loads nothing, so counting does not change what it counts.
            if (TextureCache::getInstance()->getTextureForKey(key)) ++n;
        }
        return n;
    }

    ScratchDir scratch;
    HeadlessView* view = nullptr;
};

}  // namespace

TEST_F(PlaySceneTest, ResolutionPolicyFollowsTheDeviceShape) {
    struct Case {
        int w, h;
        ResolutionPolicy policy;
        Size visible;
    };
    // The limit is 9/16 = 0.5625 of width to height. 1080x1800 is 0.6 and gets borders; 720x1560
    // is about 0.46 and keeps the width, so its visible height grows to 1560. 1440x2560 is scaled
    // by 2, which brings it back to 720x1280.
    const Case cases[] = {
        {720, 1280, ResolutionPolicy::FIXED_WIDTH, {720, 1280}},   // exactly 9:16
        {1080, 1800, ResolutionPolicy::SHOW_ALL, {720, 1280}},     // 0.6: wider, borders at the sides
        {720, 1560, ResolutionPolicy::FIXED_WIDTH, {720, 1560}},   // narrower: taller visible area
        {1440, 2560, ResolutionPolicy::FIXED_WIDTH, {720, 1280}},  // 9:16 at a higher density
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // The director was destroyed at the end of the previous case, so it needs its view again.
        // The checks below read the pointer kept by SetUp, so this call must resize that same view
        // and not make another.
        test::headlessView(c.w, c.h);
        ASSERT_TRUE(app().applicationDidFinishLaunching());
        EXPECT_EQ(view->getResolutionPolicy(), c.policy);
        EXPECT_EQ(Director::getInstance()->getVisibleSize(), c.visible);
        EXPECT_DOUBLE_EQ(Director::getInstance()->getAnimationInterval(), 1.0 / 60.0);
        EXPECT_FALSE(Director::getInstance()->isDisplayStats());
        EXPECT_NE(dynamic_cast<GameFrontScene*>(Director::getInstance()->getRunningScene()), nullptr);
        Director::destroyInstance();
    }
    // The last case destroyed the director and no view was attached since, so launching has to
    // fail with a reason instead of starting a scene.
    EXPECT_FALSE(app().applicationDidFinishLaunching()) << "no view made by the host";
    EXPECT_NE(app().getLaunchError().find("no view"), std::string::npos) << app().getLaunchError();
    test::headlessView(720, 1280);
}

TEST_F(PlaySceneTest, LaunchAsksTheHostForAViewWhenItMadeNone) {
    // SetUp has already attached a view. Dropping the director takes it away, so the launch has to
    // ask the factory.
    Director::destroyInstance();
    ASSERT_EQ(Director::getInstance()->getOpenGLView(), nullptr);
    std::string title;
    View::setDefaultFactory([this, &title](const std::string& asked) -> View* {
        title = asked;
        return view;
    });
    EXPECT_TRUE(app().applicationDidFinishLaunching()) << app().getLaunchError();
    // The factory holds a reference to the local title, so it must not stay registered after this
    // test.
    View::setDefaultFactory(nullptr);
    EXPECT_EQ(title, "Orvane");
    EXPECT_EQ(Director::getInstance()->getOpenGLView(), view);
    EXPECT_NE(dynamic_cast<GameFrontScene*>(Director::getInstance()->getRunningScene()), nullptr);
}

TEST_F(PlaySceneTest, LaunchStopsWithOneReasonWhenAnEssentialTableIsUnusable) {
    auto* files = FileUtils::getInstance();
    // A table under the data root is used ahead of the packaged one, so the test can break the
    // table without touching the packaged file.
    const std::string planets =
        GameIOTools::getInstance()->getDataRootPath() + "Data/Static/Pool/PlanetInfo.json";
    const std::string packaged = files->getStringFromFile("Data/Static/Pool/PlanetInfo.json");
    ASSERT_GT(packaged.size(), 100u);
    // The first two texts are not JSON at all or stop halfway. The others parse, but lack the home
    // planet, any planet besides it, or the expected array.
    const struct {
        std::string text;
        const char* says;
    } cases[] = {
        {packaged.substr(0, packaged.size() / 2), "cannot be read: not valid JSON at byte"},
        {"\x17\x80 random bytes", "cannot be read: not valid JSON at byte 0"},
        {R"({"PlanetInfo": [{"id": 1001, "type": 1, "location": 5}]})", "has no home planet (id 1000"},
        {R"({"PlanetInfo": [{"id": 1000, "type": 0, "location": 0}]})", "has no planet to fly to"},
        {R"({"Planets": []})", "the root object has no array \"PlanetInfo\""},
    };
    std::vector<std::string> errors;
    // setSink returns the sink that was in place. It is put back after the loop, because this one
    // writes to a local vector.
    auto sink = Log::setSink([&errors](LogLevel level, const std::string& line) {
        if (level == LogLevel::Error) errors.push_back(line);
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        ASSERT_TRUE(files->createDirectory(pathDirectory(planets)));
        ASSERT_TRUE(files->writeStringToFile(c.text, planets));
        // The pool keeps the table it has loaded, so it is dropped to make the launch read the
        // file just written.
        PlanetPool::destroyInstance();
        errors.clear();
        EXPECT_FALSE(app().applicationDidFinishLaunching());
        // rfind with position 0 matches only at the start, so the message must open with the
        // table's name and path.
        EXPECT_EQ(app().getLaunchError().rfind("the table PlanetInfo (" + planets + ")", 0), 0u)
            << app().getLaunchError();
        EXPECT_NE(app().getLaunchError().find(c.says), std::string::npos) << app().getLaunchError();
        EXPECT_EQ(Director::getInstance()->getRunningScene(), nullptr) << "no broken game starts";
        // The table's own load said what was wrong with the file, once, when it could not be read.
        const bool unreadable = app().getLaunchError().find("cannot be read") != std::string::npos;
        // A file that could not be read has been logged once by its loader, and the launch must
        // not log it again. Any other reason is found in getLaunchError() alone.
        EXPECT_EQ(errors.size(), unreadable ? 1u : 0u);
        if (!errors.empty()) {
            EXPECT_NE(errors[0].find(planets), std::string::npos) << errors[0];
        }
    }
    Log::setSink(sink);
    ::unlink(planets.c_str());
    // With the broken file gone and the pool dropped, the packaged table is read again. An earlier
    // failed launch must not stop this one.
    PlanetPool::destroyInstance();
    EXPECT_TRUE(app().applicationDidFinishLaunching()) << app().getLaunchError();
}

TEST_F(PlaySceneTest, StartUpFillsTheBarFadesAndOpensThePlayScene) {
    // The fill time is random, so a fixed seed keeps the run the same each time. The bounds below
    // hold for any seed.
    Random::seed(7);
    ASSERT_TRUE(app().applicationDidFinishLaunching());
    auto* front = dynamic_cast<GameFrontScene*>(Director::getInstance()->getRunningScene());
    ASSERT_NE(front, nullptr);
    const float fill = front->getFillSeconds();
    EXPECT_GE(fill, 0.4f);
    EXPECT_LE(fill, 2.4f);
    ASSERT_NE(front->getProgressBar(), nullptr);
    EXPECT_EQ(front->getProgressBar()->getProgress(), 0.0f);
    EXPECT_NE(SpriteFrameCache::getInstance()->getSpriteFrameByName("launch/back.png"), nullptr);

    // About half of the fill time in frames; a fill of 1.5 s gives 90 / 2 = 45 frames. The wide
    // bounds around 0.5 allow for rounding and for the frame that starts the bar.
    frames(int(fill * 60) / 2);
    EXPECT_GT(front->getProgressBar()->getProgress(), 0.3f);
    EXPECT_LT(front->getProgressBar()->getProgress(), 0.7f);
    EXPECT_EQ(GamePlayScene::instance, nullptr);
    // Fill, 0.8 s of fade, then the scene change at the start of the next frame.
    frames(int(fill * 60) / 2 + 48 + 4);
    ASSERT_NE(GamePlayScene::instance, nullptr);
    EXPECT_EQ(GamePlayScene::instance->getScene(), Director::getInstance()->getRunningScene());
    // The pictures of the launch screen were there at the start of this test and must be given up
    // once the play scene runs.
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("launch/back.png"), nullptr);
}

TEST_F(PlaySceneTest, PlaySceneHoldersOrderAndStarField) {
    Random::seed(7);
    // Frames cached by an earlier test would hide a scene that fails to prepare them, so the cache
    // is emptied first.
    PeopleView::FrameCache::release();
    Director::getInstance()->runWithScene(GamePlayScene::createScene());
    GamePlayScene* play = GamePlayScene::instance;
    ASSERT_NE(play, nullptr);
    // The people figures' animations are ready before any screen shows.
    for (FrameResource* r : {PeopleView::cachedRes.add, PeopleView::cachedRes.coin,
                             PeopleView::cachedRes.wait, PeopleView::cachedRes.jump,
                             PeopleView::cachedRes.flow, PeopleView::cachedRes.run, PeopleView::cachedRes.up})
        EXPECT_NE(r, nullptr);
    EXPECT_EQ(play->getRenderViewNode()->getParent(), play);
    EXPECT_EQ(play->getRenderViewNode()->getLocalZOrder(), 0);
    EXPECT_EQ(play->getRenderViewSprite()->getLocalZOrder(), 1);
    EXPECT_EQ(play->getRenderViewSprite()->getPosition(), Vec2(360, 640));
    EXPECT_EQ(play->getRenderViewNode()->getContentSize(), Size(720, 1280));
    EXPECT_EQ(play->getBackgroundNode()->getParent(), play->getRenderViewNode());
    // The background is laid out 568 units high and enlarged to the visible height of 1280. The
    // star layers below sit at -284, half of those 568 units.
    EXPECT_FLOAT_EQ(play->getBackgroundNode()->getScale(), 1280.0f / 568.0f);
    EXPECT_EQ(play->getLayerHolder()->getParent(), play->getRenderViewNode());
    EXPECT_EQ(play->getLayerHolder()->getLocalZOrder(), 10);
    EXPECT_EQ(play->getUIHolder()->getParent(), play);
    EXPECT_EQ(play->getUIHolder()->getLocalZOrder(), 20);
    EXPECT_EQ(play->getTopHolder()->getLocalZOrder(), 30);

    int flippedX = 0, flippedY = 0;
    for (int k = 0; k < 2; ++k) {
        SpriteBatchNode* layer = play->getStarLayer(k);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getParent(), play->getBackgroundNode());
        EXPECT_EQ(layer->getLocalZOrder(), 1);
        EXPECT_EQ(layer->getChildrenCount(), 256u);
        EXPECT_FLOAT_EQ(layer->getScale(), 640.0f / 1280.0f);
        EXPECT_FLOAT_EQ(layer->getPositionY(), -284.0f);
        // The corners and the count of 256 fit a grid of 16 by 16 stars, 150 units apart: 15 gaps
        // of 150 span the 2250 from -1125 to 1125.
        EXPECT_EQ(layer->getChildren().front()->getPosition(), Vec2(-1125, -1125));
        EXPECT_EQ(layer->getChildren().back()->getPosition(), Vec2(1125, 1125));
        for (Node* n : layer->getChildren()) {
            flippedX += static_cast<Sprite*>(n)->isFlippedX();
            flippedY += static_cast<Sprite*>(n)->isFlippedY();
        }
    }
    // The two layers have 512 stars, so an even chance gives about 256 flips with a deviation near
    // 11. The bounds lie 56 away on both sides, far enough for chance and close enough to notice a
    // lopsided choice.
    EXPECT_GT(flippedX, 200);
    EXPECT_LT(flippedX, 312);
    EXPECT_GT(flippedY, 200);
    EXPECT_LT(flippedY, 312);

    // Ten seconds turn the layers by 4 and 8 degrees.
    frames(1);
    // Six steps of 10/6 s make ten seconds, after one frame that starts the turning. That is 0.4
    // degrees a second for the first layer and 0.8 for the second.
    frames(6, 10.0f / 6.0f);
    EXPECT_NEAR(play->getStarLayer(0)->getRotation(), 4.0f, 0.05f);
    EXPECT_NEAR(play->getStarLayer(1)->getRotation(), 8.0f, 0.05f);

    // Once the black cover has gone: the lights, each star layer in one draw, and the view sprite (the
    // first screen's layer and panel aside).
    Renderer* renderer = Director::getInstance()->getRenderer();
    play->getLayerHolder()->removeAllChildren();
    play->getUIHolder()->removeAllChildren();
    frames(1);
    EXPECT_EQ(play->getStarLayer(0)->getQuadCount(), 256u);
    EXPECT_LE(renderer->getDrawCalls(), 5);

    // switchNewUI keeps one panel.
    Node* a = Node::create();
    Node* b = Node::create();
    play->switchNewUI(a);
    play->switchNewUI(b);
    EXPECT_EQ(play->getUIHolder()->getChildren(), std::vector<Node*>{b});
}

TEST_F(PlaySceneTest, PerSecondLogicRunsAtOnceThenEverySecond) {
    int ticks = 0;
    RefPtr<Node> probe = Node::create();
    // The gold refresh serves as a counter for the per-second logic. The probe node is the key of
    // the callback and stands in no scene.
    UserPropertyData::getInstance()->getGoldRefresh()->insertCallback(probe.get(), [&](int64_t) { ++ticks; });
    Director::getInstance()->runWithScene(GamePlayScene::createScene());
    // The first screen's launch panel shows the gold too; only the tick is counted here.
    GamePlayScene::instance->getLayerHolder()->removeAllChildren();
    // No frame has run yet, so this first tick came from starting the scene.
    EXPECT_EQ(ticks, 1);
    frames(1);  // the frame that scheduled the tick does not count
    // Three quarter seconds make 0.75 s, too little for a tick. The fourth reaches 1.0 s and
    // brings the second tick, and four more bring the third.
    frames(3, 0.25f);
    EXPECT_EQ(ticks, 1);
    frames(1, 0.25f);
    EXPECT_EQ(ticks, 2);
    frames(4, 0.25f);
    EXPECT_EQ(ticks, 3);
    // The callback refers to the local ticks and the user data outlives this test, so it is
    // removed by hand.
    UserPropertyData::getInstance()->getGoldRefresh()->removeCallback(probe.get());
}

TEST_F(PlaySceneTest, BackLightNeverRepeatsAndKeepsAtMostTwoTextures) {
    std::set<int> seen;
    // The last index is static and may come from an earlier scene, so even the first draw is
    // compared with a real predecessor.
    int last = GamePlayScene::getLastLightIndex();
    for (int i = 0; i < 400; ++i) {
        std::string path = GamePlayScene::getNewLightTexturePath();
        const int index = GamePlayScene::getLastLightIndex();
        EXPECT_NE(index, last);
        EXPECT_EQ(path, "Texture/scene/light/" + std::to_string(index) + ".pvr.ccz");
        seen.insert(index);
        last = index;
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));

    // Lights left in the cache by earlier scenes of this process.
    TextureCache::getInstance()->removeUnusedTextures();
    ASSERT_EQ(lightTexturesCached(), 0);
    Director::getInstance()->runWithScene(GamePlayScene::createScene());
    GamePlayScene* play = GamePlayScene::instance;
    ASSERT_NE(play, nullptr);
    std::vector<std::string> shown;
    int most = 0;
    // Whole-second steps: each light takes 1 to 5 s, so a minute sees many changes.
    for (int i = 0; i < 60; ++i) {
        frames(1, 1.0f);
        // Give the loader thread time for the next picture.
        for (int wait = 0; wait < 200 && TextureCache::getInstance()->getPendingAsyncCount() > 0; ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            // Finished loads are handed over on this thread. Doing it here, outside mainLoop, lets
            // the picture arrive without game time passing; the wait ends after 200 rounds of 2 ms
            // at the latest.
            TextureCache::getInstance()->processAsyncCompletions();
        }
        // Counted once pending loads are done, when the light shown and the next one can both be
        // in the cache.
        most = std::max(most, lightTexturesCached());
        if (Sprite* current = play->getCurrentBackLight()) {
            std::string key = TextureCache::getInstance()->getKeyForTexture(current->getTexture());
            EXPECT_FALSE(key.empty()) << "the light shown is the cached one";
            // A light seen in several steps running is noted once, so the list holds changes and
            // not seconds.
            if (shown.empty() || shown.back() != key) shown.push_back(key);
        }
    }
    // At the longest duration of 5 s, a minute still shows 12 lights. Asking for 10 leaves room
    // for changes that fall between whole-second steps.
    EXPECT_GE(shown.size(), 10u);
    std::set<std::string> distinct(shown.begin(), shown.end());
    EXPECT_EQ(distinct.size(), 4u);
    EXPECT_LE(most, 2);
}

TEST_F(PlaySceneTest, BackgroundStopsTheLoopAndForegroundRepairsTheBoostEveryTime) {
    auto* economy = PlanetManageData::getInstance();
    // Two rounds, because a repair that works only on the first return from the background would
    // pass with one.
    for (int i = 0; i < 2; ++i) {
        economy->closeFirstLaunch();
        Director::getInstance()->applicationDidEnterBackground();
        EXPECT_FALSE(Director::getInstance()->isAnimating());
        // Going to the background must leave the closed state alone; only the return sets it
        // again.
        EXPECT_FALSE(economy->isFirstLaunch());
        Director::getInstance()->applicationWillEnterForeground();
        EXPECT_TRUE(Director::getInstance()->isAnimating());
        EXPECT_TRUE(economy->isFirstLaunch());
        EXPECT_TRUE(economy->isOffline());
    }
}

TEST_F(PlaySceneTest, SheetTexturesKeepOneExtraReferenceHoweverOftenThePlaySceneStarts) {
    auto sheetReferences = [] {
        std::vector<int> counts;
        for (const char* sheet : {"TexturePacker/GameRes-0", "TexturePacker/GameUI"}) {
            Texture2D* texture = GameIOTools::getInstance()->loadFrameRes(sheet);
            // A sheet that fails to load counts as -1, which the lower bound at the end refuses
            // for the first sheet.
            counts.push_back(texture ? texture->getReferenceCount() : -1);
        }
        return counts;
    };
    std::vector<int> counts;
    for (int start = 0; start < 3; ++start) {
        Director::getInstance()->runWithScene(GamePlayScene::createScene());
        frames(1);
        // The scene's own references must be gone before counting, so the director is destroyed
        // first and the view attached again for the loading that follows.
        Director::destroyInstance();
        test::headlessView(720, 1280);
        // Once the scene is gone, what holds a sheet is the cache, the sprite frames and the one pin.
        if (start == 0) counts = sheetReferences();
        // If each start pinned the sheets anew, the second round would already read one more than
        // the first.
        EXPECT_EQ(sheetReferences(), counts) << "start " << start;
    }
    // The cache and the pin account for at least two references.
    EXPECT_GE(counts.front(), 2);
    // The pin outlives a sweep of textures nobody holds.
    TextureCache::getInstance()->removeUnusedTextures();
    EXPECT_EQ(sheetReferences(), counts);
}

#pragma once
// The home planet in a running play scene, headless and frame by frame: a fresh writable folder, the
// packaged tables and art, a frozen clock advanced with the frames, recorded statistics, sounds and
// hand-overs to other screens, and touches delivered through the scene's real dispatcher.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Animate/AtlasResource.h"
#include "Animate/FrameResource.h"
#include "Animate/SpineResource.h"
#include "Flight/FlyingData.h"
#include "Flight/RocketObject.h"
#include "Frame/GamePlayScene.h"
#include "Planet/PeopleView.h"
#include "Planet/PlanetPageLinks.h"
#include "Planet/PlanetViewLayer.h"
#include "Planet/RocketLandView.h"
#include "Platform/AudioEffect.h"
#include "Platform/AudioHostEffect.h"
#include "Platform/AudioHostServices.h"
#include "State/PlanetManageData.h"
#include "State/RocketManageData.h"
#include "State/SatelliteManageData.h"
#include "State/UserPropertyData.h"
#include "Storage/GameIOTools.h"
#include "Text/TextController.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "support/HeadlessViewEnv.h"
#include "support/RecordingHost.h"
#include "support/ScratchDir.h"

// Remembers which sounds were played, by file name without folder and extension.
class RecordingEffects : public AudioHostEffect {
  public:
    int createEffect(const std::string& path) override {
        std::string name = path.substr(path.find_last_of('/') + 1);
        name = name.substr(0, name.find('.'));
        _names.push_back(name);
        return int(_names.size());
    }
    int playEffect(int effectId, int) override {
        if (effectId >= 1 && size_t(effectId) <= _names.size())
            played.push_back(_names[size_t(effectId) - 1]);
        return 1;
    }
    void stopEffect(int) override {}
    void removeEffect(int) override {}
    void setGlobalVolume(float) override {}
    void pauseAllEffect() override {}
    void resumeAllEffect() override {}
    int count(const std::string& name) const { return int(std::count(played.begin(), played.end(), name)); }

    std::vector<std::string> played;

  private:
    std::vector<std::string> _names;
};

class PlanetFixture : public ::testing::Test {
  protected:
    static constexpr int64_t kStart = 1700000000;

    void SetUp() override {
        E2D_REQUIRE_VIEW(720, 1280);
        view = e2d::test::headlessView(720, 1280);
        resetGame();
        // Frame-by-frame runs get every texture they ask for on the next frame, however busy the machine.
        e2d::TextureCache::getInstance()->setCompleteLoadsNextFrame(true);
        host = RecordingHost::install();
        effects = std::make_shared<RecordingEffects>();
        AudioEffect::clearEffects();
        AudioHostServices::installEffect(effects);
        e2d::Clock::setManual(kStart * 1000, 0);
        e2d::Random::seed(7);
        PlanetPageLinks::setObserver([this](const std::string& link) { links.push_back(link); });
    }

    void TearDown() override {
        e2d::Director::destroyInstance();
        PlanetPageLinks::setObserver(nullptr);
        resetGame();
        // The process-wide animation caches, so that every test starts as the game does.
        RocketObject::ParticleCache::release();
        PeopleView::FrameCache::release();
        FrameResource::clearCachedAnimation();
        SpineResource::clearCachedResources();
        AtlasResource::clearCachedAtalas();
        AudioEffect::clearEffects();
        AudioHostServices::clear();
        HostServices::clear();
        e2d::Clock::setReal();
    }

    static void resetGame() {
        PlanetManageData::destroyInstance();
        RocketManageData::destroyInstance();
        SatelliteManageData::destroyInstance();
        UserPropertyData::destroyInstance();
        FlyingData::destroyInstance();
        ScratchDir::resetSingletons();
        TextController::destoryInstance();
    }

    PlanetManageData* manage() { return PlanetManageData::getInstance(); }
    UserPropertyData* user() { return UserPropertyData::getInstance(); }
    PlanetData* planet(int32_t id) { return manage()->getPlanetData(id); }
    PlanetViewLayer* layer() { return PlanetViewLayer::instance; }
    RocketLandView* landView() { return RocketLandView::instance; }

    // A planet with `people` delivered and colonised (its population and the star count set apart).
    void colonise(int32_t id, int64_t population) {
        PlanetData* p = planet(id);
        p->doColonize(p->colonize.need);
        p->people = population;
        manage()->updateFilterRefugee();
    }
    void standOn(int32_t id) {
        PlanetData* p = planet(id);
        manage()->updateLandingPlanet(size_t(p->getInfo()->index));
    }

    // The play scene as the game starts it, without the welcome page the planet list would open over
    // the planet (the page tests cover it).
    void startScene() {
        manage()->closeFirstLaunch();
        e2d::Director::getInstance()->runWithScene(GamePlayScene::createScene());
    }

    // One frame of 1/60 s, the clock moving with it. Frames are stepped without drawing (software
    // drawing of the whole screen is what a test would spend its time on) unless `draw` is set.
    void frame(bool draw = false) {
        _millis += 1000.0 / 60.0;
        const auto whole = int64_t(_millis);
        e2d::Clock::advance(whole);
        _millis -= double(whole);
        auto* director = e2d::Director::getInstance();
        // Loads finish before the frame that hands them over, so that the callbacks (and the random
        // draws after them) fall on the same frames however busy the machine is.
        if (e2d::TextureCache* cache = e2d::TextureCache::peekInstance()) {
            while (cache->getPendingAsyncCount() > 0) {
                if (cache->processAsyncCompletions() == 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        if (draw || !director->getRunningScene()) {
            director->mainLoop(1.0f / 60.0f);
            return;
        }
        if (e2d::TextureCache* cache = e2d::TextureCache::peekInstance()) cache->processAsyncCompletions();
        director->getScheduler()->update(1.0f / 60.0f);
        e2d::AutoreleasePool::current()->clear();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }
    void seconds(float s) { frames(int(s * 60.0f + 0.5f)); }

    // Frames until the planet of the live layer is built; textures load on their own thread.
    bool waitForPlanet(int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (layer() && layer()->isPlanetBuilt() && !layer()->isLoadingPlanet()) return true;
            if (layer() && layer()->isLoadingPlanet())
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            frame();
        }
        return false;
    }

    // A touch through the running scene's dispatcher, in design units.
    void touch(e2d::EventTouch::EventCode code, const e2d::Vec2& at, int id = 1) {
        e2d::Director::getInstance()->getEventDispatcher()->handleTouch(code, id, at);
    }
    void tap(const e2d::Vec2& at) {
        touch(e2d::EventTouch::EventCode::BEGAN, at);
        touch(e2d::EventTouch::EventCode::ENDED, at);
    }
    // Where a node's anchor shows on the screen.
    static e2d::Vec2 onScreen(e2d::Node* node) { return node->convertToWorldSpaceAR(e2d::Vec2::ZERO); }
    e2d::Vec2 planetCentre() { return onScreen(layer()->getInner()); }

    // The frame drawn now.
    e2d::RefPtr<e2d::Image> screenshot() {
        frame(true);
        e2d::RefPtr<e2d::Image> image = view->readFrame();
        if (image) image->release();
        return image;
    }

    // A save file as the game would read it at its next start.
    static int64_t savedInt(const std::string& saveName, const std::string& key, int32_t planetId = 0) {
        rapidjson::Document doc;
        if (!GameIOTools::getInstance()->readSavingData(saveName, doc)) return INT64_MIN;
        const rapidjson::Value* object = &doc;
        if (planetId != 0) {
            object = nullptr;
            for (const auto& p : doc["planets"].GetArray())
                if (p["id"].GetInt() == planetId) object = &p;
            if (!object) return INT64_MIN;
        }
        const rapidjson::Value* value = object;
        size_t from = 0;
        while (from <= key.size()) {
            const size_t dot = key.find('.', from);
            const std::string part =
                key.substr(from, dot == std::string::npos ? std::string::npos : dot - from);
            auto it = value->FindMember(part.c_str());
            if (it == value->MemberEnd()) return INT64_MIN;
            value = &it->value;
            if (dot == std::string::npos) break;
            from = dot + 1;
        }
        return value->IsInt64() ? value->GetInt64() : INT64_MIN;
    }

    int eventCount(const std::string& name) const {
        int n = 0;
        for (const auto& e : host->events())
            if (e.name == name) ++n;
        return n;
    }
    bool linked(const std::string& link) const {
        return std::find(links.begin(), links.end(), link) != links.end();
    }

    ScratchDir scratch;
    e2d::HeadlessView* view = nullptr;
    std::shared_ptr<RecordingHost> host;
    std::shared_ptr<RecordingEffects> effects;
    std::vector<std::string> links;

  private:
    double _millis = 0.0;
};

#pragma once
// A running scene at the design size with the packaged content (sheets, texts, tables, animations), a
// fresh data folder, a frozen clock, a recording host (statistics, rating page, network) and
// recording audio. Touches go through the engine's event dispatcher; frames through the Director.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Ads/AdsGroupController.h"
#include "Animate/AtlasResource.h"
#include "Animate/FrameResource.h"
#include "Animate/SpineResource.h"
#include "Data/ChestInfo.h"
#include "Data/CoinShopInfo.h"
#include "Data/DailyRewardInfo.h"
#include "Data/PlanetInfo.h"
#include "Data/RocketBodyInfo.h"
#include "Data/RocketHeadInfo.h"
#include "Data/RocketObjectInfo.h"
#include "Data/RocketUpgradeInfo.h"
#include "Data/SatelliteInfo.h"
#include "Data/TurntableInfo.h"
#include "Flight/FlyingData.h"
#include "Frame/GameUtils.h"
#include "Pages/OptionPage.h"
#include "Pages/PageBase.h"
#include "Platform/AudioEffect.h"
#include "Platform/AudioHostServices.h"
#include "Platform/AudioMusic.h"
#include "State/PlanetManageData.h"
#include "State/RocketManageData.h"
#include "State/SatelliteManageData.h"
#include "State/UserPropertyData.h"
#include "Storage/DataCoder.h"
#include "Storage/GameIOTools.h"
#include "Text/TextController.h"
#include "UI/ItemButton.h"
#include "UI/SmartLabel.h"
#include "desktop/audio/RecordingAudio.h"
#include "engine/base/Clock.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Random.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "support/HeadlessViewEnv.h"
#include "support/RecordingHost.h"
#include "support/ScratchDir.h"

class PagesFixture : public ::testing::Test {
  protected:
    static constexpr int64_t kStart = 1700000000;  // wall seconds at the start of every test

    void SetUp() override {
        E2D_REQUIRE_VIEW(720, 1280);
        view = e2d::test::headlessView(720, 1280);
        view->setDesignResolutionSize(720, 1280, e2d::ResolutionPolicy::FIXED_WIDTH);
        // Frame-by-frame runs get every texture they ask for on the next frame, however busy the machine.
        e2d::TextureCache::getInstance()->setCompleteLoadsNextFrame(true);
        e2d::Clock::setManual(kStart * 1000, 0);
        e2d::Random::seed(7);
        host = RecordingHost::install();
        effects = std::make_shared<RecordingAudioEffect>();
        music = std::make_shared<RecordingAudioMusic>();
        AudioHostServices::installEffect(effects);
        AudioHostServices::installMusic(music);
        AudioEffect::clearEffects();
        resetState();
        TextController::getInstance()->setLanguageTag("eng");
        TextController::getInstance()->resetMissingCounts();
        for (const char* sheet : {"TexturePacker/GameRes-0", "TexturePacker/GameRes-1",
                                  "TexturePacker/GameRes-2", "TexturePacker/GameUI"})
            ASSERT_NE(GameIOTools::getInstance()->loadFrameRes(sheet), nullptr) << sheet;
        scene = e2d::Scene::create();
        e2d::Director::getInstance()->runWithScene(scene);
        dispatcher = e2d::Director::getInstance()->getEventDispatcher();
        frames(1);
    }

    void TearDown() override {
        // The ad controller (made by any video button) starts the main-thread queue on this director.
        AdsGroupController::destroyInstance();
        GameUtils::getInstance()->closeMainThreadCheck();
        e2d::Director::destroyInstance();
        resetState();
        // The process-wide animation caches (the chest, the waiting rocket), so that every test starts as
        // the game does.
        FrameResource::clearCachedAnimation();
        SpineResource::clearCachedResources();
        AtlasResource::clearCachedAtalas();
        AudioEffect::clearEffects();
        AudioHostServices::clear();
        HostServices::clear();
        e2d::Clock::setReal();
    }

    // Every saved state and table forgotten: the next use reads the data folder again.
    static void resetState() {
        PlanetManageData::destroyInstance();
        RocketManageData::destroyInstance();
        SatelliteManageData::destroyInstance();
        UserPropertyData::destroyInstance();
        GameIOTools::destoryInstance();
        DataCoder::destroyInstance();
        TextController::destoryInstance();
        PlanetPool::destroyInstance();
        RocketHeadPool::destroyInstance();
        RocketBodyPool::destroyInstance();
        RocketObjectPool::destroyInstance();
        RocketUpgradePool::destroyInstance();
        SatellitePool::destroyInstance();
        ChestPool::destroyInstance();
        TurntablePool::destroyInstance();
        DailyRewardPool::destroyInstance();
        CoinShopPool::destroyInstance();
        OptionPage::resetSwitches();
        FlyingData::destroyInstance();
    }

    // A table of the data folder (its "Data/" root), replacing the packaged one.
    void writeTable(const std::string& name, const std::string& rows) {
        auto* files = e2d::FileUtils::getInstance();
        const std::string dir = scratch.writable() + "Data/Data/Static/Pool/";
        files->createDirectory(dir);
        ASSERT_TRUE(files->writeStringToFile("{\"" + name + "\":" + rows + "}", dir + name + ".json"));
        files->purgeCachedEntries();
    }

    // The packaged table's text, one row a line.
    static std::string packagedTable(const std::string& name) {
        return e2d::FileUtils::getInstance()->getStringFromFile("Data/Static/Pool/" + name + ".json");
    }
    // A whole table text of the data folder, replacing the packaged one.
    void writeTableText(const std::string& name, const std::string& text) {
        auto* files = e2d::FileUtils::getInstance();
        const std::string dir = scratch.writable() + "Data/Data/Static/Pool/";
        files->createDirectory(dir);
        ASSERT_TRUE(files->writeStringToFile(text, dir + name + ".json"));
        files->purgeCachedEntries();
    }
    // Reads the player's properties back from their save file.
    static UserPropertyData* reloadedUser() {
        UserPropertyData::destroyInstance();
        return UserPropertyData::getInstance();
    }

    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i)
            e2d::Director::getInstance()->mainLoop(dt);
    }
    // Game time at 60 frames a second; only the last frame is drawn, so that long waits stay quick
    // (the main-thread queue, which drawing drains, is drained by hand on the others).
    void seconds(float s) {
        const int n = int(s * 60.0f + 0.5f);
        auto* director = e2d::Director::getInstance();
        for (int i = 0; i + 1 < n; ++i) {
            director->getScheduler()->update(1.0f / 60.0f);
            GameUtils::getInstance()->pumpMainThread();
            e2d::AutoreleasePool::current()->clear();
        }
        if (n > 0) frames(1);
    }

    // A page opened as its screens open it, past its entry.
    template <class Page>
    Page* open() {
        Page* page = Page::create();
        EXPECT_NE(page, nullptr);
        if (!page) return nullptr;
        EXPECT_TRUE(PageBase::show(page));
        seconds(0.6f);
        return page;
    }

    void tapAt(const e2d::Vec2& at, int id = 1) {
        dispatcher->handleTouch(e2d::EventTouch::EventCode::BEGAN, id, at);
        dispatcher->handleTouch(e2d::EventTouch::EventCode::ENDED, id, at);
    }
    // A tap on the middle of the node, as a finger gives it.
    void tap(e2d::Node* node, int id = 1) {
        ASSERT_NE(node, nullptr);
        const e2d::Size& size = node->getContentSize();
        tapAt(node->convertToWorldSpace(e2d::Vec2(size.width / 2, size.height / 2)), id);
    }
    void drag(const e2d::Vec2& from, const e2d::Vec2& to, int steps = 10, int id = 1) {
        dispatcher->handleTouch(e2d::EventTouch::EventCode::BEGAN, id, from);
        for (int i = 1; i <= steps; ++i) {
            dispatcher->handleTouch(e2d::EventTouch::EventCode::MOVED, id,
                                    from + (to - from) * (float(i) / steps));
            frames(1);
        }
        dispatcher->handleTouch(e2d::EventTouch::EventCode::ENDED, id, to);
    }

    // Statistics events of that name so far.
    int events(const std::string& name) const {
        int n = 0;
        for (const auto& e : host->events())
            if (e.name == name) ++n;
        return n;
    }
    RecordingHost::Event lastEvent(const std::string& name) const {
        RecordingHost::Event found;
        for (const auto& e : host->events())
            if (e.name == name) found = e;
        return found;
    }
    // Plays of the effect whose file name contains `name` since the last look.
    int plays(const std::string& name) {
        // Effect ids by file, from the create lines ("createEffect Audio/Effect/x.ogg -> 3").
        std::vector<std::string> ids;
        for (const std::string& call : effects->calls()) {
            if (call.rfind("createEffect", 0) == 0 && call.find("/" + name + ".") != std::string::npos)
                ids.push_back(call.substr(call.rfind(' ') + 1));
        }
        int n = 0;
        for (const std::string& call : effects->calls()) {
            if (call.rfind("playEffect ", 0) != 0) continue;
            const std::string id = call.substr(11, call.find(' ', 11) - 11);
            for (const auto& known : ids)
                if (known == id) ++n;
        }
        return n;
    }

    // Every node under `root` of the type.
    template <class T>
    static std::vector<T*> all(e2d::Node* root) {
        std::vector<T*> out;
        if (root)
            root->enumerateTree([&out](e2d::Node* n) {
                if (auto* t = dynamic_cast<T*>(n)) out.push_back(t);
            });
        return out;
    }
    // The first visible label under `root` showing that text.
    static SmartLabel* labelSaying(e2d::Node* root, const std::string& text) {
        for (SmartLabel* label : all<SmartLabel>(root))
            if (label->getString() == text) return label;
        return nullptr;
    }
    static std::string textOf(const std::string& id) {
        return TextController::getInstance()->getTextByTag(id);
    }

    static UserPropertyData* user() { return UserPropertyData::getInstance(); }

    ScratchDir scratch;
    e2d::HeadlessView* view = nullptr;
    e2d::Scene* scene = nullptr;
    e2d::EventDispatcher* dispatcher = nullptr;
    std::shared_ptr<RecordingHost> host;
    std::shared_ptr<RecordingAudioEffect> effects;
    std::shared_ptr<RecordingAudioMusic> music;
};

/*
 * Puts the process-wide parts of the engine and game into a known state before each UI test and
 * takes them down afterwards. Tests build nodes under `scene`, send touches with `down`, `move`,
 * `up` and `cancel`, and let time pass with `frames`. Listeners run inside the touch call, whereas
 * actions and updates wait for the next frame. What the code did is read back from the recorded
 * sounds, the collected warnings and the backstop's count.
 */
#pragma once
// A running scene on the headless view at the design size, touches sent through the engine's event
// dispatcher, frames run through the Director, sounds recorded, the packaged texts and styles in
// English, and a scratch data folder with the button's press sound in it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/AudioEffect.h"
#include "Platform/AudioHostServices.h"
#include "Platform/AudioMusic.h"
#include "Text/TextController.h"
#include "desktop/audio/RecordingAudio.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "support/HeadlessViewEnv.h"
#include "support/ScratchDir.h"

class UiFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        E2D_REQUIRE_VIEW(720, 1280);
        view = e2d::test::headlessView(720, 1280);
        view->setDesignResolutionSize(720, 1280, e2d::ResolutionPolicy::SHOW_ALL);
        auto* files = e2d::FileUtils::getInstance();
        files->createDirectory(scratch.writable() + "Data/Audio/Effect/");
        files->writeStringToFile("sound", scratch.writable() + "Data/Audio/Effect/btn_touch_1.wav");
        // Comes after the file is written, so that a path lookup remembered from an earlier test
        // does not hide it.
        files->purgeCachedEntries();
        AudioEffect::clearEffects();
        effects = std::make_shared<RecordingAudioEffect>();
        AudioHostServices::installEffect(effects);
        // A new controller is built by the next call, so language and styles do not carry over
        // from the previous test; the counters are reset last, so that they start from zero.
        TextController::destoryInstance();
        TextController::getInstance()->setLanguageTag("eng");
        TextController::getInstance()->resetMissingCounts();
        // The sink captures this fixture, so it must be replaced before the fixture dies. Lines
        // below Warning are dropped.
        _savedSink = e2d::Log::setSink([this](e2d::LogLevel level, const std::string& line) {
            if (level >= e2d::LogLevel::Warning) warnings.push_back(line);
        });
        scene = e2d::Scene::create();
        e2d::Director::getInstance()->runWithScene(scene);
        dispatcher = e2d::Director::getInstance()->getEventDispatcher();
    }
    void TearDown() override {
        // The Director goes first, while the sink, the audio and the texts are still in place for
        // nodes being destroyed. `scene` and `dispatcher` must not be used after this.
        e2d::Director::destroyInstance();
        e2d::Log::setSink(_savedSink);
        AudioEffect::clearEffects();
        AudioHostServices::clear();
        TextController::destoryInstance();
    }

    // Time comes from `dt` and not from a clock, so 60 calls are one second on any machine.
    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i)
            e2d::Director::getInstance()->mainLoop(dt);
    }
    void down(int id, float x, float y) {
        dispatcher->handleTouch(e2d::EventTouch::EventCode::BEGAN, id, {x, y});
    }
    void move(int id, float x, float y) {
        dispatcher->handleTouch(e2d::EventTouch::EventCode::MOVED, id, {x, y});
    }
    void up(int id, float x, float y) {
        dispatcher->handleTouch(e2d::EventTouch::EventCode::ENDED, id, {x, y});
    }
    void cancel(int id, float x, float y) {
        dispatcher->handleTouch(e2d::EventTouch::EventCode::CANCELLED, id, {x, y});
    }

    // A full-screen listener behind everything, counting the touches that reach it.
    void addBackstop() {
        auto* listener = e2d::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](e2d::Touch*, e2d::Event*) {
            ++backstopTouches;
            // Claims the touch, so the count goes up once per touch, at its start.
            return true;
        };
        dispatcher->addEventListenerWithFixedPriority(listener, 1);
    }

    // Plays of the press sound since the last look.
    int pressSoundPlays() {
        int plays = 0;
        // Matches by prefix, so it counts plays of whatever effect. Clearing afterwards drops the
        // other recorded calls too.
        for (const std::string& call : effects->calls())
            if (call.rfind("playEffect", 0) == 0) ++plays;
        effects->clearCalls();
        return plays;
    }

    // Searches the warnings and errors gathered since `SetUp`; nothing clears them during a test.
    bool logged(const std::string& part) const {
        for (const auto& w : warnings)
            if (w.find(part) != std::string::npos) return true;
        return false;
    }

    // A solid frame of its own texture.
    static e2d::SpriteFrame* solidFrame(float w, float h, e2d::Color4B colour = e2d::Color4B::WHITE) {
        // Four bytes per pixel in RGBA order, rows packed without padding. Sizes are truncated to
        // whole pixels.
        std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
        for (size_t i = 0; i < px.size(); i += 4) {
            px[i] = colour.r;
            px[i + 1] = colour.g;
            px[i + 2] = colour.b;
            px[i + 3] = colour.a;
        }
        // `adopt` takes over the reference that `new` created. It is dropped on return, so the
        // frame has to hold the texture by then.
        auto texture = e2d::RefPtr<e2d::Texture2D>::adopt(new e2d::Texture2D());
        texture->initWithData(px.data(), px.size(), e2d::PixelFormat::RGBA8888, int(w), int(h), true);
        return e2d::SpriteFrame::createWithTexture(texture.get(), e2d::Rect(0, 0, w, h));
    }

    ScratchDir scratch;
    e2d::HeadlessView* view = nullptr;
    e2d::Scene* scene = nullptr;
    e2d::EventDispatcher* dispatcher = nullptr;
    std::shared_ptr<RecordingAudioEffect> effects;
    std::vector<std::string> warnings;
    int backstopTouches = 0;

  private:
    // The sink that was in place before the test, handed back in `TearDown`.
    e2d::Log::Sink _savedSink;
};

/*
 * Runs one rewarded-video request from the page's call to the reward. showAds() wraps the page's
 * callback, puts a waiting node on the running scene and calls start(), which closes, plays at
 * once or schedules pollStep(). Polling ends in show() or giveUp(), and both lead on to close(),
 * which takes the node off the scene. The reward travels back through videoFinished() to the
 * wrapped callback. _current names the node set up last, and _closed lets close() act only once.
 */
#include "Pages/WaitingNode.h"

#include <vector>

#include "Animate/FrameAnimation.h"
#include "Data/RocketHeadInfo.h"
#include "Effects/ShiningS9Sprite.h"
#include "Effects/ShiningSprite.h"
#include "Pages/PageParts.h"
#include "Pages/VideoAds.h"
#include "Platform/SystemManager.h"
#include "State/RocketManageData.h"
#include "State/SatelliteManageData.h"
#include "Text/TextIds.h"
#include "UI/SmartLabel.h"
#include "engine/action/Actions.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

WaitingNode* WaitingNode::_current = nullptr;

namespace {
// The key of the scheduled poll: schedule(), isScheduled() and each unschedule() must use the same
// string, or the poll would run on after the node is done.
const char* const kPollStep = "WaitingNode::pollStep";
constexpr float kLoadingTurnSeconds = 20.0f;
constexpr float kStalledPercent = 0.99f;
constexpr uint8_t kShadeOpacity = 128;
}  // namespace

// ---- The prompt

void WaitingNode::showAds(const std::string& sceneName, std::function<void()> onRewarded) {
    page_parts::logEvent("ads_video_button", {{"button", sceneName}});
    page_parts::logEvent("ads_video_ask", {{"Video", "Open"}});

    // The pieces are granted and saved before the page's own callback, so that callback already
    // sees the new counts. A video ended without its reward leaves both undone.
    WaitingNode* node = create(sceneName, [onRewarded = std::move(onRewarded)](bool rewarded) {
        if (!rewarded) return;
        grantVideoPieces();
        if (onRewarded) onRewarded();
    });
    if (!node) return;
    e2d::Scene* scene = e2d::Director::getInstance()->getRunningScene();
    if (!scene) return;
    // The node must be on the scene before start(), which may close it at once. Added afterwards,
    // a closed node would stay up, since a second close() returns early.
    scene->addChild(node, kZOrder);
    node->start();
}

void WaitingNode::grantVideoPieces() {
    std::vector<int32_t> ids;
    RocketHeadPool::getInstance()->getIdsByType(ids, RocketHeadInfo::VideoPieces);
    auto* rockets = RocketManageData::getInstance();
    for (int32_t id : ids) {
        RocketData* rocket = rockets->getRocketData(id);
        if (rocket && !rocket->isCollectedMax()) rocket->getPieces(1);
    }
    auto* satellites = SatelliteManageData::getInstance();
    // Saving waits until all pieces are added, so each of the two stores is written once however
    // many rockets gained one.
    satellites->addAdsPieces();
    satellites->saveData();
    rockets->saveData();
    page_parts::logEvent("ads_video_finish", {{"Video", "complete"}});
}

bool WaitingNode::isInternetOn() {
    return SystemManager::getInstance()->isInternetOn();
}

void WaitingNode::pushInternetTip() {
    e2d::Scene* scene = e2d::Director::getInstance()->getRunningScene();
    if (!scene) return;
    const e2d::Size visible = page_parts::visibleSize();

    // Twice the visible size and shifted back by half of it, the layer reaches past every edge:
    // with a visible width of 1000 it spans -500 to 1500.
    auto* layer = e2d::LayerColor::create(e2d::Color4B(0, 0, 0, 0), visible.width * 2, visible.height * 2);
    layer->setPosition(-0.5f * visible.width, -0.5f * visible.height);
    scene->addChild(layer, page_parts::kTipZOrder);
    e2d::EventListenerTouchOneByOne* listener = page_parts::swallowAllTouches(layer);

    // The layer itself is shifted, so its position is subtracted to turn the visible centre into
    // the layer's own coordinates.
    ShiningS9Sprite* panel = page_parts::box(layer, page_parts::kPanelFrame, e2d::Size(666, 128), 18,
                                             page_parts::visibleCentre() - layer->getPosition());
    // The panel starts hidden and edge-on, a quarter turn about its X axis, so that tipIn can
    // swing it open.
    if (panel) {
        panel->setVisible(false);
        panel->setRotation3D(e2d::Vec3(90, 0, 0));
        page_parts::picture(panel, "ui/icon/neterror.png", e2d::Vec2(64, 64));
        page_parts::label(panel, label_style::kPageAdsError,
                          isInternetOn() ? text_id::kAdsFailWeak : text_id::kAdsFailOff, e2d::Vec2(128, 64),
                          page_parts::kLeftMiddle);
    }

    constexpr float kTurn = 0.4f;
    auto tipIn = e2d::CallFunc::create([panel] {
        if (!panel) return;
        panel->setVisible(true);
        panel->runAction(e2d::EaseSineOut::create(e2d::RotateTo::createAboutX(kTurn, 0)));
    });
    // Touches pass again from here, about 2.8 s in, while the panel folds away. Any turn still
    // running is stopped first so that two rotations do not compete.
    auto tipOut = e2d::CallFunc::create([listener, panel] {
        e2d::Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
        if (!panel) return;
        panel->stopAllActions();
        panel->runAction(e2d::Sequence::create(
            e2d::EaseSineIn::create(e2d::RotateTo::createAboutX(kTurn, -90)), e2d::RemoveSelf::create()));
    });
    // The layer's sequence is the clock: 0.4 s fade in, 2.4 s wait, 0.4 s fade out, 3.2 s in all.
    // The panel's turns run beside it, the first inside the wait and the second during the fade
    // out.
    layer->runAction(e2d::Sequence::create(e2d::FadeTo::create(kTurn, 192), tipIn,
                                           e2d::DelayTime::create(2.4f), tipOut,
                                           e2d::FadeTo::create(kTurn, 0), e2d::RemoveSelf::create()));
}

// ---- The waiting node

WaitingNode* WaitingNode::create(const std::string& sceneName, std::function<void(bool)> onFinished) {
    auto* node = new WaitingNode();
    if (node->init(sceneName, std::move(onFinished))) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

WaitingNode::~WaitingNode() {
    // An older node that dies late must not wipe the entry of a newer one.
    if (_current == this) _current = nullptr;
}

bool WaitingNode::init(const std::string& sceneName, std::function<void(bool)> onFinished) {
    if (!e2d::Node::init()) return false;
    _sceneName = sceneName;
    _onFinished = std::move(onFinished);
    const e2d::Size visible = page_parts::visibleSize();

    auto* shade =
        e2d::LayerColor::create(e2d::Color4B(0, 0, 0, kShadeOpacity), visible.width, visible.height);
    shade->setPosition(e2d::Director::getInstance()->getVisibleOrigin());
    addChild(shade, 0);

    _contentNode = e2d::Node::create();
    _contentNode->setPosition(e2d::Director::getInstance()->getVisibleOrigin() +
                              e2d::Vec2(0.5f * visible.width, 0.6f * visible.height));
    addChild(_contentNode, 1);
    // One turn in 20 s is 18 degrees a second. The node works without this picture or the rocket
    // animation when either cannot be made.
    if (ShiningSprite* back = page_parts::picture(_contentNode, "loading/back.png", e2d::Vec2::ZERO))
        back->runAction(e2d::RepeatForever::create(e2d::RotateBy::create(kLoadingTurnSeconds, 360.0f)));
    if (FrameAnimation* rocket = FrameAnimation::create("rocket/release/ui_loading")) {
        _contentNode->addChild(rocket);
        rocket->playAnimationLoop(0.0f);
    }
    _listener = page_parts::swallowAllTouches(this);
    _current = this;
    return true;
}

bool WaitingNode::isPolling() const {
    return isScheduled(kPollStep);
}

void WaitingNode::start() {
    if (!video_ads::isSceneConfigured(_sceneName)) {
        close();
        return;
    }
    // Readiness is asked before the old load is cancelled and a foreground one begun, so those two
    // calls cannot change the answer acted on below.
    const bool ready = video_ads::refreshReady(_sceneName, false);
    video_ads::cancelLoading(_sceneName);
    video_ads::load(_sceneName, true);
    if (ready) {
        show();
        return;
    }
    _timeLeft = kWaitSeconds;
    // The callback holds a bare `this`, so show(), giveUp() and close() each unschedule it. At 0.1
    // s a step, 60 s allow about 600 polls.
    schedule([this](float dt) { pollStep(dt); }, kPollSeconds, kPollStep);
}

void WaitingNode::pollStep(float dt) {
    _timeLeft -= dt;
    const bool ready = video_ads::isReady(_sceneName);
    const float percent = video_ads::loadingPercent(_sceneName);
    video_ads::askSubQueueTimeout(_sceneName);
    if (ready) {
        show();
        return;
    }
    // Waiting goes on only while time is left and the load is not past 99 percent. With 42 s left,
    // 0.5 keeps waiting, while 1.0 without a ready video goes straight to the final check.
    if (_timeLeft >= 0.0f && percent <= kStalledPercent) return;
    if (video_ads::refreshReady(_sceneName, true)) {
        show();
        return;
    }
    giveUp();
}

// The tip hangs on the running scene, not on this node, so it outlives close(). The background
// load gives a later request a chance to find a video ready.
void WaitingNode::giveUp() {
    unschedule(kPollStep);
    pushInternetTip();
    video_ads::load(_sceneName, false);
    close();
}

void WaitingNode::show() {
    unschedule(kPollStep);
    // close() may drop the scene's hold on the node while this method or the callback is still
    // running. The local reference and the callback's copy keep it alive until both are done.
    e2d::RefPtr<WaitingNode> keep(this);
    const bool shown = video_ads::show(_sceneName, _sceneExtra, [keep](bool rewarded) {
        keep->videoFinished(rewarded);
        keep->close();
    });
    // A refused show never calls the callback, so the node has to be closed here or it would block
    // the screen for good.
    if (!shown) close();
}

void WaitingNode::videoFinished(bool rewarded) {
    if (_onFinished) _onFinished(rewarded);
}

void WaitingNode::close() {
    // Several paths can end here, so repeats are ignored. Removal comes last because it may
    // destroy the node, after which no member may be touched.
    if (_closed) return;
    _closed = true;
    unschedule(kPollStep);
    if (_current == this) _current = nullptr;
    removeFromParent();
}

/*
 * Draws a live page over the ad controller and takes one request at a time through refresh, load,
 * poll and show. A timer calls refresh four times a second to read the controller afresh, while a
 * request enters through tapAt or the start argument, passes through poll unless a video is ready,
 * and ends in finished or in poll's failure branch. _asking carries the scene's name along that
 * path, and while it is set further requests are ignored.
 */
#include "devscenes/AdsStatusScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "Ads/AdsGroupController.h"
#include "Platform/PlatformBridge.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventKeyboard.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/text/Label.h"

namespace orvane {

using namespace e2d;

namespace {
const char* const kFont = "fonts/DejaVuSans.ttf";
const char* const kBoldFont = "fonts/LiberationSans-Bold.ttf";
constexpr float kRowHeight = 56.0f;
// As long as the game's video prompt waits.
constexpr float kPromptSeconds = 60.0f;
constexpr float kPollSeconds = 0.1f;

class AdsStatus : public Scene {
  public:
    using Scene::init;
    bool init(const std::string& firstRequest) {
        if (!Scene::init()) return false;
        auto* director = Director::getInstance();
        _size = director->getVisibleSize();
        _origin = director->getVisibleOrigin();
        addChild(LayerColor::create(Color4B(14, 16, 34, 255), _size.width, _size.height), -1);

        Label* title = Label::createWithTTF("Ad mediation", kBoldFont, 44);
        title->setPosition(_origin + Vec2(_size.width / 2, _size.height - 50));
        addChild(title);
        // The rows get a parent of their own, so buildRows can drop them all without touching the
        // other labels.
        _rows = Node::create();
        addChild(_rows);
        // Fixed width and free height: the text wraps and, anchored at its top left, grows
        // downwards from below the rows.
        _state = Label::createWithTTF("", kFont, 19, Size(_size.width - 40, 0));
        _state->setAnchorPoint(Vec2(0, 1));
        _state->setTextColor(Color4B(200, 205, 225, 255));
        addChild(_state);
        _result = Label::createWithTTF("Tap a scene to ask for its video. R rebuilds the tables.", kFont, 24,
                                       Size(_size.width - 40, 0), TextHAlignment::CENTER);
        _result->setPosition(_origin + Vec2(_size.width / 2, 60));
        _result->setTextColor(Color4B(255, 214, 64, 255));
        addChild(_result);

        auto* touch = EventListenerTouchOneByOne::create();
        touch->setSwallowTouches(true);
        touch->onTouchBegan = [](Touch*, Event*) { return true; };
        touch->onTouchEnded = [this](Touch* t, Event*) { tapAt(t->getLocation()); };
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, this);
        auto* keys = EventListenerKeyboard::create();
        keys->onKeyReleased = [](EventKeyboard::KeyCode key, Event*) {
            // The page needs no notice of the rebuilt tables, as the next refresh reads them from
            // the controller.
            if (key == EventKeyboard::KeyCode::KEY_R) PlatformBridge::runAdsNativeInit();
        };
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);

        // Set before the first refresh, so a request whose tables already exist starts at once
        // instead of a quarter of a second later. The labels must exist by then too, since refresh
        // and request write to them.
        _pendingFirst = firstRequest;
        refresh();
        schedule([this](float) { refresh(); }, 0.25f, "AdsStatus::refresh");
        return true;
    }

  private:
    // The pointers refer to nodes held by the tree under _rows, so the list has to be cleared
    // whenever those children are removed.
    struct Row {
        std::string scene;
        LayerColor* back = nullptr;
        Label* text = nullptr;
    };

    void refresh() {
        auto* c = AdsGroupController::getInstance();
        std::vector<std::string> names;
        for (const auto& [name, scene] : c->getScenes())
            names.push_back(name);
        // Sorted, so the buttons' order does not depend on how the controller keeps its scenes.
        std::sort(names.begin(), names.end());
        // Nodes are rebuilt when the number of scenes changes; otherwise the existing rows just
        // get new text and colours.
        if (names.size() != _rowList.size()) buildRows(names);
        for (Row& row : _rowList) {
            int loaded = 0, total = 0;
            const float percent = c->getAdsSceneLoadingPercent(row.scene, &loaded, &total);
            std::string state = c->isAdsSceneReady(row.scene, 0) ? "ready" : "not ready";
            // The queue may be absent. Loading is told apart from readiness, so a row can read
            // "ready, loading 43%", the figure coming from a fraction such as 0.426.
            if (AdsQueue* q = c->getAdsSceneQueue(row.scene); q && q->isLoading())
                state += ", loading " + std::to_string(int(std::lround(percent * 100.0f))) + "%";
            row.text->setString(row.scene + "  \xC2\xB7  " + state);
            // The scene being asked for keeps its own colour even when it is ready.
            row.back->setColor(
                row.scene == _asking
                    ? Color3B(90, 70, 20)
                    : (c->isAdsSceneReady(row.scene, 0) ? Color3B(30, 80, 50) : Color3B(40, 44, 80)));
        }
        std::string text;
        // The scenes have their rows above.
        for (const std::string& line : c->describeState())
            if (line.rfind("scenes of ", 0) != 0) text += line + "\n";
        _state->setString(text);
        // Placed again on each pass, because the rows above may have been rebuilt with another
        // count.
        _state->setPosition(_origin + Vec2(20, _rowsBottom - 20));
        // A request from the command line waits until the tables are there.
        if (!_pendingFirst.empty() && c->getAdsScene(_pendingFirst)) {
            // Taken out of the field before the request, so later refreshes do not ask again. The
            // clear is needed because a moved-from string has no guaranteed content.
            const std::string scene = std::move(_pendingFirst);
            _pendingFirst.clear();
            request(scene);
        }
    }

    void buildRows(const std::vector<std::string>& names) {
        _rows->removeAllChildren();
        _rowList.clear();
        // Rows run downwards from 110 below the top. With a height of 1000 and the origin at 0, y
        // starts at 890 and the first button covers 834 to 882, leaving a gap of 8 before the
        // next; after three rows _rowsBottom is 722.
        float y = _origin.y + _size.height - 110;
        for (const std::string& name : names) {
            Row row;
            row.scene = name;
            row.back = LayerColor::create(Color4B(40, 44, 80, 255), _size.width - 40, kRowHeight - 8);
            row.back->setPosition(Vec2(_origin.x + 20, y - kRowHeight));
            _rows->addChild(row.back);
            row.text = Label::createWithTTF(name, kFont, 26);
            row.text->setAnchorPoint(Vec2(0, 0.5f));
            row.text->setPosition(Vec2(16, (kRowHeight - 8) / 2));
            row.back->addChild(row.text);
            _rowList.push_back(row);
            y -= kRowHeight;
        }
        _rowsBottom = y;
    }

    void tapAt(const Vec2& world) {
        // A button's bounding box is in the coordinates of its parent, so the touch is converted
        // into the space of _rows first. A tap beside the buttons does nothing.
        for (const Row& row : _rowList)
            if (row.back->getBoundingBox().containsPoint(_rows->convertToNodeSpace(world))) {
                request(row.scene);
                return;
            }
    }

    // The video prompt's way: refresh, restart the loading with a time limit, then poll.
    void request(const std::string& scene) {
        // One request at a time: a second tap is dropped until finished or poll's failure branch
        // clears _asking.
        if (!_asking.empty()) return;
        auto* c = AdsGroupController::getInstance();
        // Checked before _asking is set, so a refused name does not block the next tap.
        if (!c->getAdsScene(scene)) {
            _result->setString("\"" + scene + "\" is no ad scene");
            return;
        }
        _asking = scene;
        _waited = 0.0f;
        c->countAdsSceneRequire(scene, "status page");
        // The answer is taken before the loading is cancelled and restarted. A video found ready
        // here is shown without polling, though the restart happens either way.
        const bool ready = c->refreshAdsSceneReadyStatusSmartly(scene, false);
        c->cancelAdsSceneLoading(scene);
        c->loadAdsScene(scene, true);
        if (ready) {
            show();
            return;
        }
        _result->setString("Waiting for a video of " + scene + "\xE2\x80\xA6");
        schedule([this](float dt) { poll(dt); }, kPollSeconds, "AdsStatus::poll");
    }

    // Has three ways on: show a ready video, keep waiting, or make a last attempt and give up.
    // Waiting goes on only while both limits hold, so a loading share of 1.0 after 3 seconds ends
    // it as surely as 60.1 seconds at 0.4.
    void poll(float dt) {
        auto* c = AdsGroupController::getInstance();
        _waited += dt;
        const float percent = c->getAdsSceneLoadingPercent(_asking);
        if (c->isAdsSceneReady(_asking, 0)) {
            // Stopped before showing, or the next tick would show the video a second time.
            unschedule("AdsStatus::poll");
            show();
            return;
        }
        char text[160];
        std::snprintf(text, sizeof text, "Waiting for a video of %s\xE2\x80\xA6 %.1f s, %d%%",
                      _asking.c_str(), _waited, int(std::lround(percent * 100.0f)));
        _result->setString(text);
        if (_waited <= kPromptSeconds && percent <= 0.99f) return;
        unschedule("AdsStatus::poll");
        // The last attempt refreshes the status with the other flag value, and may still find a
        // video to show.
        if (c->refreshAdsSceneReadyStatusSmartly(_asking, true)) {
            show();
            return;
        }
        _result->setString("No video of " + _asking + " could be had");
        log("ads page: no video of %s could be had", _asking.c_str());
        // Needs the name, so it comes before the clear that frees the page for another request.
        c->loadAdsScene(_asking, false);
        _asking.clear();
    }

    void show() {
        // The callback holds its own copy of the name, so the outcome can be told whatever has
        // become of _asking.
        const std::string scene = _asking;
        _result->setString("Showing a video of " + scene);
        AdsGroupController::getInstance()->showAdsScene(
            scene, "status page",
            [this, scene](AdsUnit* unit, bool rewarded) { finished(scene, unit, rewarded); });
    }

    // A null unit means that nothing was shown, and is checked before the reward flag counts.
    // Clearing _asking comes last and opens the page for the next request.
    void finished(const std::string& scene, const AdsUnit* unit, bool rewarded) {
        const std::string who = unit ? " (" + unit->getName() + ")" : "";
        std::string outcome;
        if (!unit)
            outcome = scene + ": nothing was shown";
        else if (rewarded)
            outcome = scene + ": watched to the end, reward earned" + who;
        else
            outcome = scene + ": closed early, no reward" + who;
        _result->setString(outcome);
        log("ads page: %s", outcome.c_str());
        _asking.clear();
    }

    Size _size;
    Vec2 _origin;
    Node* _rows = nullptr;
    std::vector<Row> _rowList;
    float _rowsBottom = 0.0f;
    Label* _state = nullptr;
    Label* _result = nullptr;
    // The scene of the request under way; empty while the page is free.
    std::string _asking;
    // The scene named at the start, kept for as long as the controller does not know it.
    std::string _pendingFirst;
    float _waited = 0.0f;
};
}  // namespace

// The argument may be empty or name a scene the controller does not know yet; neither is an error
// here, as refresh holds the request back.
Scene* createAdsStatusScene(const std::string& argument, std::string& error) {
    auto* scene = createAutoreleased<AdsStatus>(argument);
    if (!scene) error = "the ads page could not be built";
    return scene;
}

}  // namespace orvane

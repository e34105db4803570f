// `--scene platform`: the host services as the game reaches them, for a maintainer to try by hand or
// by script. The upper half tells what the host answers (language, network, device code, the server
// addresses of servers.json or the command line, the web time and the day it gives); each button below
// makes one call through the game's own classes and shows its outcome in the line at the bottom.
#include <atomic>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

#include "Frame/GameUtils.h"
#include "Platform/HttpSender.h"
#include "Platform/PlatformBridge.h"
#include "Platform/SdkLeaderBoard.h"
#include "Platform/SdkStatistics.h"
#include "Platform/ServerSettings.h"
#include "Platform/SystemManager.h"
#include "devscenes/DevScenes.h"
#include "engine/base/Clock.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/text/Label.h"

using namespace e2d;

namespace orvane {
namespace {
constexpr const char* kFont = "fonts/DejaVuSans.ttf";
constexpr const char* kBoard = "CgkI-orvane-dev-01";

// Takes milliseconds since the Unix epoch, with 0 meaning that no time is known. The division
// drops the fraction: 1500 gives "1970-01-01 00:00:01 UTC".
std::string formatWebTime(int64_t ms) {
    if (ms == 0) return "unknown";
    std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc);
    return text;
}

// The buttons are plain coloured rectangles without touch handling of their own: one listener on
// the scene compares the touch with the areas kept in _buttons and runs the matching action.
// Actions report through say, while refresh polls the services for the upper text.
class PlatformScene : public Scene {
  public:
    static PlatformScene* create() { return createAutoreleased<PlatformScene>(); }

    bool init() override {
        if (!Scene::init()) return false;
        const Size vs = Director::getInstance()->getVisibleSize();
        const Vec2 origin = Director::getInstance()->getVisibleOrigin();
        addChild(LayerColor::create(Color4B(18, 22, 38, 255)), -1);

        Label* title = Label::createWithTTF("Platform services", kFont, 40);
        title->setPosition(origin + Vec2(vs.width / 2, vs.height - 50));
        title->setTextColor(Color4B(255, 214, 92, 255));
        addChild(title);

        _info = Label::createWithTTF("", kFont, 22);
        // Anchored at its top left corner, so the text grows downwards from under the title as
        // lines are added or wrapped.
        _info->setAnchorPoint(Vec2(0, 1));
        _info->setPosition(origin + Vec2(30, vs.height - 100));
        _info->setMaxLineWidth(vs.width - 60);
        addChild(_info);

        _outcome = Label::createWithTTF("tap a button", kFont, 22);
        _outcome->setPosition(origin + Vec2(vs.width / 2, origin.y + 60));
        _outcome->setMaxLineWidth(vs.width - 60);
        _outcome->setTextColor(Color4B(150, 230, 160, 255));
        addChild(_outcome);

        struct Entry {
            const char* name;
            std::function<void()> act;
        };
        // The order here is the order on screen, left to right and then down, two to a row.
        std::vector<Entry> entries = {
            {"Toast", [] { SystemManager::getInstance()->pushToast("A toast from the platform scene"); }},
            {"Rate page", [] { SystemManager::getInstance()->pushRatePage(); }},
            {"Mail", [] { SystemManager::getInstance()->pushEmailPage("help@orvane.example"); }},
            {"Web page", [] { SystemManager::getInstance()->pushHttpPage("https://orvane.example/"); }},
            {"Score +100",
             [this] {
                 // The total grows with each tap, so the uploads are 100, 200, 300 and so on;
                 // refresh shows the same total.
                 _score += 100;
                 SdkLeaderBoard::getInstance()->uploadScore(_score, kBoard);
                 say("uploaded " + std::to_string(_score) + " to " + kBoard);
             }},
            {"Open board", [] { SdkLeaderBoard::getInstance()->openBoards(kBoard); }},
            {"Statistics",
             [this] {
                 // Incremented before it is passed, so the first event carries 1 and the message
                 // below names the same number.
                 SdkStatistics::getInstance()->logEvent("dev_platform_tap", {{"scene", "platform"}},
                                                        ++_events);
                 say("logged dev_platform_tap #" + std::to_string(_events) + " (logs/statistics.log)");
             }},
            {"Web time",
             [this] {
                 say("asking the web-time service...");
                 // The answer may come after the scene is destroyed. The callback holds its own
                 // share of the flag, so it can still read it then and return before it touches
                 // the scene through this.
                 auto alive = _alive;
                 GameUtils::getInstance()->refreshWebTime(
                     [this, alive](uint64_t ms) {
                         if (!*alive) return;
                         // A zero answer counts as a failure; the time that GameUtils still holds
                         // is shown instead.
                         say(ms ? "web time " + formatWebTime(int64_t(ms))
                                : "no web time (kept: " +
                                      formatWebTime(GameUtils::getInstance()->getWebTime()) + ")");
                     },
                     3);
             }},
            {"Server time",
             [this] {
                 say("asking the game-settings server...");
                 auto alive = _alive;
                 HttpSender::getInstance()->checkServerTime(
                     [this, alive](uint64_t t) {
                         if (*alive) say(t ? "server time " + std::to_string(t) : "no server time (0)");
                     },
                     3);
             }},
            {"Worker hand-off",
             [this] {
                 auto alive = _alive;
                 // Nothing joins this thread, so it may outlast the scene. It only passes the
                 // inner function on and does not use the scene itself; the flag is tested inside
                 // that function, right before say.
                 std::thread([this, alive] {
                     PlatformBridge::activeNativeEventOnMainThread([this, alive] {
                         if (*alive) say("a worker's work ran on the main thread");
                     });
                 }).detach();
             }},
        };
        // The 90 is a margin of 30 on each side and a gap of 30 between the columns. A visible
        // width of 720 gives buttons 315 wide.
        const float w = (vs.width - 90) / 2, h = 76;
        for (size_t i = 0; i < entries.size(); ++i) {
            float x = origin.x + 30 + float(i % 2) * (w + 30);
            // Rows are counted from the bottom, so the first entries get the highest y. With 10
            // entries, the first row is 4 and lies at 140 + 4 * 98 = 532 above the origin, the
            // last is 0 and lies at 140. The count must stay even: the arithmetic is unsigned, and
            // an odd one would wrap below zero in the last row.
            float y = origin.y + 140 + float(entries.size() / 2 - 1 - i / 2) * (h + 22);
            auto* button = LayerColor::create(Color4B(52, 62, 104, 255), w, h);
            button->setPosition(Vec2(x, y));
            Label* label = Label::createWithTTF(entries[i].name, kFont, 26);
            label->setPosition(Vec2(w / 2, h / 2));
            button->addChild(label);
            addChild(button);
            // The area repeats the rectangle drawn above and has to change together with it, or
            // taps will miss the visible button.
            _buttons.push_back({Rect(x, y, w, h), entries[i].act});
        }

        auto* touch = EventListenerTouchOneByOne::create();
        touch->onTouchBegan = [](Touch*, Event*) { return true; };
        // Only the point where the finger lifts decides. A touch that began elsewhere and ends on
        // a button still runs it, and one that slides off runs nothing.
        touch->onTouchEnded = [this](Touch* t, Event*) {
            for (auto& b : _buttons) {
                if (b.area.containsPoint(t->getLocation())) b.act();
            }
        };
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, this);
        // Polling four times a second lets results that arrive later, such as a new web time, show
        // without a callback. The direct call below fills the text at once instead of after the
        // first interval.
        schedule([this](float) { refresh(); }, 0.25f, "refresh");
        refresh();
        return true;
    }

    // Callbacks still waiting hold the flag alive and see false from here on.
    ~PlatformScene() override { *_alive = false; }

  private:
    struct Button {
        Rect area;
        std::function<void()> act;
    };

    // Needs the label that init makes, so it may not be called earlier.
    void say(const std::string& text) { _outcome->setString(text); }

    // Builds the whole text anew from the services' present state. An empty server address is
    // shown as "(off)", except for the ad server, where it means that the addresses in the ad
    // tables are used.
    void refresh() {
        SystemManager* system = SystemManager::getInstance();
        ServerSettings* servers = ServerSettings::getInstance();
        GameUtils* utils = GameUtils::getInstance();
        auto orNone = [](const std::string& s) { return s.empty() ? std::string("(off)") : s; };
        std::string text;
        text += "language: " + system->getLanguage() + "\n";
        text += std::string("network: ") + (system->isInternetOn() ? "on" : "off") + "\n";
        text += "device code: " + system->getDeviceCode() + "\n";
        text += "game server: " + orNone(servers->gameServerURL()) + "\n";
        text += "web time service: " + orNone(servers->webTimeURL()) + "\n";
        text +=
            "ad servers: " +
            (servers->adsMainServer().empty() ? std::string("the ad tables'") : servers->adsMainServer()) +
            "\n";
        text += "web time: " + formatWebTime(utils->getWebTime()) +
                (utils->isInRefreshWebTime() ? " (asking...)" : "") + "\n";
        // The two days stand side by side so that a device clock that disagrees with the web time
        // can be seen.
        text += "local day by web time: " + std::to_string(utils->getLocalDayByWebTime()) +
                ", by the device: " + std::to_string(GameUtils::getLocalDay()) + "\n";
        text += "uploaded to " + std::string(kBoard) + " in this visit: " + std::to_string(_score);
        _info->setString(text);
    }

    Label* _info = nullptr;
    Label* _outcome = nullptr;
    std::vector<Button> _buttons;
    int _score = 0;
    int _events = 0;
    // Callbacks that outlive the scene find it gone.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
}  // namespace

Scene* createPlatformScene() {
    return PlatformScene::create();
}

}  // namespace orvane

/*
 * Draws an animated test video and decides whether its viewer earned the reward. init builds the
 * nodes and the input listeners once; after that update adds up the elapsed time and
 * refreshPicture derives the whole picture from it. Touches, the back key and the network end in
 * close, which reports and then removes the page. The destructor reports too, and a flag shared by
 * both paths lets just the first report through.
 */
#include "desktop/ads/DesktopVideoPage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/input/EventDispatcher.h"
#include "engine/input/EventKeyboard.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/text/Label.h"

namespace orvane {

using namespace e2d;

namespace {
const char* const kFont = "fonts/DejaVuSans.ttf";
const char* const kBoldFont = "fonts/LiberationSans-Bold.ttf";

// The bars of a television test card, left to right.
const Color4B kBarColours[] = {
    {192, 192, 192, 255}, {192, 192, 0, 255}, {0, 192, 192, 255}, {0, 192, 0, 255},
    {192, 0, 192, 255},   {192, 0, 0, 255},   {0, 0, 192, 255},
};
// Taken from the table, so a colour added there also adds a bar.
constexpr int kBars = int(sizeof kBarColours / sizeof kBarColours[0]);
// The bars move one place on every this many seconds.
constexpr float kBarStep = 0.25f;
constexpr float kCloseSize = 96.0f;

Label* label(const std::string& text, const char* font, float size, const Color4B& colour) {
    Label* l = Label::createWithTTF(text, font, size);
    l->setTextColor(colour);
    return l;
}
}  // namespace

DesktopVideoPage* DesktopVideoPage::create(const std::string& placement, float videoSeconds, Closed closed) {
    return createAutoreleased<DesktopVideoPage>(placement, videoSeconds, std::move(closed));
}

DesktopVideoPage::~DesktopVideoPage() {
    // Gone with its scene before anyone closed it: the ad ended there, with the reward if it was earned.
    report(isRewardEarned());
}

bool DesktopVideoPage::init(const std::string& placement, float videoSeconds, Closed closed) {
    // The callback is not stored yet at this point, so a page that fails here calls nobody when it
    // is destroyed.
    if (!Node::init()) return false;
    _placement = placement;
    // A negative length becomes 0, which counts as earned from the start.
    _videoSeconds = std::max(0.0f, videoSeconds);
    _closed = std::move(closed);

    auto* director = Director::getInstance();
    const Size vs = director->getVisibleSize();
    const Vec2 origin = director->getVisibleOrigin();
    // The page sits at the visible origin, so its children are placed relative to the visible
    // area's lower left corner.
    setPosition(origin);
    setContentSize(vs);

    addChild(LayerColor::create(Color4B(0, 0, 0, 255), vs.width, vs.height), 0);

    // The picture: 16:9 across the width, centred a little above the middle.
    _video = Size(vs.width, std::round(vs.width * 9.0f / 16.0f));
    Node* video = Node::create();
    video->setPosition(Vec2(0.0f, std::round(vs.height * 0.55f - _video.height / 2.0f)));
    addChild(video, 1);
    const float barsHeight = std::round(_video.height * 0.7f);
    // Widths are rounded up and positions to the nearest unit, so no gap shows between bars. At a
    // width of 640 a bar is 91.43 wide: it is drawn 92 wide and the second starts at 91.
    const float barWidth = _video.width / kBars;
    for (int i = 0; i < kBars; ++i) {
        LayerColor* bar = LayerColor::create(kBarColours[i], std::ceil(barWidth), barsHeight);
        bar->setPosition(Vec2(std::round(i * barWidth), _video.height - barsHeight));
        video->addChild(bar, 0);
        _bars.push_back(bar);
    }
    // Below the bars a grey ramp with a block sweeping over it.
    const int ramps = 8;
    for (int i = 0; i < ramps; ++i) {
        // Eight even steps from black to white: 0, 36, 72, 109, 145, 182, 218, 255.
        const auto grey = uint8_t(i * 255 / (ramps - 1));
        LayerColor* step = LayerColor::create(Color4B(grey, grey, grey, 255), std::ceil(_video.width / ramps),
                                              _video.height - barsHeight);
        step->setPosition(Vec2(std::round(i * _video.width / ramps), 0.0f));
        video->addChild(step, 0);
    }
    _sweep = LayerColor::create(Color4B(255, 60, 40, 255), 64.0f, _video.height - barsHeight);
    video->addChild(_sweep, 1);
    _timeCode = label("", kBoldFont, 40, Color4B(255, 255, 255, 255));
    _timeCode->enableOutline(Color4B(0, 0, 0, 255), 3);
    _timeCode->setPosition(Vec2(_video.width / 2.0f, _video.height - barsHeight / 2.0f));
    video->addChild(_timeCode, 2);

    Label* title = label("Orvane test ad", kBoldFont, 48, Color4B(255, 255, 255, 255));
    title->setPosition(Vec2(vs.width / 2.0f, video->getPosition().y + _video.height + 120.0f));
    addChild(title, 1);
    Label* which = label("test network \xC2\xB7 " + placement, kFont, 26, Color4B(170, 170, 190, 255));
    which->setPosition(Vec2(vs.width / 2.0f, video->getPosition().y + _video.height + 70.0f));
    addChild(which, 1);

    // The bottom edge of the picture; the progress bar and the texts hang at fixed distances under
    // it.
    const float below = video->getPosition().y;
    LayerColor* track = LayerColor::create(Color4B(70, 70, 80, 255), vs.width - 80.0f, 12.0f);
    track->setPosition(Vec2(40.0f, below - 40.0f));
    addChild(track, 1);
    _progress = LayerColor::create(Color4B(255, 214, 64, 255), vs.width - 80.0f, 12.0f);
    _progress->setPosition(track->getPosition());
    _progress->setScaleX(0.0f);
    // With the anchor at the lower left, scaling grows the bar rightward from the track's left end
    // and not from its middle.
    _progress->setAnchorPoint(Vec2::ZERO);
    addChild(_progress, 2);
    _countdown = label("", kBoldFont, 44, Color4B(255, 255, 255, 255));
    _countdown->setPosition(Vec2(vs.width / 2.0f, below - 110.0f));
    addChild(_countdown, 1);
    _hint = label("", kFont, 28, Color4B(190, 190, 200, 255));
    _hint->setPosition(Vec2(vs.width / 2.0f, below - 170.0f));
    addChild(_hint, 1);

    _closeButton = LayerColor::create(Color4B(60, 60, 70, 255), kCloseSize, kCloseSize);
    _closeButton->setPosition(Vec2(vs.width - kCloseSize - 24.0f, vs.height - kCloseSize - 24.0f));
    addChild(_closeButton, 3);
    Label* cross = label("\xE2\x9C\x95", kFont, 56, Color4B(255, 255, 255, 255));
    cross->setPosition(Vec2(kCloseSize / 2.0f, kCloseSize / 2.0f));
    _closeButton->addChild(cross);

    // Every touch is the ad's; only the close button does anything with it.
    auto* touch = EventListenerTouchOneByOne::create();
    touch->setSwallowTouches(true);
    // Returning true claims the touch, which is needed both to swallow it and to get its end.
    touch->onTouchBegan = [](Touch*, Event*) { return true; };
    touch->onTouchEnded = [this](Touch* t, Event*) {
        // The button's box is in the page's coordinates, so the touch is converted to them first.
        // What counts is where the finger lifts, not where it went down.
        const Vec2 p = convertToNodeSpace(t->getLocation());
        if (_closeButton->getBoundingBox().containsPoint(p)) close();
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, this);
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](EventKeyboard::KeyCode key, Event* event) {
        // close may destroy the page, so nothing after it in this handler uses the page; the event
        // is still valid.
        if (key == EventKeyboard::KeyCode::KEY_BACK) close();
        // Stops every key, not just back, from reaching the listeners behind the video.
        event->stopPropagation();
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);

    // Fills in the texts and colours now, so the page does not show empty labels before its first
    // update.
    refreshPicture();
    scheduleUpdate();
    return true;
}

void DesktopVideoPage::update(float dt) {
    _elapsed += dt;
    refreshPicture();
}

void DesktopVideoPage::refreshPicture() {
    // The nodes stay put and their colours move: at 0.6 s the shift is 2, so the first bar takes
    // the third colour and the pattern travels left.
    const int shift = int(_elapsed / kBarStep);
    for (int i = 0; i < kBars; ++i)
        _bars[i]->setColor(Color3B(kBarColours[(i + shift) % kBars].r, kBarColours[(i + shift) % kBars].g,
                                   kBarColours[(i + shift) % kBars].b));
    // Back and forth across the ramp every two seconds.
    const float phase = std::fmod(_elapsed, 2.0f) / 2.0f;
    const float travel = _video.width - _sweep->getContentSize().width;
    // The factor rises to 1 and falls back: 0.5 s gives 0.5, 1 s gives 1 and 1.5 s gives 0.5
    // again. Travel leaves out the block's own width, so it stays inside the picture.
    _sweep->setPositionX(std::round(travel * (phase < 0.5f ? phase * 2.0f : 2.0f - phase * 2.0f)));

    // Holds the time code and the progress bar at the full length once it is reached, while the
    // bars and the block keep moving. A time of 75.5 s reads 01:15.5.
    const float shown = std::min(_elapsed, _videoSeconds);
    char code[32];
    std::snprintf(code, sizeof code, "TEST  %02d:%02d.%d", int(shown) / 60, int(shown) % 60,
                  int(shown * 10.0f) % 10);
    _timeCode->setString(code);
    // A video of length 0 shows a full bar instead of dividing by zero.
    _progress->setScaleX(_videoSeconds > 0.0f ? shown / _videoSeconds : 1.0f);

    // Rounded up, so a 15 s video shows 15 at the start and still 1 at 14.2 s. It reaches 0
    // exactly when isRewardEarned turns true, so the text changes at the right moment although
    // labels are set only when this number changes. The starting value of -1 lets the first call
    // through.
    const int left = int(std::ceil(_videoSeconds - _elapsed));
    if (left == _shownSecond) return;
    _shownSecond = left;
    if (isRewardEarned()) {
        _countdown->setString("Reward earned");
        _countdown->setTextColor(Color4B(255, 214, 64, 255));
        _hint->setString("Close the ad to collect it");
    } else {
        _countdown->setString("Reward in " + std::to_string(left) + " s");
        _hint->setString("Closing now gives no reward");
    }
}

Vec2 DesktopVideoPage::getCloseButtonWorldPosition() const {
    // The box is in the page's coordinates, so the page converts its middle; a touch there passes
    // the button's own test.
    const Rect box = _closeButton->getBoundingBox();
    return convertToWorldSpace(Vec2(box.getMidX(), box.getMidY()));
}

void DesktopVideoPage::close() {
    if (_reported) return;
    // Removal may drop the last reference, so the page holds one on itself until it is done. If
    // release then destroys it, the destructor's report finds the flag set and does nothing.
    retain();
    // Reported before removal, so the network has let go of its pointer while the page still
    // exists.
    report(isRewardEarned());
    removeFromParentAndCleanup(true);
    release();
}

void DesktopVideoPage::report(bool rewarded) {
    if (_reported) return;
    // Set before the callback runs, so a callback that leads back to close does not report twice.
    _reported = true;
    // Moved into a local, so the callback and what it captured are freed after this one call; an
    // empty one is skipped.
    if (Closed closed = std::move(_closed)) closed(rewarded);
}

}  // namespace orvane

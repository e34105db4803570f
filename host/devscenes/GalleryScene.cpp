// `gallery`: every frame animation, skeletal animation, particle configuration and body definition of
// the resource root (its Test/ folder included), one page at a time, each named on screen; bodies are
// drawn as outlines over their stand-in pictures and turn in a small physics world, and a page blows
// debris apart every few seconds. The UI pages follow (label styles, buttons, switcher, sounds).
//
// The first page lists the others by group; tapping a line goes there. Arrow keys and space turn one
// page, page up and down ten, home or escape go back to the list, end to the last page, and digits
// followed by enter to that page; a tap on the left or right half turns back or on. Each page shown is
// logged. Until a key or touch arrives the pages turn by themselves every few seconds, so that timed
// headless screenshots show each of them; a run opened on a chosen page (gallery:N) stays there.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Animate/FrameAnimation.h"
#include "Animate/FrameResource.h"
#include "Animate/ParticleConfig.h"
#include "Animate/ParticleConfigNode.h"
#include "Animate/SpineAnimation.h"
#include "Animate/SpineResource.h"
#include "Physics/PhysicsParticleView.h"
#include "Physics/PhysicsSprite.h"
#include "devscenes/DevScenes.h"
#include "devscenes/GalleryInput.h"
#include "devscenes/OutlineNode.h"
#include "devscenes/gallery/UiGalleryPages.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/skeleton/Animation.h"
#include "engine/text/Label.h"

namespace orvane {

using namespace e2d;

namespace {

const char* const kFont = "fonts/DejaVuSans.ttf";
constexpr float kTourSeconds = 3.0f;
// Height of the strip at the top of the screen where a tap leads back to the list of pages.
constexpr float kTitleHeight = 100.0f;
const Color4B kHintColour(150, 160, 200, 255);

// Resource names below a folder of the resource root, with the given ending removed, sorted.
void collect(const std::string& folder, const std::string& prefix, const std::string& ending,
             std::vector<std::string>& out) {
    // Walks the folder recursively. An entry ending in '/' is a folder, and its name is added to
    // the prefix, so "run.json" inside "hero/" comes out as "hero/run". An entry that is nothing
    // but the ending is skipped, as it would leave an empty name.
    FileUtils* fu = FileUtils::getInstance();
    for (const std::string& entry : fu->listDirectory(folder)) {
        if (!entry.empty() && entry.back() == '/') {
            collect(pathJoin(folder, entry), prefix + entry, ending, out);
        } else if (entry.size() > ending.size() &&
                   entry.compare(entry.size() - ending.size(), ending.size(), ending) == 0) {
            std::string name = prefix + entry.substr(0, entry.size() - ending.size());
            // The same name can turn up under both roots or with two endings; it is listed once.
            if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
        }
    }
}

// Looks below the resource root and below its Test/ folder, and returns names that don't say which
// of the two they came from. Loading by such a name works because init adds "Test" to the search
// paths.
std::vector<std::string> namesIn(const std::string& folder, std::initializer_list<const char*> endings) {
    std::vector<std::string> names;
    for (const char* root : {"", "Test/"}) {
        for (const char* ending : endings)
            collect(std::string(root) + folder, "", ending, names);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Returns nullptr when the label can't be made, so callers check before they add or change it.
Label* label(const std::string& text, float size, const Vec2& at,
             Color4B color = Color4B(230, 236, 255, 255)) {
    Label* l = Label::createWithTTF(text, kFont, size);
    if (!l) return nullptr;
    l->setTextColor(color);
    l->setPosition(at);
    return l;
}

// Scales a node of the given extent to fit a box.
void fit(Node* node, const Size& extent, float box) {
    // Only shrinks: 440 by 300 in a box of 220 gets scale 0.5, while anything that already fits is
    // left alone.
    float longest = std::max(extent.width, extent.height);
    if (longest > box) node->setScale(box / longest);
}

// Scales a label down to a width; shorter ones keep their size.
void fitWidth(Node* node, float width) {
    // The content size doesn't include the node's scale, so this can be called again after each
    // change of text. A shorter text gets its full size back.
    float w = node->getContentSize().width;
    node->setScale(w > width ? width / w : 1.0f);
}

// Works byte by byte. The cast to unsigned char matters because tolower is undefined for negative
// values, which a plain char can hold.
std::string lowered(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Keeps a list of pages, each with a function that builds it, and has one page built at a time.
// show() throws away the old page's node and lets the new page fill a fresh one; a page may also
// leave a function for each frame (_pageUpdate) and one for taps (_tapHandler). Keys and taps come
// in through GalleryInput and end in show(), as do the tour and openAt(). The physics world and
// the particle system are shared by all pages and outlive each of them, so a page must clear out
// what it puts there.
class Gallery : public Scene {
  public:
    ~Gallery() override {
        // Views and physics nodes go before the worlds they point into.
        removeAllChildren();
        // The particle system was made from the world, so it has to go before the world does.
        _particles.reset();
        _world.reset();
    }

    bool init() override {
        if (!Scene::init()) return false;
        // Must come before buildPages: sheets are loaded there by names that may exist only under
        // Test/.
        FileUtils::getInstance()->addSearchPath("Test");
        _size = Director::getInstance()->getVisibleSize();
        _origin = Director::getInstance()->getVisibleOrigin();
        addChild(LayerColor::create(Color4B(14, 16, 40, 255), _size.width, _size.height), -10);

        // There is no gravity, so bodies turn where they are put and debris drifts instead of
        // falling.
        _world = std::make_unique<b2World>(b2Vec2(0, 0));
        b2ParticleSystemDef def;
        // In metres. At the 128 units per metre that debris() uses, this is a radius of 6 units on
        // screen.
        def.radius = 0.046875f;
        def.dampingStrength = 0.8f;
        def.pressureStrength = 0.05f;
        def.repulsiveStrength = 1.0f;
        _particles.reset(createParticleSystem(_world.get(), def));
        _particles->setDensity(0.001f);
        _particles->setGravityScale(0);

        // The pages, the title and the hint are set up before show(0), which reads all three.
        // Title and hint may be null; the code that changes them checks.
        buildPages();
        _title = label("", 30, _origin + Vec2(_size.width / 2, _size.height - 50));
        _hint = label("", 18, _origin + Vec2(_size.width / 2, 30), kHintColour);
        if (_title) {
            _title->setName("gallery title");
            addChild(_title, 5);
        }
        if (_hint) {
            _hint->setName("gallery hint");
            addChild(_hint, 5);
        }
        _input = std::make_unique<GalleryInput>([this](const GalleryKey& key) { onKey(key); },
                                                [this](const Vec2& p) { tap(p); });
        show(0);
        scheduleUpdate();
        return true;
    }

    // Opens the page an argument names (see createGalleryScene) and stops the tour there.
    bool openAt(const std::string& argument, std::string& error) {
        // Without an argument the first page stays open and the tour keeps running.
        if (argument.empty()) return true;
        const int count = static_cast<int>(_pages.size());
        int index = -1;
        if (std::all_of(argument.begin(), argument.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            // More than six digits count as 0, which the range check below refuses. That also
            // keeps std::stol from throwing on a number too large for a long.
            const long number = argument.size() > 6 ? 0 : std::stol(argument);
            if (number < 1 || number > count) {
                error = "the gallery has pages 1 to " + std::to_string(count) + ", not " + argument;
                return false;
            }
            // Pages are numbered from 1 on screen and from 0 in the list: "12" opens index 11.
            index = static_cast<int>(number) - 1;
        } else {
            // Both sides are lowered, so case doesn't matter, and the word may stand anywhere in
            // the title. The loop ends at the first match, so the earliest page wins when several
            // titles have the word.
            const std::string word = lowered(argument);
            for (int i = 0; i < count && index < 0; ++i)
                if (lowered(_pages[static_cast<size_t>(i)].title).find(word) != std::string::npos) index = i;
            if (index < 0) {
                error = "no gallery page has \"" + argument + "\" in its title (gallery:1 lists them)";
                return false;
            }
        }
        _touring = false;
        show(index);
        return true;
    }

    void update(float dt) override {
        // The world is stepped before the page's own function runs. Box2D doesn't allow bodies or
        // particle groups to be created or destroyed during a step, and page functions do such
        // things.
        stepWorld(_world.get(), _particles.get(), dt, 10, 10, 1);
        if (_pageUpdate) _pageUpdate(dt);
        if (_touring) {
            _tourClock += dt;
            if (_tourClock >= kTourSeconds) {
                _tourClock = 0;
                // Wraps from the last page to the first, so the tour goes round until there is
                // input.
                show((_page + 1) % static_cast<int>(_pages.size()));
            }
        }
    }

  private:
    // The group is the line the page falls under in the list of pages; neighbours with the same
    // group share one line. The build function runs anew each time the page is shown and adds its
    // nodes to the holder it is given.
    struct Page {
        std::string group;
        std::string title;
        std::function<void(Node*)> build;
    };

    int pageCount() const { return static_cast<int>(_pages.size()); }

    void userTurn(int step) {
        _touring = false;
        _typed.clear();
        const int n = pageCount();
        // Ten pages on from near the end stops at the last page rather than wrapping far round.
        int target = _page + step;
        // With 40 pages, ten on from index 35 would be 45 and becomes 39. Single steps are not
        // clamped and wrap round below.
        if (std::abs(step) > 1) target = std::clamp(target, 0, n - 1);
        // The remainder of a negative number is negative in C++, so n is added before the second
        // remainder. From index 0 with 40 pages, a step of -1 gives -1, then 39.
        show((target % n + n) % n);
    }

    void jumpTo(int index) {
        _touring = false;
        _typed.clear();
        show(std::clamp(index, 0, pageCount() - 1));
    }

    void onKey(const GalleryKey& key) {
        using Kind = GalleryKey::Kind;
        _touring = false;
        switch (key.kind) {
            case Kind::Turn:
                userTurn(key.value);
                break;
            case Kind::Contents:
                jumpTo(0);
                break;
            case Kind::Last:
                jumpTo(pageCount() - 1);
                break;
            case Kind::Digit:
                // Further digits are ignored after the fourth, which also keeps the number well
                // within the range of std::stoi.
                if (_typed.size() < 4) _typed += static_cast<char>('0' + key.value);
                showHint();
                break;
            case Kind::Backspace:
                if (_typed.empty()) {
                    userTurn(-1);
                } else {
                    _typed.pop_back();
                    showHint();
                }
                break;
            case Kind::Enter:
                if (_typed.empty()) {
                    userTurn(1);
                } else {
                    const int number = std::stoi(_typed);
                    // Cleared before either outcome, so after a wrong number the next digit starts
                    // a new one. Leading zeros do no harm: "007" is page 7.
                    _typed.clear();
                    if (number >= 1 && number <= pageCount()) {
                        jumpTo(number - 1);
                    } else {
                        showHint("no page " + std::to_string(number) + ": the pages are 1 to " +
                                 std::to_string(pageCount()));
                    }
                }
                break;
            case Kind::None:
                break;
        }
    }

    void tap(const Vec2& point) {
        _touring = false;
        // The order of the checks decides who gets a tap: the title strip first, then the page's
        // own handler, then the halves. A page can't take over the way back to the list. y grows
        // upwards, so with an origin of 0 and a height of 960 the strip is what lies above 860.
        if (point.y > _origin.y + _size.height - kTitleHeight) {
            jumpTo(0);
            return;
        }
        // A handler that returns false had no use for the tap, and it turns the page as usual.
        if (_tapHandler && _tapHandler(point)) return;
        userTurn(point.x < _origin.x + _size.width / 2 ? -1 : 1);
    }

    void showHint(const std::string& message = "") {
        if (!_hint) return;
        std::string text = message;
        // A message passed in comes first, then the number being typed, then the general help. A
        // message therefore stays until the next call, such as the one in show().
        if (text.empty() && !_typed.empty()) text = "go to page " + _typed + "_   (enter)";
        if (text.empty())
            text = "tap left / right or arrow keys: pages   page up / down: ten   home: the list of pages";
        _hint->setString(text);
        fitWidth(_hint, _size.width - 20);
    }

    void show(int index) {
        if (_pages.empty()) return;
        // Taking the old holder out first runs its exit callback, with which the bodies page
        // clears its bodies out of the world.
        if (_holder) _holder->removeFromParent();
        // Both functions may hold plain pointers to nodes of the page just removed, so they are
        // dropped before the new page is built. They must be cleared before build and not after
        // it, as build may set them.
        _pageUpdate = nullptr;
        _tapHandler = nullptr;
        _page = index;
        _holder = Node::create();
        addChild(_holder, 0);
        const Page& page = _pages[static_cast<size_t>(index)];
        const std::string numbered =
            page.title + "   (" + std::to_string(index + 1) + "/" + std::to_string(_pages.size()) + ")";
        if (_title) {
            _title->setString(numbered);
            fitWidth(_title, _size.width - 40);
        }
        showHint();
        log("gallery: page %s", numbered.c_str());
        // Comes last: the holder is already in the scene, and the builder may set the page's
        // update and tap functions.
        page.build(_holder);
    }

    // The first page: every group of pages with its page numbers; a tap on a line goes there.
    void contents(Node* holder) {
        struct Line {
            Label* label;
            int first;
        };
        // Shared with the tap handler, which needs the lines after this function has returned. The
        // holder owns the labels themselves.
        auto lines = std::make_shared<std::vector<Line>>();
        // Counts the places where the group changes from one page to the next. The list of pages
        // has a group of its own, so the first real group is counted too.
        size_t groups = 0;
        for (size_t i = 1; i < _pages.size(); ++i)
            groups += _pages[i].group != _pages[i - 1].group;
        float y = _origin.y + _size.height - 150;
        // Many groups move closer together to leave room for the help below. With a height of 960,
        // twelve groups get 40 each; six would get 80 and are held to 46. The lower bound of 1
        // avoids a division by zero.
        const float step =
            std::min(46.0f, (_size.height - 480) / static_cast<float>(std::max<size_t>(groups, 1)));
        for (size_t i = 1; i < _pages.size();) {
            // Finds the last page of this run of equal groups. A run from index 1 to 4 is shown as
            // "2 - 5", and a single page as just its number.
            size_t last = i;
            while (last + 1 < _pages.size() && _pages[last + 1].group == _pages[i].group)
                ++last;
            std::string range = std::to_string(i + 1);
            if (last > i) range += " - " + std::to_string(last + 1);
            if (Label* l = label(range + "   " + _pages[i].group, 26, _origin + Vec2(60, y))) {
                // Anchored at the left edge, so the lines start at the same x and a label that is
                // scaled down shrinks towards that edge.
                l->setAnchorPoint(Vec2(0, 0.5f));
                fitWidth(l, _size.width - 120);
                holder->addChild(l);
                lines->push_back({l, static_cast<int>(i)});
            }
            y -= step;
            i = last + 1;
        }
        const char* const help[] = {
            "tap a line to go there; tap the title to come back",
            "right, down, space or enter: the next page;  left, up: the one before",
            "page down / page up: ten pages on / back;  end: the last page",
            "home or escape: this list;  digits, then enter: that page",
            "tap the left or right half of a page: back or on",
            "tap a skeleton: its next animation;  press the buttons, tap the sounds",
            "orvane --scene gallery:N opens page N; gallery:buttons the first page",
            "whose title has that word",
        };
        y -= 30;
        for (const char* line : help) {
            if (Label* l = label(line, 19, _origin + Vec2(60, y), kHintColour)) {
                l->setAnchorPoint(Vec2(0, 0.5f));
                fitWidth(l, _size.width - 120);
                holder->addChild(l);
            }
            y -= 30;
        }
        _tapHandler = [this, lines](const Vec2& p) {
            for (const Line& line : *lines) {
                Rect box = line.label->getBoundingBox();
                // The whole row answers, not only its letters.
                box.origin.x = _origin.x;
                box.size.width = _size.width;
                if (box.containsPoint(p)) {
                    jumpTo(line.first);
                    return true;
                }
            }
            return false;
        };
    }

    void buildPages() {
        // This page has to stay first: the home key and a tap on the title go to index 0, and
        // contents() starts its list at index 1. Its builder runs only when shown, so by then it
        // sees the complete list.
        _pages.push_back(
            {"contents", "Gallery: the list of pages", [this](Node* holder) { contents(holder); }});
        // The game's frame animations draw from its packed sheets, which the game loads at start.
        for (const std::string& sheet : namesIn("TexturePacker", {".plist"}))
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile("TexturePacker/" + sheet + ".plist");
        std::vector<std::string> frames = namesIn("Animation/Frame", {".json", ".xson"});
        const size_t perPage = 6;
        // Cuts the names into pages of six, the last one taking what is left: 14 names give pages
        // of 6, 6 and 2. Each builder holds its own copy of its names.
        for (size_t first = 0; first < frames.size(); first += perPage) {
            std::vector<std::string> names(
                frames.begin() + static_cast<long>(first),
                frames.begin() + static_cast<long>(std::min(frames.size(), first + perPage)));
            _pages.push_back({"frame animations", "frame animations",
                              [this, names](Node* holder) { frameGrid(holder, names); }});
        }
        for (const std::string& name : namesIn("Animation/Spine", {".json"})) {
            // The folder part of the name becomes part of the group: "hero/run" goes under
            // "skeletons: hero", and a name without a folder under plain "skeletons".
            const size_t slash = name.rfind('/');
            const std::string folder = slash == std::string::npos ? "" : ": " + name.substr(0, slash);
            _pages.push_back({"skeletons" + folder, "skeleton " + name,
                              [this, name](Node* holder) { skeleton(holder, name); }});
        }
        std::vector<std::string> emitters = namesIn("Particle", {".plist"});
        for (size_t first = 0; first < emitters.size(); first += 2) {
            std::vector<std::string> names(
                emitters.begin() + static_cast<long>(first),
                emitters.begin() + static_cast<long>(std::min(emitters.size(), first + 2)));
            _pages.push_back({"particle emitters", "particles",
                              [this, names](Node* holder) { particles(holder, names); }});
        }
        for (const std::string& name : namesIn("PhysicsEditor", {".plist"}))
            _pages.push_back(
                {"physics bodies", "bodies " + name, [this, name](Node* holder) { bodies(holder, name); }});
        _pages.push_back({"debris", "debris", [this](Node* holder) { debris(holder); }});
        for (const gallery::UiPage& page : gallery::uiPages())
            _pages.push_back({page.group, page.title, [this, create = page.create](Node* holder) {
                                  // The builder has its own copy of the create function, so it
                                  // doesn't depend on the list the loop runs over. If create gives
                                  // nothing, the page is left empty.
                                  if (Node* node = create()) {
                                      node->setPosition(_origin);
                                      holder->addChild(node);
                                  }
                              }});
    }

    // Centre of cell i, counted from the left and from the top row down. 120 at the top and 80 at
    // the bottom stay free for title and hint. In 640 by 1100 with two columns and three rows a
    // cell is 320 by 300, so i = 3 is column 1, row 1, with its centre at (480, 530) from the
    // origin.
    Vec2 cell(int i, int columns, int rows) const {
        float w = _size.width / static_cast<float>(columns);
        float h = (_size.height - 200) / static_cast<float>(rows);
        return _origin + Vec2(w * (static_cast<float>(i % columns) + 0.5f),
                              _size.height - 120 - h * (static_cast<float>(i / columns) + 0.5f));
    }

    void frameGrid(Node* holder, const std::vector<std::string>& names) {
        for (size_t i = 0; i < names.size(); ++i) {
            Vec2 at = cell(static_cast<int>(i), 2, 3);
            FrameAnimation* anim = FrameAnimation::create(names[i]);
            std::string caption = names[i];
            if (anim) {
                anim->setPosition(at + Vec2(0, 20));
                fit(anim, anim->getContentSize(), 220);
                anim->playAnimationLoop(0);
                holder->addChild(anim);
                FrameResource* r = anim->getResource();
                // std::to_string writes six decimals; the first four characters are enough, so 0.1
                // reads "0.10". The caption gives the number of frames and the delay.
                caption += "  " + std::to_string(r->getCount()) + " x " +
                           std::to_string(r->getDelay()).substr(0, 4) + " s";
            } else {
                // A name that can't be played still gets its caption, so the gap on the page
                // explains itself.
                caption += "  (no frames)";
            }
            if (Label* l = label(caption, 18, at + Vec2(0, -120))) holder->addChild(l);
        }
    }

    void skeleton(Node* holder, const std::string& name) {
        SpineAnimation* node = SpineAnimation::create(name);
        if (!node) {
            if (Label* l = label("cannot be read", 24, _origin + Vec2(_size.width / 2, _size.height / 2)))
                holder->addChild(l);
            return;
        }
        // Measured before the scale is set, so the numbers below are in the skeleton's own units.
        Rect bounds = node->getSkeletonBounds();
        // The largest scale that fits into 560 by 700, but no more than 2.5. Bounds of 280 by 1000
        // allow 2 across and 0.7 down, so 0.7 is used. The lower bounds of 1 guard against empty
        // bounds.
        float scale = std::min(2.5f, std::min(560.0f / std::max(1.0f, bounds.size.width),
                                              700.0f / std::max(1.0f, bounds.size.height)));
        node->setScale(scale);
        // A skeleton's origin need not be its middle, often lying at the feet. Subtracting the
        // scaled middle of the bounds puts the visible figure in the centre.
        node->setPosition(_origin + Vec2(_size.width / 2 - bounds.getMidX() * scale,
                                         _size.height / 2 - bounds.getMidY() * scale));
        holder->addChild(node);
        Label* caption = label("", 22, _origin + Vec2(_size.width / 2, 170));
        Label* events = label("", 20, _origin + Vec2(_size.width / 2, 130), Color4B(255, 214, 110, 255));
        if (caption) holder->addChild(caption);
        if (events) holder->addChild(events);
        // The tap handler and its copy of play must see the same counter, hence the shared
        // pointer. The counter only goes up; play takes the remainder, so the first animation
        // follows the last.
        auto index = std::make_shared<size_t>(0);
        auto play = [node, caption, index]() {
            const auto& animations = node->getSkeletonData()->animations;
            if (animations.empty()) return;
            const Animation* a = animations[*index % animations.size()].get();
            node->setAnimation(0, a, true);
            const std::string text = "animation " + a->getName() + " (" +
                                     std::to_string(*index % animations.size() + 1) + "/" +
                                     std::to_string(animations.size()) + ")";
            if (caption) caption->setString(text);
            log("gallery: skeleton %s", text.c_str());
        };
        play();
        auto shown = std::make_shared<float>(0.0f);
        node->setEventListener([events, shown](TrackEntry*, const SkeletonEvent& e) {
            if (events) events->setString("event " + e.data->name);
            *shown = 0.8f;
        });
        // Counts down the 0.8 seconds an event name stays on screen. The subtraction sits inside
        // the condition, so the text is cleared once, in the frame where the time runs out. A new
        // event starts the time again.
        _pageUpdate = [events, shown](float dt) {
            if (*shown > 0 && (*shown -= dt) <= 0 && events) events->setString("");
        };
        _tapHandler = [node, index, play](const Vec2& p) {
            // A tap beside the skeleton is not claimed, so it turns the page.
            if (!node->getBoundingBox().containsPoint(p)) return false;
            ++*index;
            play();
            return true;
        };
    }

    void particles(Node* holder, const std::vector<std::string>& names) {
        std::vector<ParticleConfigNode*> emitters;
        for (size_t i = 0; i < names.size(); ++i) {
            Vec2 at = cell(static_cast<int>(i), 1, 2);
            std::string path = "Particle/" + names[i] + ".plist";
            ParticleConfig* config = ParticleConfig::create(path);
            ParticleConfigNode* node = config ? ParticleConfigNode::create(config) : nullptr;
            std::string caption = names[i];
            if (node) {
                // Adds the position the node already has after its creation to the place in the
                // cell, so that offset isn't lost.
                node->setPosition(at - Vec2(0, 60) + node->getPosition());
                holder->addChild(node);
                // Plain pointers, good for as long as the page's holder exists; show() drops the
                // update function that uses them along with the page.
                emitters.push_back(node);
                caption += config->getEmitterType() == 0 ? "  gravity" : "  radius";
                caption += "  " + std::to_string(config->getMaxParticles());
            } else {
                caption += "  (cannot be read)";
            }
            if (Label* l = label(caption, 18, at + Vec2(0, -180))) holder->addChild(l);
        }
        // Finite emitters start again once they are done, so that every page shows something.
        _pageUpdate = [emitters](float) {
            for (ParticleConfigNode* e : emitters) {
                // An emitter that has stopped can still have particles in flight. Waiting for the
                // count to reach 0 lets them finish before the restart.
                if (!e->isActive() && e->getParticleCount() == 0) e->resetSystem();
            }
        };
    }

    void bodies(Node* holder, const std::string& name) {
        ValueMap file = FileUtils::getInstance()->getValueMapFromFile("PhysicsEditor/" + name + ".plist");
        // A reference into file, so file has to live as long as list is used.
        const ValueMap& list = file["bodies"].asValueMap();
        std::vector<std::string> bodyNames;
        for (const auto& [bodyName, def] : list)
            bodyNames.push_back(bodyName);
        // Sorted so that a body's place on the page doesn't depend on the order of the map.
        std::sort(bodyNames.begin(), bodyNames.end());
        FrameResource* stand = FrameResource::getAnimationByName("test/blink");
        // Up to four bodies go in two columns, more in three. The row count is rounded up: five
        // bodies in three columns give (5 + 2) / 3 = 2 rows.
        int columns = bodyNames.size() > 4 ? 3 : 2;
        int rows = static_cast<int>((bodyNames.size() + static_cast<size_t>(columns) - 1) /
                                    static_cast<size_t>(columns));
        std::vector<PhysicsSprite*> sprites;
        for (size_t i = 0; i < bodyNames.size(); ++i) {
            Vec2 at = cell(static_cast<int>(i), columns, std::max(rows, 2)) - _origin;
            // The pictures are used in turn when there are more bodies than frames: with four
            // frames, body 5 gets frame 1.
            SpriteFrame* picture = stand ? stand->getFrame(static_cast<int>(i) % stand->getCount()) : nullptr;
            PhysicsSprite* sprite =
                PhysicsSprite::create(picture, _world.get(), list.at(bodyNames[i]).asValueMap());
            // A definition that gives no sprite is passed over; its cell stays empty and the
            // others keep their places.
            if (!sprite) continue;
            sprite->setOpacity(140);
            sprite->setTransform(at, 0);
            b2Body* body = sprite->getBody();
            // Bodies that may rotate are set turning at 0.8 radians a second, so their outline is
            // seen from all sides; the label says which kind each one is.
            body->SetAngularVelocity(body->IsFixedRotation() ? 0.0f : 0.8f);
            holder->addChild(sprite);
            sprites.push_back(sprite);
            holder->addChild(OutlineNode::create(body));
            if (Label* l = label(bodyNames[i] + (body->IsFixedRotation() ? "  fixed" : "  turns"), 18,
                                 _origin + at + Vec2(0, -110)))
                holder->addChild(l);
        }
        // Bodies leave the world with their page.
        holder->setOnExitCallback([sprites] {
            // The world lives on after the page, so a body left in it would still be stepped while
            // other pages are shown.
            for (PhysicsSprite* s : sprites)
                s->destroyBody();
        });
    }

    void debris(Node* holder) {
        std::vector<FrameResource*> fragments;
        // Fragments that don't exist are skipped, so the page works with any number of them from
        // one up.
        for (int i = 0; i < 7; ++i) {
            if (FrameResource* r = FrameResource::getAnimationByName("test/debris/" + std::to_string(i)))
                fragments.push_back(r);
        }
        if (fragments.empty()) {
            if (Label* l =
                    label("no debris animations", 24, _origin + Vec2(_size.width / 2, _size.height / 2)))
                holder->addChild(l);
            return;
        }
        // The views get a single texture for all fragments, that of the first one's first frame.
        Texture2D* texture = fragments[0]->getFrame(0)->getTexture();
        // Starts above the 1.5 seconds between blasts, so the first comes with the first update
        // and not after a pause.
        auto clock = std::make_shared<float>(10.0f);
        // The age in seconds and the view, oldest first, since new ones are added at the end. That
        // is why the removal below needs to look only at the front.
        auto views = std::make_shared<std::vector<std::pair<float, PhysicsParticleView*>>>();
        Vec2 centre(_size.width / 2, _size.height / 2);
        _pageUpdate = [this, holder, fragments, texture, clock, views, centre](float dt) {
            *clock += dt;
            for (auto& v : *views)
                v.first += dt;
            // Old blasts are removed, which destroys their particles.
            while (!views->empty() && views->front().first > 3.0f) {
                views->front().second->removeFromParent();
                views->erase(views->begin());
            }
            if (*clock < 1.5f) return;
            *clock = 0;
            // Divides screen units by 128 to get the metres Box2D works in: 320 + 64 = 384 becomes
            // 3.0.
            b2Vec2 at((centre.x + static_cast<float>(Random::range(-150, 150))) / 128.0f,
                      (centre.y + static_cast<float>(Random::range(-250, 250))) / 128.0f);
            b2Vec2 drift(static_cast<float>(Random::range(-100, 100)) * 0.005f,
                         static_cast<float>(Random::range(-100, 100)) * 0.005f);
            // Both groups are set down on the same spot, each at its own random angle, so their
            // particles overlap and push each other apart.
            for (int k = 0; k < 2; ++k) {
                b2PolygonShape box;
                // These are half extents: 0.1875 metres is 24 units, so the square is 48 units
                // wide.
                box.SetAsBox(0.1875f, 0.1875f);
                b2ParticleGroupDef def;
                def.groupFlags = b2_solidParticleGroup;
                def.shape = &box;
                def.position = at;
                // 0 to 628 hundredths of a radian, which is a full turn.
                def.angle = static_cast<float>(Random::range(0, 628)) * 0.01f;
                b2ParticleGroup* group = _particles->createParticleGroup(def);
                PhysicsParticleView* view = PhysicsParticleView::create(texture, fragments, group);
                if (!view) continue;
                view->randomRotations();
                view->setVelocity(drift);
                holder->addChild(view, 11);
                views->push_back({0.0f, view});
            }
        };
    }

    Size _size;
    Vec2 _origin;
    std::unique_ptr<b2World> _world;
    std::unique_ptr<b2ParticleSystem> _particles;
    std::vector<Page> _pages;
    int _page = 0;
    // Parent of the current page's nodes. The scene owns it, and show() replaces it on each turn.
    Node* _holder = nullptr;
    Label* _title = nullptr;
    Label* _hint = nullptr;
    std::function<void(float)> _pageUpdate;
    std::function<bool(const Vec2&)> _tapHandler;
    std::unique_ptr<GalleryInput> _input;
    std::string _typed;  // digits of a page number being typed
    // Cleared by the first command or tap, or when a page is opened by argument, and not set
    // again.
    bool _touring = true;
    float _tourClock = 0;
};

}  // namespace

Scene* createGalleryScene(const std::string& argument, std::string& error) {
    Gallery* gallery = createAutoreleased<Gallery>();
    if (!gallery) {
        error = "the gallery could not be built";
        return nullptr;
    }
    // When the argument fits no page, openAt has filled in the reason. The scene is autoreleased,
    // so it needs no freeing here.
    return gallery->openAt(argument, error) ? gallery : nullptr;
}

}  // namespace orvane

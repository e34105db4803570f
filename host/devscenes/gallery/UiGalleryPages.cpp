#include "devscenes/gallery/UiGalleryPages.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "Platform/AudioEffect.h"
#include "Platform/AudioHostServices.h"
#include "Platform/AudioMusic.h"
#include "Storage/GameIOTools.h"
#include "Text/TextController.h"
#include "Text/TextIds.h"
#include "UI/ItemButtonFrame.h"
#include "UI/ItemButtonLabel.h"
#include "UI/ItemButtonLight.h"
#include "UI/ItemButtonLightScale.h"
#include "UI/ItemScrollSwitcher.h"
#include "UI/ItemScrollUnit.h"
#include "UI/NumberFormat.h"
#include "UI/SmartLabel.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"

namespace orvane::gallery {

using namespace e2d;

namespace {

constexpr float kWidth = 720.0f;
constexpr float kTop = 1160.0f;  // below the gallery's title
// Rows are laid out downwards from kTop, and kBottom leaves a strip for what sits at the foot of a
// page.
constexpr float kBottom = 100.0f;
const Color4B kCaption(200, 210, 235, 255);
const Color4B kDim(130, 140, 170, 255);

// Gallery captions are names of things (styles, sounds, values), not game texts.
LabelConfig captionStyle(float size, Color4B colour = kCaption) {
    LabelConfig c;
    c.ttfConfig.fontFilePath = "fonts/DejaVuSans.ttf";
    c.ttfConfig.fontSize = size;
    c.textColor = colour;
    return c;
}

// Returns null when the label cannot be made, so a caller that keeps the pointer has to test it.
// The label belongs to the parent. By default x is the left edge and y the middle of the text.
SmartLabel* caption(Node* parent, const std::string& text, float x, float y, float size = 20,
                    Color4B colour = kCaption, Vec2 anchor = Vec2(0.0f, 0.5f)) {
    SmartLabel* label = SmartLabel::create(captionStyle(size, colour), text);
    if (!label) return nullptr;
    label->setAnchorPoint(anchor);
    label->setPosition(x, y);
    parent->addChild(label);
    return label;
}

Node* pageNode() {
    Node* page = Node::create();
    page->setContentSize(Size(kWidth, 1280.0f));
    return page;
}

// Only shrinks, never enlarges: a node 740 wide with a limit of 370 gets scale 0.5, and one 300
// wide is left alone. The scale is replaced, not multiplied, so a scale set earlier is lost when
// the node is too wide.
void fitWidth(Node* node, float width) {
    const float w = node->getContentSize().width;
    if (w > width) node->setScale(width / w);
}

// The UI sheet when the resource root has it; the pages fall back to drawn frames for what it lacks.
void loadUiSheet() {
    auto* frames = SpriteFrameCache::getInstance();
    const std::string sheet = "TexturePacker/GameUI.plist";
    // Testing for a loaded sheet first keeps a second visit from adding it again. A missing file
    // is passed over quietly.
    if (!frames->isSpriteFramesWithFileLoaded(sheet) && FileUtils::getInstance()->isFileExist(sheet))
        frames->addSpriteFramesWithFile(sheet);
}

// A rounded panel drawn in code, cached under "gallery/<name>", standing in for missing art.
SpriteFrame* drawnFrame(const std::string& name, int w, int h, Color4B fill) {
    auto* frames = SpriteFrameCache::getInstance();
    const std::string key = "gallery/" + name;
    // The first picture made under a name wins: a later call with another size or colour gets the
    // cached one.
    if (frames->hasSpriteFrame(key)) return frames->getSpriteFrameByName(key);
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4, 0);
    // The corner radius is a quarter of the shorter side, 12 for a 48 by 48 panel.
    const float r = std::min(w, h) * 0.25f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // dx and dy measure how far the pixel's centre lies outside the inner rectangle that
            // is left when the radius is taken off each side; within it both are 0. For 48 by 48,
            // pixel (0, 0) has 11.5 in both, so d is about 16.3.
            const float dx = std::max({r - x - 0.5f, x + 0.5f - (w - r), 0.0f});
            const float dy = std::max({r - y - 0.5f, y + 0.5f - (h - r), 0.0f});
            const float d = std::sqrt(dx * dx + dy * dy);
            // Coverage fades over one pixel, which smooths the edge. With radius 12, d = 16.3
            // gives 0, d = 11.5 gives 0.5 and d = 10.5 gives 1.
            const float alpha = std::clamp(r - d, 0.0f, 1.0f);
            // The first test makes the darker rim follow the round corners, the others make it at
            // least 4 pixels wide along the straight sides.
            const bool rim = d > r - 4.0f || y < 4 || y >= h - 4 || x < 4 || x >= w - 4;
            const float shade = rim ? 0.6f : 1.0f;
            uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
            // Premultiplied, as the sprites expect.
            p[0] = uint8_t(fill.r * shade * alpha);
            p[1] = uint8_t(fill.g * shade * alpha);
            p[2] = uint8_t(fill.b * shade * alpha);
            p[3] = uint8_t(255 * alpha);
        }
    // The RefPtr takes over the reference that new created, so the early return below does not
    // leak the texture.
    auto texture = RefPtr<Texture2D>::adopt(new Texture2D());
    if (!texture->initWithData(px.data(), px.size(), PixelFormat::RGBA8888, w, h, true)) return nullptr;
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture.get(), Rect(0, 0, float(w), float(h)));
    frames->addSpriteFrame(frame, key);
    return frame;
}

// The name of the game's frame, or of a drawn stand-in of its size.
std::string frameNameOr(const std::string& name, int w, int h, Color4B fill) {
    if (SpriteFrameCache::getInstance()->hasSpriteFrame(name)) return name;
    // Called for its effect on the cache: afterwards the returned name can be looked up like that
    // of a game frame, also by creators that take a name instead of a frame.
    drawnFrame(name, w, h, fill);
    return "gallery/" + name;
}

SpriteFrame* frameOr(const std::string& name, int w, int h, Color4B fill) {
    return SpriteFrameCache::getInstance()->getSpriteFrameByName(frameNameOr(name, w, h, fill));
}

const std::string& text(const char* id) {
    return TextController::getInstance()->getTextByTag(id);
}

// --- Label styles -------------------------------------------------------------------------------------

bool looksNumeric(std::string_view style) {
    // Matched anywhere in the lowercased style name, so "PageItemNum" is found through "num". A
    // chance match does no more than show a number where a text would have stood.
    static const char* const kHints[] = {"num",    "gold", "score", "record", "time", "price",
                                         "format", "add",  "idx",   "_c_p",   "seats"};
    std::string lower(style);
    // The parameter is unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char can hold.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    for (const char* hint : kHints)
        if (lower.find(hint) != std::string::npos) return true;
    return false;
}

// Used both for the row height and for splitting the styles into pages, so styleRows and uiPages
// stay in step. The space divides into rows 104 high.
constexpr size_t kStylesPerPage = 10;

// Shows the styles from index first on, up to one page of them. The last page may hold fewer, and
// a first beyond the end gives an empty page.
Node* styleRows(size_t first) {
    const auto& styles = label_style::all();
    Node* page = pageNode();
    NumberFormat number;
    number.inputValue(1234567);
    const float rowHeight = (kTop - kBottom - 20.0f) / float(kStylesPerPage);
    for (size_t i = first; i < std::min(styles.size(), first + kStylesPerPage); ++i) {
        // The middle of the row, counted from the top of this page: with first = 10, style 12 is
        // in row 2 and lies at 1160 - 104 * 2.5 = 900.
        const float y = kTop - rowHeight * (float(i - first) + 0.5f);
        const std::string style(styles[i]);
        caption(page, style, 24, y, 17, kDim);
        const std::string sample =
            looksNumeric(style) ? number.getFullText() : text(text_id::kLaunchTapLaunch);
        // A label button: the sample is the style itself, and pressing it shows the style lit.
        if (ItemButtonLabel* label = ItemButtonLabel::create(style, sample)) {
            label->setName(style);
            label->setPosition(520, y);
            // Keeps long samples from running over the style name on the left.
            fitWidth(label, 370);
            page->addChild(label);
        }
    }
    return page;
}

// --- Label looks --------------------------------------------------------------------------------------

Node* labelLooks() {
    Node* page = pageNode();
    // A coloured style, so that light and grey show.
    const char* style = label_style::kPageDailyRewardTitle;
    struct Row {
        const char* name;
        std::function<void(SmartLabel*)> apply;
    };
    // To show another look, add a row here; the counter below moves down by itself, since y goes
    // on from the last row.
    const Row rows[] = {
        {"plain", [](SmartLabel*) {}},
        {"lit x1.6", [](SmartLabel* l) { l->viewLightMultiple(1.6f); }},
        {"grey", [](SmartLabel* l) { l->viewGrey(true); }},
        {"pulsing", [](SmartLabel* l) { l->startShining(3.0f); }},
        {"number view", [](SmartLabel* l) { l->viewNumber(-5000, " m"); }},
    };
    float y = kTop - 60;
    for (const Row& row : rows) {
        caption(page, row.name, 24, y, 18, kDim);
        if (SmartLabel* label = SmartLabel::create(style, text_id::kLaunchTapLaunch)) {
            label->setPosition(470, y);
            fitWidth(label, 420);
            page->addChild(label);
            // Runs after the width was fitted to the launch text, so a look that changes the text,
            // such as the number view, keeps that scale.
            row.apply(label);
        }
        y -= 130;
    }
    // After five rows y has come down from 1100 to 450.
    caption(page, "counting (tap)", 24, y, 18, kDim);
    if (SmartLabel* counter = SmartLabel::create(label_style::kPageGoldBigTxt, text_id::kDefault)) {
        counter->setPosition(470, y);
        page->addChild(counter);
        counter->runNumberView(0, 12345, 3.0f, "");
        if (ItemButtonLabel* again = ItemButtonLabel::create(captionStyle(22), "count again")) {
            again->setPosition(470, y - 80);
            // The plain pointer is enough because the counter and this button are children of the
            // same page.
            again->setReleasedCallback([counter] { counter->runNumberView(0, 12345, 3.0f, ""); });
            page->addChild(again);
        }
    }
    return page;
}

// --- Buttons --------------------------------------------------------------------------------------------

// Counts what a button reported and shows it under the button.
struct ButtonReport {
    int pressed = 0, clicked = 0, canceled = 0;
};

// Installs all three callbacks of the button, replacing those set before. If the line cannot be
// made, the button is left without them.
void report(ItemButton* button, Node* page, const std::string& name, float x, float y) {
    SmartLabel* line = caption(page, name + ": tap me", x, y, 18, kDim, Vec2(0.5f, 0.5f));
    if (!line) return;
    // Shared by the three callbacks, so they add to one tally, which lives as long as any of them
    // does.
    auto counts = std::make_shared<ButtonReport>();
    auto show = [line, counts, name](const char* last) {
        const std::string text = name + ": " + last + "  (pressed " + std::to_string(counts->pressed) +
                                 ", clicked " + std::to_string(counts->clicked) + ", canceled " +
                                 std::to_string(counts->canceled) + ")";
        line->setString(text);
        log("gallery: button %s", text.c_str());
    };
    button->setPressedCallback([counts, show] {
        // Counted before show, so the line already includes this press. A tap that completes adds
        // to pressed and to clicked, one that is broken off to pressed and to canceled.
        ++counts->pressed;
        show("held");
    });
    button->setReleasedCallback([counts, show] {
        ++counts->clicked;
        show("clicked");
    });
    button->setCanceledCallback([counts, show] {
        ++counts->canceled;
        show("canceled");
    });
}

Node* buttons() {
    loadUiSheet();
    Node* page = pageNode();
    std::vector<ItemButton*> all;
    // A button that could not be made is skipped here, so the calls below need no test of their
    // own and the lock button does not meet a null.
    auto place = [&](ItemButton* button, const std::string& name, float y) {
        if (!button) return;
        // The display node is what goes into the scene; callbacks and locking go through the
        // button itself.
        Node* node = button->getDisplayNode();
        node->setPosition(kWidth / 2, y);
        node->setName(name);
        page->addChild(node);
        report(button, page, name, kWidth / 2,
               y - node->getContentSize().height * node->getScaleY() / 2 - 22);
        all.push_back(button);
    };

    SpriteFrame* starNormal = frameOr("ui/planet/star/btn_bg_0.png", 48, 48, Color4B(90, 160, 255, 255));
    SpriteFrame* starPressed = frameOr("ui/planet/star/btn_bg_1.png", 48, 48, Color4B(40, 90, 200, 255));
    if (ItemButtonFrame* frameButton = ItemButtonFrame::create(starNormal, starPressed, nullptr)) {
        // Scaled before place, which reads the height and scale to find room for the line.
        frameButton->setScale(2.0f);
        place(frameButton, "frame", kTop - 60);
    }
    place(ItemButtonLabel::create(label_style::kBtnText, text(text_id::kPageChestOpen)), "label", kTop - 220);
    // This form takes a frame name, hence frameNameOr; the close button below passes the frame
    // itself.
    place(ItemButtonLight::create(frameNameOr("button/back/0.png", 136, 124, Color4B(255, 170, 60, 255)),
                                  label_style::kBtnText, text_id::kBuy),
          "light", kTop - 380);
    SpriteFrame* green = frameOr("ui/gird/2.png", 60, 60, Color4B(80, 200, 110, 255));
    place(ItemButtonLightScale::create(green, Size(238, 90), label_style::kBtnText,
                                       text_id::kPageOfflineIncomeReceive),
          "light-scale", kTop - 570);
    SpriteFrame* orange = frameOr("ui/gird/5.png", 66, 66, Color4B(255, 140, 50, 255));
    place(
        ItemButtonLightScale::create(orange, Size(490, 120), label_style::kBtnText, text_id::kPageShopFreeAD),
        "wide light-scale", kTop - 740);
    if (ItemButtonLight* close =
            ItemButtonLight::create(frameOr("button/close/0.png", 64, 64, Color4B(230, 80, 90, 255)))) {
        place(close, "close", kTop - 890);
    }

    if (ItemButtonLabel* lock =
            ItemButtonLabel::create(captionStyle(24, Color4B(255, 230, 120, 255)), "lock all")) {
        lock->setPosition(kWidth / 2, kBottom + 40);
        lock->setName("lock all");
        // The list is copied at this point, so a button placed after this line would not be
        // locked. The lock button is not in the list and therefore can still be pressed to unlock
        // the others.
        lock->setReleasedCallback([lock, all] {
            // The first button decides for all, so buttons in mixed states end up alike. With an
            // empty list this is false and the caption stays "lock all".
            const bool locking = !all.empty() && !all.front()->isLocked();
            for (ItemButton* button : all)
                locking ? button->lockButton() : button->unlockButton();
            lock->setString(locking ? "unlock all" : "lock all");
        });
        page->addChild(lock);
    }
    return page;
}

// --- Scroll switcher ------------------------------------------------------------------------------------

Node* switcher() {
    loadUiSheet();
    Node* page = pageNode();
    const int count = 7;
    // The back picture is drawn over the pages (a window frame); the mask is the panel behind them.
    ItemScrollSwitcher* s =
        ItemScrollSwitcher::create(Size(640, 420), Vec2(0, 0), 300, 1.3f, nullptr, 12,
                                   frameOr("ui/gird/0.png", 60, 60, Color4B(40, 60, 120, 255)));
    // Without a switcher there is nothing to select or step through, so the page stays empty.
    if (!s) return page;
    s->setPosition(kWidth / 2, 760);
    s->setName("switcher");
    page->addChild(s);
    SmartLabel* status = caption(page, "drag the row", kWidth / 2, 500, 22, kCaption, Vec2(0.5f, 0.5f));
    // Indices start at 0 and are shown from 1. The status label may be null, so the callback tests
    // it.
    s->setOnUnitSelected([status](int index) {
        if (status) status->setString("page " + std::to_string(index + 1) + " in the centre");
    });
    SpriteFrame* card = frameOr("gallery/card", 200, 260, Color4B(120, 150, 255, 255));
    // Makes one unit without knowing which page it will show. The number is filled in only by the
    // reset callback, so whatever depends on the index belongs there and not here.
    s->insertUnits(count, [card] {
        ItemScrollUnit* unit = ItemScrollUnit::create();
        if (ShiningSprite* back = ShiningSprite::create(card)) unit->addChild(back);
        SmartLabel* number = SmartLabel::create(label_style::kPageGoldBigTxt, text_id::kDefault);
        if (number) {
            number->setScale(2.0f);
            unit->addChild(number);
        }
        // Recycled nodes show their new page through the reset callback.
        unit->setOnUnitReset([number](int index) {
            if (number) number->viewNumber(index + 1);
        });
        return unit;
    });
    // The index is passed on without a range check: on the first page "previous" asks for -1, on
    // the last "next" asks for 7, and selectUnit decides what becomes of it.
    auto step = [s](int by) { s->selectUnit(s->getSelectedIndex() + by); };
    if (ItemButtonLabel* back = ItemButtonLabel::create(captionStyle(28), "<  previous")) {
        back->setPosition(170, 400);
        back->setReleasedCallback([step] { step(-1); });
        page->addChild(back);
    }
    if (ItemButtonLabel* next = ItemButtonLabel::create(captionStyle(28), "next  >")) {
        next->setPosition(550, 400);
        next->setReleasedCallback([step] { step(1); });
        page->addChild(next);
    }
    return page;
}

// --- Number formatting ----------------------------------------------------------------------------------

Node* numbers() {
    Node* page = pageNode();
    // The values lie on both sides of 1000 and of 1000000, with two beyond 32 bits, a negative one
    // and two with units.
    struct Case {
        int64_t value;
        const char* unit;
    } cases[] = {{0, ""},      {7, ""},      {999, ""},     {1000, ""},         {1050, ""},
                 {12345, ""},  {999999, ""}, {1000000, ""}, {2500000000LL, ""}, {7654321098765LL, ""},
                 {-5000, "x"}, {512, " pts"}};
    caption(page, "value", 60, kTop - 30, 18, kDim);
    caption(page, "shown", 440, kTop - 30, 18, kDim);
    // Twelve rows of 78 end at 1060 - 11 * 78 = 202, above kBottom. Two more would go below it.
    float y = kTop - 100;
    for (const Case& c : cases) {
        // A new formatter for each case, so that no value or unit carries over from the row
        // before.
        NumberFormat format;
        format.inputValue(c.value, c.unit);
        std::string raw = std::to_string(c.value);
        // Tests the first character, so an empty unit adds nothing to the left column.
        if (*c.unit) raw += std::string("  (unit \"") + c.unit + "\")";
        caption(page, raw, 60, y, 20);
        if (SmartLabel* shown = SmartLabel::create(label_style::kPageItemNum_0, text_id::kDefault)) {
            shown->setString(format.getFullText());
            shown->setAnchorPoint(Vec2(0.0f, 0.5f));
            shown->setPosition(440, y);
            page->addChild(shown);
        }
        y -= 78;
    }
    return page;
}

// --- Sounds ---------------------------------------------------------------------------------------------

// The host has installed its audio players (every host does before the first scene).
Node* sounds() {
    Node* page = pageNode();
    SmartLabel* status = caption(page, "tap a name to play it", kWidth / 2, kBottom + 30, 20,
                                 Color4B(255, 230, 120, 255), Vec2(0.5f, 0.5f));
    // Also writes to the log, so a scripted run can follow what was tapped.
    auto setStatus = [status](const std::string& line) {
        if (status) status->setString(line);
        log("gallery: %s", line.c_str());
    };

    const std::vector<std::string> effects = soundNames("Audio/Effect/");
    const std::vector<std::string> music = soundNames("Audio/Music/");
    caption(page, "effects (" + std::to_string(effects.size()) + ")", 24, kTop - 10, 22, kDim);
    const int rows = 17;
    // Rounds up, so a partly filled column counts: 40 effects give (40 + 16) / 17 = 3 columns.
    // With none, the result is still 1.
    const int columns = std::max(1, int((effects.size() + rows - 1) / rows));
    // At least two columns' worth of division, so a single column is not wider than 360.
    const float columnWidth = kWidth / float(std::max(columns, 2));
    for (size_t i = 0; i < effects.size(); ++i) {
        const std::string& name = effects[i];
        ItemButtonLabel* button = ItemButtonLabel::create(captionStyle(19), name);
        if (!button) continue;
        // Fills downwards first: effect 20 goes to column 1, row 3.
        const size_t column = i / rows;
        const size_t row = i % rows;
        button->setAnchorPoint(Vec2(0.0f, 0.5f));
        button->setPosition(24 + columnWidth * float(column), kTop - 55 - 38 * float(row));
        button->setName("effect " + name);
        // The name is copied, since the callback runs long after the loop variable is gone.
        button->setReleasedCallback([name, setStatus] {
            if (AudioEffect* effect = AudioEffect::getEffectByName(name)) effect->playEffect();
            setStatus("effect " + name);
        });
        page->addChild(button);
    }
    if (effects.empty()) caption(page, "none in Audio/Effect/ yet", 24, kTop - 55, 19, kDim);

    // Room for all 17 rows is kept however few effects there are, so the music heading is always
    // at 419 and the first track at 374.
    float y = kTop - 55 - 38 * float(rows) - 40;
    caption(page, "music (" + std::to_string(music.size()) + ")  tap again to stop", 24, y, 22, kDim);
    y -= 45;
    // The track this page started, so that a second tap on it stops it.
    auto current = std::make_shared<std::string>();
    for (const std::string& name : music) {
        ItemButtonLabel* button = ItemButtonLabel::create(captionStyle(19), name);
        if (!button) continue;
        button->setAnchorPoint(Vec2(0.0f, 0.5f));
        button->setPosition(24, y);
        button->setName("music " + name);
        button->setReleasedCallback([name, setStatus, current] {
            AudioMusic* playing = AudioMusic::getInstance();
            // The remembered name is empty when the page opens, so a first tap starts the track
            // even if other music is already playing.
            if (playing && *current == name) {
                playing->stopMusic();
                AudioMusic::destroyInstance();
                // Without this the next tap on the same name could be taken for another stop if a
                // music instance exists again by then.
                current->clear();
                setStatus("music stopped");
                return;
            }
            // Goes through rebuildInstance because the instance is tied to one track; tapping
            // another name therefore switches over directly.
            AudioMusic::rebuildInstance(name)->playMusic(true);
            *current = name;
            setStatus("music " + name + " (looping)");
        });
        page->addChild(button);
        y -= 38;
    }
    // y has not moved in this case, so the note stands where the first track would have been.
    if (music.empty()) caption(page, "none in Audio/Music/ yet", 24, y, 19, kDim);
    return page;
}

}  // namespace

// Collects names without extension from the resource root and the data root. The set sorts them
// and drops repeats, so "boom.wav" and "boom.mp3", or the same file under both roots, give one
// "boom".
std::vector<std::string> soundNames(const std::string& folder) {
    auto* files = FileUtils::getInstance();
    std::set<std::string> names;
    static const std::set<std::string> kExtensions = {".mp3", ".m4a", ".wav", ".ogg"};
    for (const std::string& root :
         {files->getResourceRoot(), GameIOTools::getInstance()->getDataRootPath()}) {
        // An empty root would make the folder an absolute path after the slash is added, and
        // back() needs at least one character.
        if (root.empty()) continue;
        std::string base = root;
        if (base.back() != '/') base += '/';
        for (const std::string& entry : files->listDirectory(base + folder)) {
            const size_t dot = entry.rfind('.');
            // Leaves out directories, which are listed with a final slash, and files of other
            // types. The test for a missing dot has to come before substr, which throws when given
            // npos. The extension must match in lower case, so "A.WAV" is skipped.
            if (entry.back() == '/' || dot == std::string::npos || !kExtensions.count(entry.substr(dot)))
                continue;
            // Cut at the last dot: "a.b.ogg" becomes "a.b".
            names.insert(entry.substr(0, dot));
        }
    }
    return {names.begin(), names.end()};
}

// The order here is the order of the returned list. Each call of a stored function builds a new
// page node, so a page's counters and labels start afresh.
std::vector<UiPage> uiPages() {
    std::vector<UiPage> pages;
    const size_t styles = label_style::all().size();
    // Rounds up: 23 styles need (23 + 9) / 10 = 3 pages, the last with 3 rows. Without styles
    // there are no style pages.
    const size_t stylePages = (styles + kStylesPerPage - 1) / kStylesPerPage;
    for (size_t i = 0; i < stylePages; ++i)
        pages.push_back({"label styles",
                         "Label styles " + std::to_string(i + 1) + "/" + std::to_string(stylePages),
                         [i] { return styleRows(i * kStylesPerPage); }});
    pages.push_back({"label looks", "Label looks: light, grey, pulse, counting", labelLooks});
    pages.push_back({"buttons (press them)", "Buttons (press them)", buttons});
    pages.push_back({"scroll switcher", "Scroll switcher", switcher});
    pages.push_back({"number formatting", "Number formatting", numbers});
    pages.push_back({"sounds and music (tap to play)", "Sounds and music (tap to play)", sounds});
    return pages;
}

}  // namespace orvane::gallery

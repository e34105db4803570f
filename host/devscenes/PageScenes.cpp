// `pages`: a list of every popup page on a plain night sky; tapping a name opens that page as the
// screens that own it do, with the player's saved state. `pages:NAME` (pages:chest, pages:wheel, ...)
// opens one page by itself a second after the start, for screenshots and scripted input. The sky is
// plain so that a page's picture depends on nothing but the page and the player's state.
#include <functional>
#include <string>
#include <vector>

#include "Pages/AutoRescuePage.h"
#include "Pages/ChestPage.h"
#include "Pages/CoinPage.h"
#include "Pages/CommentPage.h"
#include "Pages/DailyRewardPage.h"
#include "Pages/DoubleOutputPage.h"
#include "Pages/IncreaseSeatPage.h"
#include "Pages/OfflineIncomePage.h"
#include "Pages/OptionPage.h"
#include "Pages/RescuePage.h"
#include "Pages/RocketManagePage.h"
#include "Pages/SatelliteManagePage.h"
#include "Pages/ShopPage.h"
#include "Pages/TurntablePage.h"
#include "Storage/GameIOTools.h"
#include "UI/ItemButtonLabel.h"
#include "devscenes/DevScenes.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

namespace orvane {

namespace {

struct PageEntry {
    const char* name;
    std::function<PageBase*()> create;
};

const std::vector<PageEntry>& pageEntries() {
    static const std::vector<PageEntry> entries = {
        {"chest", [] { return ChestPage::create(); }},
        {"wheel", [] { return TurntablePage::create(); }},
        {"daily", [] { return DailyRewardPage::create(); }},
        {"offline", [] { return OfflineIncomePage::create(); }},
        {"double", [] { return DoubleOutputPage::create(); }},
        {"autorescue", [] { return AutoRescuePage::create(); }},
        {"seats", [] { return IncreaseSeatPage::create(); }},
        {"rescue", [] { return RescuePage::create(); }},
        {"rockets", [] { return RocketManagePage::create(); }},
        {"satellites", [] { return SatelliteManagePage::create(); }},
        {"shop", [] { return ShopPage::create(); }},
        {"coins", [] { return CoinPage::create(); }},
        {"options", [] { return OptionPage::create(); }},
        {"comment", [] { return CommentPage::create(); }},
    };
    return entries;
}

constexpr float kOpenAfterSeconds = 1.0f;

constexpr const char* kSheets[] = {"TexturePacker/GameRes-0", "TexturePacker/GameRes-1",
                                   "TexturePacker/GameRes-2", "TexturePacker/GameUI"};

// The pages' sheets, the player's sound switches and a plain sky.
e2d::Scene* pageStage() {
    for (const char* sheet : kSheets)
        GameIOTools::getInstance()->loadFrameRes(sheet);
    OptionPage::applySwitches();
    e2d::Scene* scene = e2d::Scene::create();
    const e2d::Size visible = e2d::Director::getInstance()->getVisibleSize();
    scene->addChild(e2d::LayerColor::create(e2d::Color4B(14, 18, 46, 255), visible.width, visible.height),
                    -1);
    return scene;
}

e2d::Scene* pageOpening(const std::function<PageBase*()>& create) {
    e2d::Scene* scene = pageStage();
    if (!scene) return nullptr;
    scene->scheduleOnce([create](float) { PageBase::show(create()); }, kOpenAfterSeconds, "PageScenes::open");
    return scene;
}

e2d::Scene* createPageMenuScene() {
    e2d::Scene* scene = pageStage();
    if (!scene) return nullptr;
    const e2d::Size visible = e2d::Director::getInstance()->getVisibleSize();
    const auto& entries = pageEntries();
    for (size_t i = 0; i < entries.size(); ++i) {
        ItemButtonLabel* item = ItemButtonLabel::create("Page_title", entries[i].name);
        if (!item) continue;
        item->setPosition(visible.width / 2, visible.height - 140.0f - 72.0f * float(i));
        auto create = entries[i].create;
        item->setReleasedCallback([create] { PageBase::show(create()); });
        scene->addChild(item, 0);
    }
    return scene;
}

}  // namespace

std::string pageSceneNames() {
    std::string names;
    for (const PageEntry& entry : pageEntries())
        names += (names.empty() ? "" : ", ") + std::string(entry.name);
    return names;
}

e2d::Scene* createPagesScene(const std::string& argument, std::string& error) {
    if (argument.empty()) return createPageMenuScene();
    for (const PageEntry& entry : pageEntries())
        if (argument == entry.name) return pageOpening(entry.create);
    error = "no page named \"" + argument + "\" (there are: " + pageSceneNames() + ")";
    return nullptr;
}

}  // namespace orvane

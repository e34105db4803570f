/*
 * Builds the scene that carries the game and switches its main screens. init() asks for the data
 * tables, pins the sheets, sets up the render view with its holders, and opens the launch layer or
 * the planet list depending on whether a planet is colonised. Each screen change picks its music,
 * empties the UI and layer holders and puts a new layer into the layer holder. Meanwhile a
 * scheduled tick drives the economy, and the back lights keep themselves going through a chain of
 * actions and asynchronous loads.
 */
#include "Frame/GamePlayScene.h"

#include <unordered_set>

#include "Ads/AdsGroupController.h"
#include "Data/ChestInfo.h"
#include "Data/DailyRewardInfo.h"
#include "Data/PlanetInfo.h"
#include "Data/SatelliteInfo.h"
#include "Data/TurntableInfo.h"
#include "Effects/EffectShake.h"
#include "Effects/RenderViewNode.h"
#include "Effects/RenderViewSprite.h"
#include "Flight/RocketFlyLayer.h"
#include "Flight/RocketObject.h"
#include "Pages/OptionPage.h"
#include "Planet/PeopleView.h"
#include "Planet/PlanetViewLayer.h"
#include "Platform/AudioMusic.h"
#include "State/PlanetManageData.h"
#include "Storage/GameIOTools.h"
#include "engine/action/Actions.h"
#include "engine/base/Random.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"

GamePlayScene* GamePlayScene::instance = nullptr;
// -1 matches none of the indexes 0 to 3, so the first draw is accepted whatever it is.
int GamePlayScene::_last_light_index = -1;

namespace {
const char* const kPerSecondLogic = "GamePlayScene::perSecondLogic";
const char* const kGameSheets[] = {"TexturePacker/GameRes-0", "TexturePacker/GameRes-1",
                                   "TexturePacker/GameRes-2", "TexturePacker/GameUI"};
// The landing flash is added at order 1: above a planet layer at 0, below a launch layer at 2.
constexpr int kLayerZLaunch = 2;
constexpr int kLayerZPlanet = 0;

// The sheet textures held for the whole process, one extra reference each however often the play
// scene starts. Never destroyed (a static destructor would run after the GL context is gone); being
// reachable from here is also what tells the leak checker that they stay on purpose.
std::unordered_set<e2d::Texture2D*>& pinnedSheetTextures() {
    static auto* pinned = new std::unordered_set<e2d::Texture2D*>();
    return *pinned;
}
}  // namespace

e2d::Scene* GamePlayScene::createScene() {
    e2d::Scene* scene = e2d::Scene::create();
    GamePlayScene* play = create();
    if (!scene || !play) return nullptr;
    scene->addChild(play);
    return scene;
}

GamePlayScene* GamePlayScene::create() {
    return e2d::createAutoreleased<GamePlayScene>();
}

GamePlayScene::GamePlayScene() {
    // Set before init() runs, so whatever init() builds can already reach the scene through it.
    instance = this;
}

GamePlayScene::~GamePlayScene() {
    // A scene that is gone must not be called back by the load it started.
    if (!_pendingLight.empty()) e2d::TextureCache::getInstance()->unbindImageAsync(_pendingLight);
    // A newer play scene may have taken the pointer over by now; clearing it without the test
    // would lose the live one.
    if (instance == this) instance = nullptr;
}

bool GamePlayScene::init() {
    if (!e2d::Node::init()) return false;

    // Newer ad tables, if the ad server has them, take effect at the next start.
    AdsGroupController::getInstance()->requireServerAdsOrder();

    // The tables load now rather than in the middle of a screen.
    ChestPool::getInstance();
    DailyRewardPool::getInstance();
    PlanetPool::getInstance();
    TurntablePool::getInstance();
    SatellitePool::getInstance();

    // The game's sheets stay for the process: one extra reference on each texture, never dropped.
    for (const char* sheet : kGameSheets)
        if (e2d::Texture2D* texture = GameIOTools::getInstance()->loadFrameRes(sheet))
            if (pinnedSheetTextures().insert(texture).second) texture->retain();

    RocketObject::ParticleCache::preload();
    PeopleView::FrameCache::preload();
    // The player's sound and music switches of the last run.
    OptionPage::applySwitches();

    auto* director = e2d::Director::getInstance();
    const e2d::Size visible = director->getVisibleSize();
    const e2d::Vec2 origin = director->getVisibleOrigin();
    const e2d::Vec2 centre(origin.x + visible.width / 2.0f, origin.y + visible.height / 2.0f);

    // The node comes first because the sprite is created from it to show what it draws. Failing
    // either one fails the whole scene.
    _renderViewNode = RenderViewNode::create(visible, e2d::PixelFormat::RGB888);
    if (!_renderViewNode) return false;
    addChild(_renderViewNode, 0);
    _renderViewSprite = RenderViewSprite::create(_renderViewNode);
    if (!_renderViewSprite) return false;
    _renderViewSprite->setPosition(centre);
    addChild(_renderViewSprite, 1);

    _backgroundNode = e2d::Node::create();
    _backgroundNode->setPosition(centre);
    // Makes 568 units of background height fill the visible height: with 1280 visible the scale is
    // about 2.25. Lights and stars are placed in these units.
    _backgroundNode->setScale(visible.height / 568.0f);
    _renderViewNode->addChild(_backgroundNode, 0);
    _layerHolder = e2d::Node::create();
    _renderViewNode->addChild(_layerHolder, 10);
    _uiHolder = e2d::Node::create();
    addChild(_uiHolder, 20);
    _topHolder = e2d::Node::create();
    addChild(_topHolder, 30);

    // The first light is loaded on the spot so that the picture has one from the start; later ones
    // load asynchronously. The background node must exist by now, since viewBackLight() adds to
    // it.
    viewBackLight(e2d::TextureCache::getInstance()->addImage(getNewLightTexturePath()));
    buildStarLayers();

    schedule([this](float dt) { perSecondLogic(dt); }, 1.0f, kPerSecondLogic);
    // The timer's first tick is a second away, so the time logic runs once here, before the first
    // screen is chosen and built.
    perSecondLogic(0.0f);

    if (PlanetManageData::getInstance()->getColonizePlanets() == 0)
        viewLayerRocketLaunch();
    else
        viewPlanetScroller();

    // Starts the scene under full black, above all the holders, and uncovers it after 0.1 s over
    // 0.8 s; the cover then removes itself. This carries on from the start-up screen's fade to
    // black.
    e2d::LayerColor* cover = e2d::LayerColor::create(e2d::Color4B(0, 0, 0, 255));
    addChild(cover, 999);
    cover->runAction(e2d::Sequence::create(e2d::DelayTime::create(0.1f), e2d::FadeTo::create(0.8f, 0),
                                           e2d::RemoveSelf::create()));
    return true;
}

// Fills the background with two grids of stars that turn at different speeds. A layer that cannot
// be made is skipped and its entry in _starLayers stays null, so users of getStarLayer() must
// expect null.
void GamePlayScene::buildStarLayers() {
    const float visibleHeight = e2d::Director::getInstance()->getVisibleSize().height;
    for (int k = 0; k < 2; ++k) {
        const std::string frameName = "scene/star/" + std::to_string(k) + ".png";
        e2d::SpriteFrame* frame = e2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
        // The stars share the interface sheet's texture; without it there is no star field.
        if (!frame) continue;
        // A batch node draws sprites of one texture, so it is made from the texture of the frame
        // that its stars share.
        e2d::SpriteBatchNode* layer = e2d::SpriteBatchNode::createWithTexture(frame->getTexture(), 29);
        if (!layer) continue;
        // Multiplied by the background's scale, visibleHeight / 568, this gives 640 / 568, about
        // 1.13, whatever the screen height. Changing one of the two scales alone would make the
        // star size depend on the device.
        layer->setScale(640.0f / visibleHeight);
        // 284 is half of the 568 units, so the layer's position lies on the lower edge of the
        // visible area.
        layer->setPositionY(-284.0f);
        _backgroundNode->addChild(layer, 1);
        for (int i = 0; i < 16; ++i) {
            for (int j = 0; j < 16; ++j) {
                e2d::Sprite* star = e2d::Sprite::createWithSpriteFrame(frame);
                if (!star) continue;
                // Centres the 16 x 16 grid on the layer's origin: index 0 lands at -1125 and index
                // 15 at 1125.
                star->setPosition((float(i) - 7.5f) * 150.0f, (float(j) - 7.5f) * 150.0f);
                // Random flips keep the repeated picture from showing as a pattern.
                star->setFlippedX(e2d::Random::range(0, 1) == 1);
                star->setFlippedY(e2d::Random::range(0, 1) == 1);
                layer->addChild(star);
            }
        }
        // 4 degrees in 10 s is a full turn in 900 s; the second layer's 8 degrees make it 450 s.
        layer->runAction(e2d::RepeatForever::create(e2d::RotateBy::create(10.0f, k == 0 ? 4.0f : 8.0f)));
        _starLayers[k] = layer;
    }
}

void GamePlayScene::perSecondLogic(float) {
    PlanetManageData::getInstance()->updateTimeLogic();
}

void GamePlayScene::playMusic(const char* name) {
    if (AudioMusic* music = AudioMusic::rebuildInstance(name)) music->playMusic(true);
}

// Empties the holders but keeps them, as they are made once in init() and each screen reuses them.
// The top holder is left alone, so what it shows outlasts a change of screen.
void GamePlayScene::clearHolders() {
    _uiHolder->removeAllChildren();
    _layerHolder->removeAllChildren();
}

void GamePlayScene::viewLayerRocketLaunch() {
    playMusic("rocket_ready");
    clearHolders();
    if (RocketFlyLayer* layer = RocketFlyLayer::create()) _layerHolder->addChild(layer, kLayerZLaunch);
}

void GamePlayScene::viewAgainRocketLaunch() {
    playMusic("rocket_ready");
    clearHolders();
    // The delay runs on the holder itself because its children have just been removed. The new
    // layer is created when the 0.2 s are over, not before.
    _layerHolder->runAction(e2d::Sequence::create(e2d::DelayTime::create(0.2f), e2d::CallFunc::create([this] {
                                                      if (RocketFlyLayer* layer = RocketFlyLayer::create())
                                                          _layerHolder->addChild(layer, kLayerZLaunch);
                                                  })));
}

void GamePlayScene::viewLayerRocketLand() {
    if (AudioMusic* playing = AudioMusic::getInstance()) playing->resumeMusic();
    playMusic("colonial_completion");
    clearHolders();
    if (PlanetViewLayer* layer = PlanetViewLayer::create(PlanetViewLayer::kOpenLand))
        _layerHolder->addChild(layer, kLayerZPlanet);
    _renderViewSprite->setEffect(EffectLandShake::create());
    e2d::LayerColor* flash = e2d::LayerColor::create(e2d::Color4B(255, 255, 255, 127));
    // Additive blending makes the half-strength white brighten the planet picture instead of
    // painting over it.
    flash->setBlendFunc(e2d::BlendFunc::ADDITIVE);
    _layerHolder->addChild(flash, 1);
    flash->runAction(e2d::Sequence::create(e2d::FadeTo::create(0.6f, 0), e2d::RemoveSelf::create()));
}

void GamePlayScene::viewPlanetScroller() {
    playMusic("plant_list_1");
    clearHolders();
    if (PlanetViewLayer* layer = PlanetViewLayer::create(PlanetViewLayer::kOpenScroller))
        _layerHolder->addChild(layer, kLayerZPlanet);
}

void GamePlayScene::switchNewUI(e2d::Node* node) {
    // The old content goes first, so a null node simply leaves the holder empty.
    _uiHolder->removeAllChildren();
    if (node) _uiHolder->addChild(node);
}

std::string GamePlayScene::getNewLightTexturePath() {
    int index = e2d::Random::range(0, 3);
    // Draws again until the index differs from the last one: after 2, the result is 0, 1 or 3. The
    // range must keep at least two values or the loop would not end.
    while (index == _last_light_index)
        index = e2d::Random::range(0, 3);
    _last_light_index = index;
    return "Texture/scene/light/" + std::to_string(index) + ".pvr.ccz";
}

// One link of the light chain. The new light fades in over the current one; when that is done the
// old light and its texture are dropped, the next path is drawn and its load calls this method
// again.
void GamePlayScene::viewBackLight(e2d::Texture2D* texture) {
    // The load that led here is finished, so the destructor has nothing to unbind until the next
    // request.
    _pendingLight.clear();
    // A failed load arrives as null; an empty sprite then takes the light's place and the chain
    // goes on.
    e2d::Sprite* light = texture ? e2d::Sprite::createWithTexture(texture) : e2d::Sprite::create();
    if (!light) return;
    _backgroundNode->addChild(light, 0);
    e2d::FiniteTimeAction* show = nullptr;
    // A later light starts invisible and fades in over 1 to 5 s, so a draw of 2500 takes 2.5 s.
    // The very first has nothing to fade over: it shows at once and just waits 1 to 3 s.
    if (_currentBackLight) {
        light->setOpacity(0);
        show = e2d::FadeTo::create(float(e2d::Random::range(1000, 5000)) / 1000.0f, 255);
    } else {
        show = e2d::DelayTime::create(float(e2d::Random::range(1000, 3000)) / 1000.0f);
    }
    light->runAction(e2d::Sequence::create(show, e2d::CallFunc::create([this, light] {
                                               if (_currentBackLight) {
                                                   // The texture is read before the sprite is removed,
                                                   // since the removal may free the sprite. Dropping it
                                                   // from the cache is what keeps old lights from
                                                   // piling up in memory.
                                                   e2d::Texture2D* old = _currentBackLight->getTexture();
                                                   _currentBackLight->removeFromParent();
                                                   if (old)
                                                       e2d::TextureCache::getInstance()->removeTexture(old);
                                               }
                                               _currentBackLight = light;
                                               // Noted before the request, so the name is in place
                                               // for the destructor as soon as a load is under way.
                                               // Just the light now shown is excluded, so the path
                                               // may be that of the texture removed above, which is
                                               // then loaded anew.
                                               _pendingLight = getNewLightTexturePath();
                                               e2d::TextureCache::getInstance()->addImageAsync(
                                                   _pendingLight,
                                                   [this](e2d::Texture2D* next) { viewBackLight(next); });
                                           })));
}

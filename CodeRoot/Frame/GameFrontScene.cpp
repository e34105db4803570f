/*
 * Shows the waiting picture for a short random time and then hands over to the play scene. init()
 * builds the screen and starts the bar, and the bar's end calls goStart(), which fades to black,
 * empties the scene, drops the unused sheets and replaces the scene.
 */
#include "Frame/GameFrontScene.h"

#include "Effects/ShiningSprite.h"
#include "Frame/GamePlayScene.h"
#include "Storage/GameIOTools.h"
#include "UI/ItemProgressBar.h"
#include "engine/action/Actions.h"
#include "engine/base/Random.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"

GameFrontScene* GameFrontScene::create() {
    return e2d::createAutoreleased<GameFrontScene>();
}

bool GameFrontScene::init() {
    if (!e2d::Scene::init()) return false;
    GameIOTools::getInstance()->loadFrameRes("TexturePacker/LaunchScreen");

    auto* director = e2d::Director::getInstance();
    const e2d::Size visible = director->getVisibleSize();
    const e2d::Vec2 origin = director->getVisibleOrigin();
    e2d::Node* container = e2d::Node::create();
    container->setPosition(origin.x + visible.width / 2.0f, origin.y + visible.height / 2.0f);
    addChild(container);

    if (ShiningSprite* back = ShiningSprite::create("launch/back.png")) container->addChild(back);
    _progressBar = ItemProgressBar::create("launch/progress_1.png", "launch/progress_0.png");
    if (!_progressBar) return false;
    _progressBar->setProgress(0.0f);
    _progressBar->setPosition(0.0f, -100.0f);
    container->addChild(_progressBar);

    if (ShiningSprite* wait = ShiningSprite::create("launch/please_wait.png")) {
        wait->setPosition(139.0f, 30.0f);
        _progressBar->addChild(wait);
        wait->runAction(e2d::RepeatForever::create(
            e2d::Sequence::create(e2d::FadeTo::create(0.5f, 128), e2d::FadeIn::create(0.5f))));
    }

    // The draw is in hundredths of a second: 137 gives 1.37 s.
    _fillSeconds = float(e2d::Random::range(40, 240)) * 0.01f;
    _progressBar->runProgressTo(_fillSeconds, 1.0f, [this] { goStart(); });
    return true;
}

void GameFrontScene::goStart() {
    // A second call would start another fade and replace the scene twice, so the flag stays set
    // once raised.
    if (_starting) return;
    _starting = true;
    e2d::LayerColor* black = e2d::LayerColor::create(e2d::Color4B(0, 0, 0, 0));
    addChild(black, 999);
    black->runAction(
        e2d::Sequence::create(e2d::FadeTo::create(0.8f, 255), e2d::CallFunc::create([this] {
                                  // The order matters: the sprites hold frames and the frames hold
                                  // textures, so each layer counts as unused only after the one
                                  // before it is gone.
                                  removeAllChildren();
                                  // The bar went with the children, and getProgressBar() must not
                                  // hand out a dead pointer.
                                  _progressBar = nullptr;
                                  // The start-up sheet goes with the screen; the play scene loads its own.
                                  e2d::SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
                                  e2d::TextureCache::getInstance()->removeUnusedTextures();
                                  // If the play scene cannot be built, this emptied scene stays
                                  // on.
                                  if (e2d::Scene* play = GamePlayScene::createScene())
                                      e2d::Director::getInstance()->replaceScene(play);
                              })));
}

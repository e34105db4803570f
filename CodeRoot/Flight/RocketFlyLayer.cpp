/*
 * Runs a rocket launch and flight as one scene node, driven by scheduler callbacks that are
 * started and stopped by name. init() builds the node tree, the physics world and the rocket,
 * slides the layer in and then opens the preparation panel; startLaunch() begins the shake and
 * smoke, and two seconds later launchDelay() fires the rocket. While the physics step moves the
 * bodies, the camera moves the container the opposite way, and the decorations and speed lines are
 * derived from the container's position. The world and particle system are published through two
 * shared caches, so they must exist before the rocket is built and outlive it on exit. Leaving
 * sets _leaving, which is not reset and blocks a second exit or a late launch.
 */
#include "Flight/RocketFlyLayer.h"

#include <cmath>
#include <set>

#include "Animate/ParticleConfig.h"
#include "Animate/ParticleConfigNode.h"
#include "Animate/SpineAnimation.h"
#include "Effects/EffectWaveIn.h"
#include "Flight/FlightEffects.h"
#include "Flight/FlyingData.h"
#include "Flight/GroundPeopleView.h"
#include "Flight/RocketFlyCache.h"
#include "Flight/RocketHead.h"
#include "Flight/RocketLaunchFly.h"
#include "Flight/RocketLaunchPrepare.h"
#include "Frame/GamePlayScene.h"
#include "Planet/PeopleView.h"
#include "Platform/AudioEffect.h"
#include "Platform/AudioMusic.h"
#include "Platform/SdkStatistics.h"
#include "State/PlanetManageData.h"
#include "engine/action/Actions.h"
#include "engine/base/Random.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ParallaxNode.h"

RocketFlyLayer* RocketFlyLayer::instance = nullptr;

namespace {
// Each repeating step is scheduled and stopped through its key, so the keys must stay distinct:
// sharing one would let stopping one step stop another.
const char* const kPhysicsStep = "RocketFlyLayer::physicsStep";
const char* const kCameraFollow = "RocketFlyLayer::cameraFollowLaunchStep";
const char* const kSpeedCheck = "RocketFlyLayer::speedViewCheckStep";
const char* const kLaunchDelay = "RocketFlyLayer::launchDelay";
const char* const kLaunchShake = "RocketFlyLayer::launchShakeStep";
const char* const kLaunchSmoke = "RocketFlyLayer::launchSmokeStep";
const char* const kSmokeStep = "RocketFlyLayer::smokeStep";
const char* const kPushScreen = "RocketFlyLayer::pushScreenBySpeedStep";

// These orders belong to three different parents. Scene root, speed lines and flash are children
// of the layer, container and parallax are children of the scene root, and the rest from smoke to
// sky are children of the container, so values compare only within one group.
constexpr int kZSceneRoot = 2;
constexpr int kZContainer = 10;
constexpr int kZParallax = 9;
constexpr int kZSpeed = 3;
constexpr int kZFlash = 3;
constexpr int kZSmoke = 38;
constexpr int kZLand = 35;
constexpr int kZGroundPeople = 36;
constexpr int kZBoarding = 36;
constexpr int kZBuildPuff = 34;
constexpr int kZScaffold = 33;
constexpr int kZStage = 32;
constexpr int kZTower = 31;
constexpr int kZSky = 0;
constexpr int kDecorations = 15;
constexpr float kLaunchDelaySeconds = 2.0f;

const e2d::Color3B kLampColours[] = {{255, 255, 0}, {255, 0, 255}, {0, 255, 255}, {0, 127, 255},
                                     {0, 255, 0},   {255, 0, 0},   {127, 255, 0}, {255, 127, 0},
                                     {255, 0, 127}, {127, 0, 255}};

e2d::SpriteFrame* frameNamed(const std::string& name) {
    return e2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
}

// Random::range() takes whole numbers with both ends included, so fractions are drawn as
// thousandths: 333 to 999 gives 0.333 to 0.999.
float randomThousandths(int lo, int hi) {
    return static_cast<float>(e2d::Random::range(lo, hi)) * 0.001f;
}

PlanetData* currentPlanet() {
    return PlanetManageData::getInstance()->getCurrentPlanet();
}

// The look of the planet the rocket stands on: its skin, or its own row.
PlanetInfo* planetLook(PlanetData* planet) {
    if (!planet) return nullptr;
    return planet->getSkinInfo() ? planet->getSkinInfo() : planet->getInfo();
}
}  // namespace

// --- Smoke and decorations -------------------------------------------------------------------------

RocketFlyLayer::SmokeSprite* RocketFlyLayer::SmokeSprite::create(e2d::SpriteFrame* frame) {
    return e2d::createAutoreleased<SmokeSprite>(frame);
}

bool RocketFlyLayer::SmokeSprite::init(e2d::SpriteFrame* frame) {
    if (!frame || !initWithSpriteFrame(frame)) return false;
    setFlippedX(e2d::Random::range(0, 1) == 1);
    // Opacity lost per second. Starting from 255, a plain puff lives about 2.0 s at 128 and 2.7 s
    // at 96.
    _fadeSpeed = static_cast<float>(e2d::Random::range(96, 128));
    // The sideways speed is drawn as a size and then given a sign, so it is at least 32 either way
    // and no puff hangs in the middle.
    float vx = static_cast<float>(e2d::Random::range(32, 96));
    if (e2d::Random::range(0, 1) == 1) vx = -vx;
    _velocity = e2d::Vec2(vx, static_cast<float>(e2d::Random::range(-16, 56)));
    _rotationSpeed = static_cast<float>(e2d::Random::range(-768, 768));
    setRotation(static_cast<float>(e2d::Random::range(0, 359)));
    setPosition(static_cast<float>(e2d::Random::range(-16, 16)),
                static_cast<float>(e2d::Random::range(-16, 16)));
    _scaleSpeed = randomThousandths(333, 999);
    setScale(randomThousandths(333, 999));
    if (e2d::Random::range(0, 2) == 0) {
        setColor(e2d::Color3B(255, static_cast<uint8_t>(e2d::Random::range(63, 127)), 0));
        _glow = true;
        // A picture with straight alpha cannot glow through the ordinary blend: it takes the additive one.
        if (getBlendFunc() != e2d::BlendFunc::ALPHA_PREMULTIPLIED) setBlendFunc(e2d::BlendFunc::ADDITIVE);
        // Glowing puffs fade at 160 to 213 a second and are gone after about 1.2 to 1.6 s, before
        // the plain ones.
        _fadeSpeed *= 1.66667f;
    }
    return true;
}

void RocketFlyLayer::SmokeSprite::draw(e2d::Renderer* renderer, const e2d::Mat4& transform, uint32_t flags) {
    e2d::Sprite::draw(renderer, transform, flags);
    // Plain puffs keep their alpha, and glowing ones with a straight-alpha picture were already
    // switched to ADDITIVE in init(), so only the premultiplied glow needs its corners changed.
    if (!_glow || getBlendFunc() != e2d::BlendFunc::ALPHA_PREMULTIPLIED) return;
    // The colour already carries the opacity; without alpha the picture adds to what lies below.
    _quad.bl.colors.a = _quad.br.colors.a = _quad.tl.colors.a = _quad.tr.colors.a = 0;
    _colorsDirty = true;
}

void RocketFlyLayer::SmokeSprite::update(float dt) {
    // The opacity is kept as a float because one frame takes only a little: at 60 frames a second
    // and speed 96 it is 1.6, whose fraction would be lost in the sprite's byte.
    _opacityValue -= dt * _fadeSpeed;
    // Tested before the cast below, since a negative float has no defined value as a uint8_t.
    // Removal may free the puff, so nothing may touch it afterwards.
    if (_opacityValue < 0.0f) {
        removeFromParent();
        return;
    }
    setOpacity(static_cast<uint8_t>(_opacityValue));
    setRotation(getRotation() + dt * _rotationSpeed);
    setPosition(getPosition() + _velocity * dt);
    setScale(getScale() + dt * _scaleSpeed);
}

RocketFlyLayer::PlanetDecorate* RocketFlyLayer::PlanetDecorate::create(e2d::SpriteFrame* frame) {
    return e2d::createAutoreleased<PlanetDecorate>(frame);
}

bool RocketFlyLayer::PlanetDecorate::init(e2d::SpriteFrame* frame) {
    if (!frame || !initWithSpriteFrame(frame)) return false;
    // Both speeds are radians per second. At 0.072 a full swing takes about 87 s, at 0.002 more
    // than 50 minutes, and separate speeds for x and y keep the path from being a plain line.
    _speed1 = randomThousandths(2, 72);
    _speed2 = randomThousandths(2, 72);
    _phase1 = randomThousandths(0, 9999999);
    _phase2 = randomThousandths(0, 9999999);
    // Places the decoration at once from its random phases; otherwise it could show at the
    // parent's origin until its first scheduled update.
    update(0.0f);
    scheduleUpdate();
    return true;
}

void RocketFlyLayer::PlanetDecorate::update(float dt) {
    _phase1 += dt * _speed1;
    _phase2 += dt * _speed2;
    // The path stays within 480 either side of the middle and between -440 and 680 in height.
    setPosition(std::sin(_phase1) * 480.0f, 120.0f + std::sin(_phase2) * 560.0f);
}

// --- The layer ---------------------------------------------------------------------------------------

RocketFlyLayer* RocketFlyLayer::create() {
    return e2d::createAutoreleased<RocketFlyLayer>();
}

RocketFlyLayer::RocketFlyLayer() {
    // Set in the constructor, so the layer can already be found through instance while init()
    // runs.
    instance = this;
}

RocketFlyLayer::~RocketFlyLayer() {
    // onExit() normally destroys the particle system and clears the pointer; this covers a layer
    // that never got that far. It must happen here because the world, a member, is destroyed after
    // this body.
    if (_particleSystem) destroyParticleSystem(_particleSystem);
    // If a newer layer has been constructed meanwhile, instance already points to it and must be
    // left alone.
    if (instance == this) instance = nullptr;
}

e2d::Vec2 RocketFlyLayer::towerPosition(int64_t stages) {
    // Eight stages put the tower at 468 and each stage fewer lowers it by 46: five give 330, three
    // give 238, and one or two are placed like three.
    const int64_t k = std::clamp<int64_t>(stages, 3, 8);
    return e2d::Vec2(-94.0f, 468.0f - static_cast<float>(8 - k) * 46.0f);
}

int64_t RocketFlyLayer::upgradeStages() const {
    PlanetData* planet = currentPlanet();
    // Without a planet or an upgrade row the rocket counts as having one stage.
    return planet && planet->getUpgradeInfo() ? planet->getUpgradeInfo()->bodys : 1;
}

bool RocketFlyLayer::init() {
    if (!e2d::Node::init()) return false;
    _flightSound = AudioEffect::getEffectByName("rocket_fly_ing");
    PlanetManageData* economy = PlanetManageData::getInstance();
    economy->closeFirstLaunch();
    economy->refreahLastLaunch();
    if (PlanetData* planet = currentPlanet()) planet->resetAdsSeats();

    const e2d::Size visible = e2d::Director::getInstance()->getVisibleSize();
    const e2d::Vec2 origin = e2d::Director::getInstance()->getVisibleOrigin();
    _sceneRoot = e2d::Node::create();
    _sceneRoot->setPosition(origin.x + visible.width / 2.0f, origin.y + visible.height / 2.0f);
    addChild(_sceneRoot, kZSceneRoot);
    // The scene root sits at the centre of the view, so a container position of -p shows point p
    // in the centre. Starting at minus half the height puts the world's y = 0 on the bottom edge.
    _container = e2d::Node::create();
    _container->setPositionY(-visible.height / 2.0f);
    _sceneRoot->addChild(_container, kZContainer);
    _parallax = e2d::ParallaxNode::create();
    _sceneRoot->addChild(_parallax, kZParallax);
    _decorationLayer = e2d::Node::create();
    _parallax->addChild(_decorationLayer, 0, e2d::Vec2(1.0f, 1.0f),
                        e2d::Vec2(0.0f, -visible.height * 0.16667f));
    _smokeNode = e2d::Node::create();
    _smokeNode->setPositionY(160.0f);
    _container->addChild(_smokeNode, kZSmoke);
    _smokeFrame = frameNamed("effect/smoke/0.png");

    std::set<int> picked;
    const size_t decorations = static_cast<size_t>(e2d::Random::range(1, 5));
    // The set drops repeats, so the loop draws until it has that many different pictures. The
    // count must not exceed kDecorations, or the loop would never end.
    while (picked.size() < decorations)
        picked.insert(e2d::Random::range(0, kDecorations - 1));
    for (int v : picked)
        if (PlanetDecorate* decoration =
                PlanetDecorate::create(frameNamed("scene/decorate/" + std::to_string(v) + ".png")))
            _decorationLayer->addChild(decoration);

    for (int i = 0; i < kSpeedFrames; ++i)
        _speedFrames[static_cast<size_t>(i)] = frameNamed("scene/speed/" + std::to_string(i) + ".png");
    _speedSprite =
        _speedFrames[0] ? e2d::Sprite::createWithSpriteFrame(_speedFrames[0].get()) : e2d::Sprite::create();
    _speedSprite->setScale(2.0f, visible.height / 50.0f);
    _speedSprite->setPosition(origin.x + visible.width / 2.0f, origin.y + visible.height / 2.0f);
    _speedSprite->setOpacity(0);
    addChild(_speedSprite, kZSpeed);

    // The world comes first because it fills the caches in which the rocket's parts look for their
    // world and container.
    buildWorld();
    rebuildRocket();
    schedulePhysics();
    schedule([this](float dt) { cameraFollowLaunchStep(dt); }, kCameraFollow);
    schedule([this](float dt) { speedViewCheckStep(dt); }, kSpeedCheck);
    buildLaunchSite();

    // The layer starts 960 below its place and rises in 0.8 s. The panel opens at the end of the
    // same sequence, so leave(), which stops the layer's actions, also cancels a panel that has
    // not opened yet.
    setPositionY(-960.0f);
    runAction(e2d::Sequence::create(e2d::DelayTime::create(0.05f),
                                    e2d::EaseSineOut::create(e2d::MoveTo::create(0.8f, e2d::Vec2(0, 0))),
                                    e2d::CallFunc::create([] {
                                        RocketLaunchPrepare* panel = RocketLaunchPrepare::create();
                                        if (panel && GamePlayScene::instance)
                                            GamePlayScene::instance->switchNewUI(panel);
                                    })));
    _parallax->setPositionY(-720.0f);
    _parallax->runAction(e2d::EaseSineOut::create(e2d::MoveTo::create(0.8f, e2d::Vec2(0, 0))));
    return true;
}

void RocketFlyLayer::buildWorld() {
    // The world has no gravity of its own, so bodies do not fall unless a force is applied to
    // them.
    _world = std::make_unique<b2World>(b2Vec2(0.0f, 0.0f));
    _world->SetAllowSleeping(true);
    b2ParticleSystemDef def;
    def.radius = 0.046875f;
    def.dampingStrength = 0.8f;
    def.pressureStrength = 0.05f;
    def.elasticStrength = 0.25f;
    def.springStrength = 0.25f;
    def.viscousStrength = 0.25f;
    def.surfaceTensionPressureStrength = 0.2f;
    def.surfaceTensionNormalStrength = 0.2f;
    def.repulsiveStrength = 1.0f;
    def.powderStrength = 0.5f;
    def.ejectionStrength = 0.5f;
    def.staticPressureStrength = 0.2f;
    def.staticPressureRelaxation = 0.2f;
    def.staticPressureIterations = 8;
    def.colorMixingStrength = 0.5f;
    // Dropping the oldest particles matters only once maxCount is reached, and a maxCount of zero
    // sets no limit.
    def.destroyByAge = true;
    def.lifetimeGranularity = 1.0f / 60.0f;
    def.maxCount = 0;
    def.density = 1.0f;
    def.gravityScale = 1.0f;
    _particleSystem = createParticleSystem(_world.get(), def);
    // These two calls replace the density of 1 and the gravity scale of 1 given in the definition,
    // so the particles are very light and do not fall.
    _particleSystem->setDensity(0.001f);
    _particleSystem->setGravityScale(0.0f);
    RocketObject::_particle_cache.particleSystem = _particleSystem;
    RocketFlyCache& cache = RocketFlyCache::get();
    cache.world = _world.get();
    cache.container = _container;
    cache.layer = this;
}

void RocketFlyLayer::buildLaunchSite() {
    PlanetData* planet = currentPlanet();
    PlanetInfo* look = planetLook(planet);
    if (look) {
        if (e2d::Texture2D* land = e2d::TextureCache::getInstance()->addImage(look->getIconLand())) {
            _land = e2d::Sprite::createWithTexture(land);
            _land->setAnchorPoint(e2d::Vec2(0.5f, 0.0f));
            _container->addChild(_land, kZLand);
        }
    }
    // A missing picture is replaced by an empty sprite, so _stage and _tower are not null and the
    // code below can position and hide them unchecked.
    _stage = e2d::Sprite::createWithSpriteFrameName("launch/stage.png");
    if (!_stage) _stage = e2d::Sprite::create();
    _stage->setPosition(0.0f, 180.0f);
    _container->addChild(_stage, kZStage);
    _tower = e2d::Sprite::createWithSpriteFrameName("launch/tower.png");
    if (!_tower) _tower = e2d::Sprite::create();
    _tower->setPosition(towerPosition(upgradeStages()));
    _container->addChild(_tower, kZTower);
    if (e2d::Sprite* lamp = e2d::Sprite::createWithSpriteFrameName("launch/light.png")) {
        lamp->setPosition(12.0f, 490.0f);
        lamp->setBlendFunc(e2d::BlendFunc::ADDITIVE);
        lamp->setOpacity(0);
        _tower->addChild(lamp);
        // One blink takes 0.8 s: 0.2 up, 0.2 held, 0.4 down. The colour changes at the start, when
        // the opacity is zero, so the switch is not seen. As a child of the tower the lamp moves
        // with it.
        lamp->runAction(e2d::RepeatForever::create(e2d::Sequence::create(
            e2d::CallFuncN::create([](e2d::Node* node) {
                node->setColor(
                    kLampColours[e2d::Random::range(0, static_cast<int>(std::size(kLampColours)) - 1)]);
            }),
            e2d::FadeTo::create(0.2f, 255), e2d::DelayTime::create(0.2f), e2d::FadeTo::create(0.4f, 0))));
    }
    if (e2d::Sprite* sky = e2d::Sprite::createWithSpriteFrameName("scene/sky.png")) {
        if (look) sky->setColor(look->colorSky);
        sky->setBlendFunc(e2d::BlendFunc::ADDITIVE);
        sky->setAnchorPoint(e2d::Vec2(0.5f, 0.0f));
        sky->setScaleX(96.0f);
        sky->setPosition(0.0f, 118.0f);
        sky->setOpacity(0);
        _container->addChild(sky, kZSky);
        sky->runAction(e2d::FadeTo::create(0.8f, 255));
    }
    // Before a rocket is bought there is nothing to launch, so the pad is hidden and 10 to 20
    // people stand on the ground instead.
    if (planet && !planet->rocketBought) {
        _stage->setVisible(false);
        _tower->setVisible(false);
        const int people = e2d::Random::range(10, 20);
        for (int i = 0; i < people; ++i) {
            const float angle = static_cast<float>(e2d::Random::range(-1200, 1200)) * 0.01f;
            if (GroundPeopleView* person = GroundPeopleView::create(angle))
                _container->addChild(person, kZGroundPeople);
        }
    }
}

void RocketFlyLayer::rebuildRocket() {
    // The old rocket is taken apart before the reference is given up, since the pointer may be
    // dead after release(). If no new rocket can be built, _rocketHead stays null, which is why
    // its users test it.
    if (_rocketHead) {
        _rocketHead->destroyRocket();
        _rocketHead->release();
        _rocketHead = nullptr;
    }
    PlanetData* planet = currentPlanet();
    if (!planet || !planet->rocketBought || !planet->getRocketInfo()) return;
    _rocketHead = RocketHead::create(planet->getRocketInfo(), static_cast<int>(upgradeStages()));
    // The layer holds a plain pointer, so it takes its own reference; the release() above or the
    // one in onExit() balances it.
    if (_rocketHead) _rocketHead->retain();
}

void RocketFlyLayer::rebuildRocketAnimation() {
    PlanetData* planet = currentPlanet();
    if (!planet || !planet->rocketBought) return;
    // Removing a scaffold that is still playing also drops its pending "top" event, so quick
    // upgrades lead to one rebuild, made with the newest stage count.
    if (_scaffold) {
        _scaffold->removeFromParent();
        _scaffold = nullptr;
    }
    _scaffold = SpineAnimation::create("launch/scaffold/scaffold");
    if (_scaffold) {
        _scaffold->setPositionY(144.0f);
        _container->addChild(_scaffold, kZScaffold);
        // The rocket is swapped when the animation reports "top", not when it starts. Without a
        // scaffold animation the swap happens at once in the else branch.
        _scaffold->setEventListener([this](e2d::TrackEntry*, const e2d::SkeletonEvent& event) {
            if (!event.data || event.data->name != "top") return;
            rebuildRocket();
            if (!_rocketHead) return;
            // Puffs go down the new rocket in steps of 38 from 24 above its head. With the head at
            // 300 they appear at 324, 286, 248, 210, 172 and 134; the next, 96, is below the limit
            // of 128.
            for (float y = _rocketHead->getPositionY() + 24.0f; y > 128.0f; y -= 38.0f) {
                ParticleConfig* config = ParticleConfig::create("Particle/rocket/build/0.plist");
                ParticleConfigNode* puff = config ? ParticleConfigNode::create(config) : nullptr;
                if (!puff) break;
                puff->setAutoRemoveOnFinish(true);
                puff->setPosition(0.0f, y);
                _container->addChild(puff, kZBuildPuff);
            }
        });
        _scaffold->setAnimation(0, "move", false);
    } else {
        rebuildRocket();
    }
    if (_tower) {
        // A tower still moving from the last upgrade would have two moves competing for its
        // position. The lamp's blinking runs on the lamp itself and goes on.
        _tower->stopAllActions();
        _tower->runAction(
            e2d::EaseSineInOut::create(e2d::MoveTo::create(0.4f, towerPosition(upgradeStages()))));
    }
}

void RocketFlyLayer::addPeopleAnimation() {
    PeopleView* person = PeopleView::create();
    if (!person) return;
    person->setPosition(366.0f, 112.0f);
    _container->addChild(person, kZBoarding);
    person->activeRun();
    // The person hops from the right to the foot of the rocket and changes to activeUp() on
    // arrival. The callback may hold a plain pointer because the action runs on that same person.
    person->runAction(e2d::Sequence::create(
        e2d::JumpTo::create(randomThousandths(1400, 1800), e2d::Vec2(0.0f, 136.0f),
                            static_cast<float>(e2d::Random::range(8, 14)), e2d::Random::range(8, 10)),
        e2d::CallFunc::create([person] { person->activeUp(); })));
}

void RocketFlyLayer::startLaunch() {
    // Launching works once per layer; a repeated tap, or one made while leaving, would otherwise
    // board the people and schedule the ignition again.
    if (_launchStarted || _leaving) return;
    _launchStarted = true;
    flight_fx::playSound("rocket_fly_start");
    PlanetData* planet = currentPlanet();
    const int32_t rocketId = planet && planet->getRocketInfo() ? planet->getRocketInfo()->id : 0;
    SdkStatistics::getInstance()->logEvent("UseRocket", {{"ID", std::to_string(rocketId)}}, 0);
    // The people board before the save, so the saved state is the one after boarding, although the
    // engines fire only two seconds later.
    if (planet) planet->peopleLaunch();
    PlanetManageData::getInstance()->saveData();

    _launchShake = 10.0f;
    schedule([this](float dt) { launchShakeStep(dt); }, kLaunchShake);
    scheduleOnce([this](float dt) { launchDelay(dt); }, kLaunchDelaySeconds, kLaunchDelay);
    // Making puffs and moving them are separate callbacks, so launchDelay() can stop new smoke
    // while smokeStep() goes on fading what is already there.
    schedule([this](float dt) { launchSmokeStep(dt); }, kLaunchSmoke);
    schedule([this](float dt) { smokeStep(dt); }, kSmokeStep);
    FlyingData::getInstance()->prepareLaunch();
}

void RocketFlyLayer::launchDelay(float) {
    RocketLaunchFly* panel = RocketLaunchFly::create();
    if (panel && GamePlayScene::instance) GamePlayScene::instance->switchNewUI(panel);
    unschedule(kLaunchSmoke);
    if (_rocketHead) _rocketHead->startLaunch();
    // The sound loops until it is stopped, which leave(), startLand() and onExit() each do.
    if (_flightSound) _flightSound->loopEffect();
    if (AudioMusic* music = AudioMusic::getInstance()) music->pauseMusic();
}

void RocketFlyLayer::launchShakeStep(float dt) {
    // The value is both the seconds left and the largest offset: 4 s into the shake it is 6, and
    // the layer jumps between 0 and 6 below its place. The end sets the position to exactly 0 so
    // no offset remains.
    _launchShake -= dt;
    if (_launchShake <= 0.0f) {
        _launchShake = 0.0f;
        unschedule(kLaunchShake);
        setPositionY(0.0f);
        return;
    }
    setPositionY(static_cast<float>(e2d::Random::range(-100, 0)) * 0.01f * _launchShake);
}

void RocketFlyLayer::launchSmokeStep(float) {
    // This runs every frame for two seconds, so at 60 frames a second about 480 puffs are made.
    // Their random order mixes new puffs in among older ones.
    const int puffs = e2d::Random::range(3, 5);
    for (int i = 0; i < puffs; ++i)
        if (SmokeSprite* puff = SmokeSprite::create(_smokeFrame.get()))
            _smokeNode->addChild(puff, e2d::Random::range(0, 20));
}

void RocketFlyLayer::smokeStep(float dt) {
    // From the back: a puff that has faded out leaves the list while it is walked.
    const std::vector<e2d::Node*>& puffs = _smokeNode->getChildren();
    // Puffs do not schedule their own update, so this loop is what moves them. The cast is
    // unchecked, so nothing but SmokeSprite may be put under _smokeNode.
    for (size_t i = puffs.size(); i-- > 0;)
        static_cast<SmokeSprite*>(puffs[i])->update(dt);
}

void RocketFlyLayer::physicsStep(float dt) {
    stepWorld(_world.get(), _particleSystem, dt, 10, 10, 1);
}

void RocketFlyLayer::schedulePhysics() {
    // Calling this while the physics already runs changes nothing. Pausing it leaves the camera
    // and speed line callbacks running.
    if (!isScheduled(kPhysicsStep)) schedule([this](float dt) { physicsStep(dt); }, kPhysicsStep);
}

void RocketFlyLayer::unschedulePhysics() {
    unschedule(kPhysicsStep);
}

bool RocketFlyLayer::isPhysicsRunning() const {
    return isScheduled(kPhysicsStep);
}

void RocketFlyLayer::cameraFollowLaunchStep(float) {
    if (!_rocketHead || !_rocketHead->getBody()) return;
    const e2d::Vec2 confirm = _rocketHead->getCameraConfirm();
    const e2d::Vec2 target(-confirm.x, -confirm.y);
    // The container sinks as the rocket climbs, so only a target at or below its present y is
    // taken. From -640, a rocket at 700 gives -700 and the camera moves; if the rocket falls back
    // to 650, the target -650 is above -700 and the camera holds, sideways too.
    if (_container->getPositionY() >= target.y) updateCameraPos(target);
}

void RocketFlyLayer::updateCameraPos(const e2d::Vec2& position) {
    _container->setPosition(position);
    // Moving at a third of the container's speed makes the decorations look far away.
    _decorationLayer->setPosition(position * 0.333333f);
    // The speed picture changes every 64 units and repeats after 30 pictures, or 1920 units. At y
    // = -640 the band is 10 and so is the frame. Above zero the band is negative, as -2 at y =
    // 100, and the second modulo turns it into frame 28 instead of an index outside the array.
    const auto band = static_cast<int64_t>(std::floor(-position.y * 0.015625f));
    const int64_t frame = ((band % kSpeedFrames) + kSpeedFrames) % kSpeedFrames;
    if (e2d::SpriteFrame* speed = _speedFrames[static_cast<size_t>(frame)].get())
        _speedSprite->setSpriteFrame(speed);
}

void RocketFlyLayer::pushScreenBySpeed(const e2d::Vec2& velocity) {
    // The follow step would write the same position each frame, so it is stopped, and nothing here
    // starts it again. Stopping the push step first lets a later call replace the velocity, which
    // is the container's own: negative y makes the view climb.
    unschedule(kCameraFollow);
    unschedule(kPushScreen);
    _pushVelocity = velocity;
    schedule([this](float dt) { pushScreenBySpeedStep(dt); }, kPushScreen);
}

void RocketFlyLayer::pushScreenBySpeedStep(float dt) {
    updateCameraPos(_container->getPosition() + _pushVelocity * dt);
}

void RocketFlyLayer::speedViewCheckStep(float) {
    // No rocket (or one that has gone up in pieces) has no speed.
    const float s = _rocketHead ? std::fabs(_rocketHead->getRocketSpeedY()) : 0.0f;
    // Speed lines appear above a speed of 6 and are fully opaque from about 14; a speed of 10
    // gives 128. The limit of 255 keeps the cast within a byte.
    const float opacity = s <= 6.0f ? 0.0f : std::min((s - 6.0f) * 32.0f, 255.0f);
    _speedSprite->setOpacity(static_cast<uint8_t>(opacity));
}

void RocketFlyLayer::leave(float distance, float seconds, void (*then)()) {
    if (_leaving) return;
    _leaving = true;
    // Stops physics, camera and shake, which would otherwise keep setting the position against the
    // slide below. It also cancels a pending launchDelay(), so leaving within the first two
    // seconds does not fire the rocket.
    unscheduleAllCallbacks();
    if (_flightSound) _flightSound->stopEffect();
    stopAllActions();
    runAction(
        e2d::Sequence::create(e2d::EaseSineIn::create(e2d::MoveTo::create(seconds, e2d::Vec2(0, -distance))),
                              e2d::CallFunc::create([this, then] {
                                  // The children go first and the scene switch comes last, since
                                  // the switch may drop this layer.
                                  removeAllChildren();
                                  then();
                              })));
}

void RocketFlyLayer::backToUniverse() {
    leave(1280.0f, 0.8f, [] {
        if (GamePlayScene::instance) GamePlayScene::instance->viewPlanetScroller();
    });
}

void RocketFlyLayer::backToLaunch() {
    // Half the distance in half the time of backToUniverse(), so both exits slide at the same
    // average speed of 1600 units a second.
    leave(640.0f, 0.4f, [] {
        if (GamePlayScene::instance) GamePlayScene::instance->viewAgainRocketLaunch();
    });
}

void RocketFlyLayer::startLand() {
    if (_leaving) return;
    // Unlike leave(), this keeps the physics and the camera push running, so the flight goes on
    // behind the transition.
    _leaving = true;
    if (_flightSound) _flightSound->stopEffect();
    // A negative planet index becomes 0 before the conversion; as a size_t, -1 would be a huge
    // number.
    PlanetManageData::getInstance()->updateLandingPlanet(
        static_cast<size_t>(std::max<int64_t>(0, FlyingData::getInstance()->getPlanetReached())));
    // The speed check sets the opacity every frame and would undo the fade of the speed lines
    // below.
    unschedule(kSpeedCheck);
    _sceneRoot->stopAllActions();
    _speedSprite->stopAllActions();
    // The fade takes 0.4 s and the glow 1.2 s, which together match the 1.6 s move that ends the
    // transition.
    _speedSprite->runAction(e2d::Sequence::create(e2d::FadeTo::create(0.4f, 0), e2d::CallFunc::create([this] {
                                                      flight_fx::screenEffect(EffectWaveIn::create());
                                                      e2d::LayerColor* glow = e2d::LayerColor::create(
                                                          e2d::Color4B(127, 191, 255, 0));
                                                      glow->setBlendFunc(e2d::BlendFunc::ADDITIVE);
                                                      addChild(glow, kZFlash);
                                                      glow->runAction(e2d::FadeTo::create(1.2f, 35));
                                                  })));
    // The zoom is set for 2.4 s, but the layer is removed after 1.6 s, so the picture is still
    // growing when the view changes.
    _sceneRoot->runAction(e2d::EaseSineIn::create(e2d::EaseSineIn::create(e2d::ScaleTo::create(2.4f, 3.0f))));
    _sceneRoot->runAction(e2d::Sequence::create(e2d::EaseSineIn::create(e2d::EaseSineIn::create(
                                                    e2d::MoveBy::create(1.6f, e2d::Vec2(640.0f, -640.0f)))),
                                                e2d::CallFunc::create([this] {
                                                    unschedule(kPushScreen);
                                                    // Removing the layer may drop its last outside
                                                    // reference; this one keeps it alive until the
                                                    // callback has returned.
                                                    e2d::RefPtr<RocketFlyLayer> keep(this);
                                                    removeFromParent();
                                                    if (GamePlayScene::instance)
                                                        GamePlayScene::instance->viewLayerRocketLand();
                                                })));
}

void RocketFlyLayer::onExit() {
    if (_flightSound) _flightSound->stopEffect();
    FlyingData::getInstance()->clearBestView();
    // The rocket and the child nodes go before the world, because physical objects must not
    // outlive the world their bodies belong to. Only init() builds a world, so a layer that has
    // left cannot be entered again.
    if (_rocketHead) {
        _rocketHead->release();
        _rocketHead = nullptr;
    }
    removeAllChildren();
    RocketFlyCache& cache = RocketFlyCache::get();
    // Both caches are emptied only if they still hold this layer's objects; a newer layer may
    // already have put its own there.
    if (cache.world == _world.get()) cache.clear();
    if (RocketObject::_particle_cache.particleSystem == _particleSystem)
        RocketObject::_particle_cache.particleSystem = nullptr;
    if (_particleSystem) {
        // The particle system belongs to the world, so it is destroyed first, and clearing the
        // pointer keeps the destructor from doing it twice.
        destroyParticleSystem(_particleSystem);
        _particleSystem = nullptr;
    }
    _world.reset();
    e2d::Node::onExit();
}

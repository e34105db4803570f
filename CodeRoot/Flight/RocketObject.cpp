/*
 * Gives a rocket part its pictures and physics body, swaps its exhaust effects, and carries it
 * through a delayed explosion. The body leads: the node copies position and angle from it before
 * drawing, so moving the node by hand has no lasting effect while a body exists. Effects come from
 * one static cache, which has to be preloaded first; where an entry is missing, the effect is
 * skipped. An explosion runs from playBoom through a delay to explode, which reads the body for
 * the debris before destroying it and then removes the node.
 */
#include "Flight/RocketObject.h"

#include <string>

#include "Animate/FrameAnimation.h"
#include "Animate/FrameResource.h"
#include "Animate/ParticleConfig.h"
#include "Animate/ParticleConfigNode.h"
#include "Data/RocketObjectInfo.h"
#include "Effects/EffectShake.h"
#include "Flight/FlightEffects.h"
#include "Flight/RocketFlyCache.h"
#include "Physics/PhysicsParticleView.h"
#include "Storage/GameIOTools.h"
#include "engine/action/Actions.h"
#include "engine/base/Random.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"

RocketObject::ParticleCache RocketObject::_particle_cache;
float RocketObject::_timer_length = 2.0f;

namespace {
const char* const kLocationFix = "RocketObject::locationFixStep";
const char* const kRankSpouts[RocketObject::ParticleCache::kRankCount] = {
    "Particle/rocket/spout/sad.plist", "Particle/rocket/spout/good.plist",
    "Particle/rocket/spout/great.plist", "Particle/rocket/spout/perfect.plist",
    "Particle/rocket/spout/crazy.plist"};
// Exhaust particles are drawn over the part's pictures, because the higher order is drawn later.
constexpr int kZPicture = 2;
constexpr int kZParticles = 3;
// Debris blocks: 0.1875 m half-size boxes.
constexpr float kDebrisHalfSize = 0.1875f;
}  // namespace

void RocketObject::ParticleCache::preload() {
    ParticleCache& cache = _particle_cache;
    // Clearing first matters for the fragment list, which is appended to: a second preload would
    // otherwise hold up to 14 entries instead of 7.
    release();
    cache.fragmentTexture = GameIOTools::getInstance()->loadFrameRes("TexturePacker/RocketBoom");
    // Fragments that fail to load are left out, so the list may be shorter than kFragmentCount and
    // an index in it need not match the number in the resource name.
    for (int i = 0; i < kFragmentCount; ++i)
        if (FrameResource* fragment =
                FrameResource::getAnimationByName("rocket/fragments/" + std::to_string(i)))
            cache.fragmentAnimations.emplace_back(fragment);
    cache.spoutBase = ParticleConfig::create("Particle/rocket/spout/base.plist");
    for (int i = 0; i < kRankCount; ++i)
        cache.spoutRanks[i] = ParticleConfig::create(kRankSpouts[i]);
    cache.spoutLaunch = ParticleConfig::create("Particle/rocket/spout/launch.plist");
    cache.boomAnimation = FrameResource::getAnimationByName("rocket/boom");
    cache.releaseAnimation = FrameResource::getAnimationByName("rocket/release");
}

void RocketObject::ParticleCache::release() {
    ParticleCache& cache = _particle_cache;
    // Assigning a fresh cache drops the references held, but it would also null this borrowed
    // pointer, so it is saved across the reset.
    b2ParticleSystem* system = cache.particleSystem;
    cache = ParticleCache();
    // The particle system belongs to the flight layer, which outlives a reload.
    cache.particleSystem = system;
}

// The pointers are borrowed: they stay valid only while the cache holds its references, so a list
// must not be kept across release() or preload().
std::vector<FrameResource*> RocketObject::ParticleCache::fragmentList() const {
    std::vector<FrameResource*> list;
    list.reserve(fragmentAnimations.size());
    for (const auto& fragment : fragmentAnimations)
        list.push_back(fragment.get());
    return list;
}

RocketObject::RocketObject() {
    // The draw is in milliseconds, so 250 gives 0.25 s. It replaces the 0.3 s default from the
    // header and lets parts told to explode together go off slightly apart.
    _boomDelay = static_cast<float>(e2d::Random::range(200, 400)) * 0.001f;
}

RocketObject::~RocketObject() = default;

bool RocketObject::init() {
    return e2d::Node::init();
}

// Missing pictures are tolerated, but a missing body is not: the result is true only when a body
// exists afterwards. The flight world must already be in the RocketFlyCache, because the body is
// built in it.
bool RocketObject::buildObject(RocketObjectInfo* info) {
    if (!info) return false;
    auto* frames = e2d::SpriteFrameCache::getInstance();
    _mainSprite = e2d::Sprite::createWithSpriteFrame(frames->getSpriteFrameByName(info->frameMain));
    // An empty sprite stands in for a missing frame, so the calls below and users of
    // getMainSprite() have an object to work with.
    if (!_mainSprite) _mainSprite = e2d::Sprite::create();
    // A part's body starts at its foot: the picture stands on the node's origin.
    _mainSprite->setAnchorPoint(e2d::Vec2(0.5f, 0.0f));
    addChild(_mainSprite, kZPicture);
    _spoutSprite = e2d::Sprite::createWithSpriteFrame(frames->getSpriteFrameByName(info->frameSpout));
    if (!_spoutSprite) _spoutSprite = e2d::Sprite::create();
    // Anchored at its top centre and placed at y = 4, the spout hangs down from the part's foot
    // and reaches 4 units up into the picture.
    _spoutSprite->setAnchorPoint(e2d::Vec2(0.5f, 1.0f));
    _spoutSprite->setPosition(0.0f, 4.0f);
    _spoutSprite->setVisible(false);
    addChild(_spoutSprite, kZPicture);
    buildBody(RocketFlyCache::get().world, info->getBodyData());
    return _body != nullptr;
}

void RocketObject::viewSpoutOnly() {
    if (_spoutSprite) _spoutSprite->setVisible(true);
}

void RocketObject::viewSpoutFire() {
    replaceSpoutParticles(_particle_cache.spoutBase.get());
}

void RocketObject::viewSpoutLaunch() {
    replaceSpoutParticles(_particle_cache.spoutLaunch.get());
}

void RocketObject::viewSpout() {
    viewSpoutOnly();
    viewSpoutFire();
}

// Stopping ends the emission while live particles fade out, after which the node removes itself.
// The pointer is dropped at once because that removal happens later, without notice to this
// object.
void RocketObject::finishSpoutParticles() {
    if (!_spoutParticles) return;
    _spoutParticles->setAutoRemoveOnFinish(true);
    _spoutParticles->stopSystem();
    _spoutParticles = nullptr;
}

// The old exhaust is finished before the configuration is checked, so passing null simply turns
// the exhaust off.
void RocketObject::replaceSpoutParticles(ParticleConfig* config) {
    finishSpoutParticles();
    ParticleConfigNode* particles = config ? ParticleConfigNode::create(config) : nullptr;
    if (!particles) return;
    // Grouped particles move along with their emitter, so the exhaust stays with the part instead
    // of trailing behind in the world.
    particles->setPositionType(e2d::ParticleSystem::PositionType::GROUPED);
    addChild(particles, kZParticles);
    _spoutParticles = particles;
}

void RocketObject::scheduleLocationFix() {
    schedule([this](float dt) { locationFixStep(dt); }, kLocationFix);
}

void RocketObject::unscheduleLocationFix() {
    unschedule(kLocationFix);
}

void RocketObject::locationFixStep(float) {
    lockVertical(_body);
}

// Sideways speed, spin and tilt are discarded. A body at (0.2, 5) moving at (1, 8) ends up upright
// at (0, 5) moving at (0, 8). Box2D does not allow SetTransform during a world step, so call this
// between steps.
void RocketObject::lockVertical(b2Body* body) {
    if (!body) return;
    const float vy = body->GetLinearVelocity().y;
    body->SetAngularVelocity(0.0f);
    body->SetTransform(b2Vec2(0.0f, body->GetPosition().y), 0.0f);
    body->SetLinearVelocity(b2Vec2(0.0f, vy));
    // Only a moving body is woken here; one at rest may stay asleep.
    if (vy != 0.0f) body->SetAwake(true);
}

void RocketObject::followBody() {
    if (!_body) return;
    const b2Vec2& p = _body->GetPosition();
    setPosition(p.x * kUnitsPerMetre, p.y * kUnitsPerMetre);
    setRotation(_body->GetAngle() * kDegreesPerRadian);
}

// The copy has to come before the base visit, which computes the transforms used to draw this node
// and its children; the other way round, the picture would lag behind the body.
void RocketObject::visit(e2d::Renderer* renderer, const e2d::Mat4& parentTransform, uint32_t parentFlags) {
    followBody();
    e2d::Node::visit(renderer, parentTransform, parentFlags);
}

void RocketObject::onBoom() {
    flight_fx::playOneOf({"rocket_boom_1", "rocket_boom_2"});
    flight_fx::screenEffect(EffectBoomShake::create());
}

void RocketObject::playRelease() {
    FrameResource* release = _particle_cache.releaseAnimation.get();
    if (!release) return;
    if (FrameAnimation* flash = FrameAnimation::create(release)) {
        addChild(flash, kZPicture);
        flash->playAnimationOnce(0.0f);
    }
}

// The pending flag is never cleared in this code, so repeated calls cannot start a second
// explosion. The exhaust stops immediately, while the blast waits for the delay.
void RocketObject::playBoom() {
    if (_boomPending) return;
    _boomPending = true;
    finishSpoutParticles();
    // The part lives in the flight container until it has blown up; leaving with the flight first
    // cancels the explosion with it.
    runAction(e2d::Sequence::create(e2d::DelayTime::create(_boomDelay),
                                    e2d::CallFunc::create([this] { explode(); })));
}

// The order matters: blast and debris need the node's position and the body's state, so the body
// is destroyed after them. Sound and shake play even when the part is no longer in the flight
// container.
void RocketObject::explode() {
    onBoom();
    e2d::Node* container = RocketFlyCache::get().container;
    // getPosition() is relative to the parent, so it can be reused for the blast only when that
    // parent is the container. The blast goes there, not on the part, because the part is about to
    // be removed.
    if (container && getParent() == container) {
        if (FrameResource* boom = _particle_cache.boomAnimation.get()) {
            if (FrameAnimation* blast = FrameAnimation::create(boom)) {
                blast->setScale(static_cast<float>(e2d::Random::range(666, 1333)) * 0.001f);
                // Red stays full while green and blue vary, which tints each blast somewhere
                // between reddish and white.
                blast->setColor(e2d::Color3B(255, static_cast<uint8_t>(e2d::Random::range(127, 255)),
                                             static_cast<uint8_t>(e2d::Random::range(127, 255))));
                blast->setBlendFunc(e2d::BlendFunc::ADDITIVE);
                blast->setPosition(getPosition());
                container->addChild(blast, kZPart);
                blast->playAnimationOnce(0.0f);
            }
        }
        b2ParticleSystem* system = _particle_cache.particleSystem;
        if (system && _body && _particle_cache.fragmentTexture &&
            !_particle_cache.fragmentAnimations.empty()) {
            const std::vector<FrameResource*> fragments = _particle_cache.fragmentList();
            // Both groups start as the same box, 0.375 m on a side, at the body's position and
            // angle.
            for (int i = 0; i < 2; ++i) {
                b2PolygonShape box;
                box.SetAsBox(kDebrisHalfSize, kDebrisHalfSize);
                b2ParticleGroupDef def;
                def.groupFlags = b2_solidParticleGroup;
                def.flags = 0;
                def.strength = 1.0f;
                def.shape = &box;
                def.position = _body->GetPosition();
                def.angle = _body->GetAngle();
                b2ParticleGroup* group = system->createParticleGroup(def);
                PhysicsParticleView* view =
                    PhysicsParticleView::create(_particle_cache.fragmentTexture.get(), fragments, group);
                if (!view) continue;
                view->randomRotations();
                // Debris inherits the part's speed, so it carries on along the flight path instead
                // of stopping dead in the air.
                view->setVelocity(_body->GetLinearVelocity());
                container->addChild(view, kZDebris);
            }
        }
    }
    // Removal comes last because it may release the final reference to this node; no member may be
    // touched after it.
    destroyBody();
    removeFromParent();
}

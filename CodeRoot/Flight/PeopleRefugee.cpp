/*
 * Pairs a drawn figure with a round Box2D body: init attaches the figure to the flight container
 * and creates its body in the flight world, and visit copies the body's place and turn to the
 * figure just before drawing. The body starts at the world's origin with a random spin and no
 * linear velocity, so placing and launching it is left to the caller.
 */
#include "Flight/PeopleRefugee.h"

#include "Animate/FrameResource.h"

#include "Flight/RocketFlyCache.h"
#include "engine/base/Random.h"

PeopleRefugee* PeopleRefugee::create(int64_t peopleOnFlight) {
    auto* figure = new PeopleRefugee();
    if (!figure->init(peopleOnFlight)) {
        delete figure;
        return nullptr;
    }
    figure->autorelease();
    return figure;
}

bool PeopleRefugee::init(int64_t peopleOnFlight) {
    const RocketFlyCache& cache = RocketFlyCache::get();
    if (!cache.world || !cache.container || !PeopleView::init()) return false;
    setAnchorPoint(e2d::Vec2(0.5f, 0.5f));
    activeFlow();
    cache.container->addChild(this, kZFigure);

    _world = cache.world;
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.fixedRotation = false;
    def.allowSleep = true;
    def.awake = true;
    def.enabled = true;
    def.gravityScale = 1.0f;
    _body = _world->CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = kRadius;
    b2FixtureDef fixture;
    fixture.shape = &circle;
    fixture.friction = 0.1f;
    fixture.restitution = 0.1f;
    fixture.density = 0.2f;
    fixture.filter.categoryBits = 1;
    fixture.filter.maskBits = 0xFFFF;
    // Above 8 people the group is -2 or -1. Bodies with the same negative group never collide;
    // those of different groups, or of group 0, go by the category and mask bits.
    fixture.filter.groupIndex = static_cast<int16>(peopleOnFlight > 8 ? e2d::Random::range(-2, -1) : 0);
    _body->CreateFixture(&fixture);
    _body->SetAngularVelocity(static_cast<float>(e2d::Random::range(-3333, 3333)) * 0.001f);
    setFlippedX(e2d::Random::range(0, 1) == 1);
    return true;
}

void PeopleRefugee::followBody() {
    if (!_body) return;
    const b2Vec2& p = _body->GetPosition();
    setPosition(p.x * kUnitsPerMetre, p.y * kUnitsPerMetre);
    setRotation(_body->GetAngle() * kDegreesPerRadian);
}

void PeopleRefugee::visit(e2d::Renderer* renderer, const e2d::Mat4& parentTransform, uint32_t parentFlags) {
    followBody();
    PeopleView::visit(renderer, parentTransform, parentFlags);
}

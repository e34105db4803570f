/*
 * Checks how body definitions become Box2D bodies and how the nodes that carry such a body follow
 * it. A definition lists fixtures, polygons or circles among them, in screen units that are
 * converted at 128 to the metre. A fixture that cannot be used is left out, while the body itself
 * is still built. Transforms go to the body, and a node takes them over when it is visited.
 * Destroying the node does not end the body, so its owner has to call destroyBody().
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Physics/PhysicsFrameAnimation.h"
#include "Physics/PhysicsSprite.h"
#include "engine/base/PropertyList.h"
#include "engine/render/Renderer.h"
#include "unit/animate/TestResources.h"

using namespace e2d;

namespace {

class PhysicsBodies : public TestResources {
  protected:
    void SetUp() override {
        TestResources::SetUp();
        // Held by value, so the definitions stay with the fixture after the map read from the file
        // is gone.
        bodies = FileUtils::getInstance()
                     ->getValueMapFromFile("PhysicsEditor/test/shapes.plist")["bodies"]
                     .asValueMap();
        ASSERT_EQ(bodies.size(), 4u);
    }
    const ValueMap& body(const char* name) { return bodies[name].asValueMap(); }
    // A body definition with one polygon fixture of the given point strings.
    static ValueMap polygon(const std::vector<std::string>& points) {
        ValueVector p;
        for (const auto& s : points)
            p.emplace_back(s);
        ValueMap fixture;
        fixture["density"] = Value(1.0);
        fixture["fixture_type"] = Value("POLYGON");
        // A fixture holds a list of polygons and each polygon is a list of points, hence the
        // double wrapping even for a single one.
        fixture["polygons"] = Value(ValueVector{Value(p)});
        ValueMap def;
        def["fixtures"] = Value(ValueVector{Value(fixture)});
        return def;
    }
    // Gives the body handling without a node around it, so most tests here need no drawing.
    struct Holder : PhysicsObject {};
    static int fixtureCount(b2Body* b) {
        int n = 0;
        // Box2D hands out a body's fixtures as a linked list, so counting them means walking it.
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
            ++n;
        return n;
    }

    b2World world{b2Vec2(0, 0)};
    ValueMap bodies;
};

}  // namespace

TEST_F(PhysicsBodies, BodyDefinitionsBuildPolygonsCirclesAndRotationLocks) {
    Holder box, ball, bare;
    box.buildBody(&world, body("box"));
    ASSERT_NE(box.getBody(), nullptr);
    EXPECT_EQ(box.getWorld(), &world);
    EXPECT_EQ(box.getBody()->GetType(), b2_dynamicBody);
    EXPECT_TRUE(box.getBody()->IsFixedRotation());
    EXPECT_EQ(fixtureCount(box.getBody()), 2);  // one fixture per polygon
    // Box2D puts new fixtures at the head of the list, so this is the one built last.
    b2Fixture* f = box.getBody()->GetFixtureList();
    EXPECT_FLOAT_EQ(f->GetDensity(), 1.0f);
    EXPECT_FLOAT_EQ(f->GetFriction(), 0.3f);
    EXPECT_FLOAT_EQ(f->GetRestitution(), 0.2f);
    // For a polygon this is Box2D's thin skin, two linear slops of 0.005 m, and not a size taken
    // from the definition.
    EXPECT_FLOAT_EQ(f->GetShape()->m_radius, 0.01f);
    EXPECT_EQ(f->GetFilterData().categoryBits, 1);
    EXPECT_EQ(f->GetFilterData().maskBits, 0xFFFF);
    EXPECT_FALSE(f->IsSensor());

    // Radius 64 at {64,0} screen units: half a metre, half a metre to the right.
    ball.buildBody(&world, body("ball"));
    EXPECT_FALSE(ball.getBody()->IsFixedRotation());
    ASSERT_EQ(fixtureCount(ball.getBody()), 1);
    // The cast itself checks nothing, so the shape's type is asserted before any circle field is
    // read.
    auto* circle = static_cast<b2CircleShape*>(ball.getBody()->GetFixtureList()->GetShape());
    ASSERT_EQ(circle->GetType(), b2Shape::e_circle);
    EXPECT_FLOAT_EQ(circle->m_radius, 0.5f);
    EXPECT_FLOAT_EQ(circle->m_p.x, 0.5f);
    EXPECT_FLOAT_EQ(circle->m_p.y, 0.0f);

    // A definition without fixtures still yields a body, which counts in the world like the
    // others.
    bare.buildBody(&world, body("bare"));
    ASSERT_NE(bare.getBody(), nullptr);
    EXPECT_EQ(fixtureCount(bare.getBody()), 0);
    EXPECT_EQ(world.GetBodyCount(), 3);
    bare.destroyBody();
    EXPECT_EQ(bare.getBody(), nullptr);
    EXPECT_EQ(bare.getWorld(), nullptr);
    EXPECT_EQ(world.GetBodyCount(), 2);
    // A second call finds no body and does nothing.
    bare.destroyBody();

    Holder nowhere;
    nowhere.buildBody(nullptr, body("box"));
    EXPECT_EQ(nowhere.getBody(), nullptr);
}

TEST_F(PhysicsBodies, SetTransformConvertsUnitsAndTurnsTheOtherWay) {
    Holder h;
    h.setTransform(Vec2(1, 1), 10);  // no body yet: nothing
    h.buildBody(&world, body("ball"));
    // 256 / 128 = 2 m and -128 / 128 = -1 m. Nodes turn clockwise in degrees while Box2D counts
    // counter-clockwise in radians, so 90 becomes -pi/2.
    h.setTransform(Vec2(256, -128), 90);
    EXPECT_FLOAT_EQ(h.getBody()->GetPosition().x, 2.0f);
    EXPECT_FLOAT_EQ(h.getBody()->GetPosition().y, -1.0f);
    EXPECT_NEAR(h.getBody()->GetAngle(), -b2_pi / 2, 1e-5f);
}

TEST_F(PhysicsBodies, PolygonsBox2DCannotTakeAreRefusedAndTheRestIsBuilt) {
    struct Case {
        const char* name;
        std::vector<std::string> points;
        bool accepted;
    };
    // Either winding is accepted, with three to eight corners, eight being Box2D's limit. Every
    // corner must be a readable, distinct point that really bends the outline outwards: {2,2}
    // dents the triangle around it, since 2 + 2 is less than 10, and {5,0} lies on the edge from
    // {0,0} to {10,0}.
    const Case cases[] = {
        {"a square", {"{0,0}", "{10,0}", "{10,10}", "{0,10}"}, true},
        {"clockwise", {"{0,0}", "{0,10}", "{10,10}", "{10,0}"}, true},
        {"eight corners",
         {"{10,0}", "{7,7}", "{0,10}", "{-7,7}", "{-10,0}", "{-7,-7}", "{0,-10}", "{7,-7}"},
         true},
        {"nine corners",
         {"{10,0}", "{8,6}", "{3,9}", "{-3,9}", "{-8,6}", "{-10,0}", "{-8,-6}", "{0,-10}", "{8,-6}"},
         false},
        {"two points", {"{0,0}", "{10,0}"}, false},
        {"not convex", {"{0,0}", "{10,0}", "{2,2}", "{0,10}"}, false},
        {"in a line", {"{0,0}", "{5,0}", "{10,0}"}, false},
        {"a repeated corner", {"{0,0}", "{10,0}", "{10,0}", "{0,10}"}, false},
        {"a straight corner", {"{0,0}", "{5,0}", "{10,0}", "{10,10}"}, false},
        {"a bad point", {"{0,0}", "{10,0}", "(0;10)"}, false},
        {"not a number", {"{0,0}", "{10,0}", "{nan,10}"}, false},
    };
    for (const Case& c : cases) {
        // The cases share this list, so it is emptied to count one case's messages: none when
        // accepted, exactly one when refused. The body exists either way.
        errors.clear();
        Holder h;
        h.buildBody(&world, polygon(c.points));
        ASSERT_NE(h.getBody(), nullptr) << c.name;
        EXPECT_EQ(fixtureCount(h.getBody()), c.accepted ? 1 : 0) << c.name;
        EXPECT_EQ(errors.size(), c.accepted ? 0u : 1u) << c.name;
        h.destroyBody();
    }

    // Other fixture kinds are skipped quietly; bad circles and negative densities are refused.
    ValueMap def = polygon({"{0,0}", "{10,0}", "{0,10}"});
    ValueVector& fixtures = def["fixtures"].asValueVector();
    ValueMap chain;
    chain["fixture_type"] = Value("CHAIN");
    fixtures.emplace_back(chain);
    ValueMap flat;
    flat["fixture_type"] = Value("CIRCLE");
    ValueMap circle;
    circle["radius"] = Value(0.0);
    circle["position"] = Value("{0,0}");
    flat["circle"] = Value(circle);
    fixtures.emplace_back(flat);
    // This is a copy, so the changed density does not reach the first fixture.
    ValueMap heavy = fixtures[0].asValueMap();
    heavy["density"] = Value(-2.0);
    fixtures.emplace_back(heavy);
    errors.clear();
    Holder h;
    h.buildBody(&world, def);
    // Of the four fixtures the triangle is built, the chain is passed over without a message, and
    // the zero radius and the negative density bring one error each.
    EXPECT_EQ(fixtureCount(h.getBody()), 1);
    EXPECT_EQ(errors.size(), 2u);
}

TEST_F(PhysicsBodies, ACircleWithoutAPositionSitsAtTheOrigin) {
    // A missing position means the origin, but one that cannot be read refuses the circle instead
    // of falling back to it. The good point gives 32 / 128 = 0.25 and -64 / 128 = -0.5.
    const struct {
        const char* name;
        const char* position;  // nullptr: no "position" key
        bool built;
    } cases[] = {
        {"no position", nullptr, true}, {"a point", "{32,-64}", true}, {"a broken point", "{32", false}};
    for (const auto& c : cases) {
        ValueMap circle;
        circle["radius"] = Value(64.0);
        if (c.position) circle["position"] = Value(c.position);
        ValueMap fixture;
        fixture["fixture_type"] = Value("CIRCLE");
        fixture["density"] = Value(1.0);
        fixture["circle"] = Value(circle);
        ValueMap def;
        def["fixtures"] = Value(ValueVector{Value(fixture)});
        errors.clear();
        Holder h;
        h.buildBody(&world, def);
        ASSERT_NE(h.getBody(), nullptr) << c.name;
        ASSERT_EQ(fixtureCount(h.getBody()), c.built ? 1 : 0) << c.name;
        EXPECT_EQ(errors.size(), c.built ? 0u : 1u) << c.name;
        // A refused circle leaves no fixture, so there is no shape to look at.
        if (!c.built) continue;
        auto* shape = static_cast<b2CircleShape*>(h.getBody()->GetFixtureList()->GetShape());
        EXPECT_FLOAT_EQ(shape->m_radius, 0.5f) << c.name;
        EXPECT_FLOAT_EQ(shape->m_p.x, c.position ? 0.25f : 0.0f) << c.name;
        EXPECT_FLOAT_EQ(shape->m_p.y, c.position ? -0.5f : 0.0f) << c.name;
    }
}

TEST_F(PhysicsBodies, SpritesFollowPositionAndRotationFrameAnimationsOnlyPosition) {
    FrameResource* blink = FrameResource::getAnimationByName("test/blink");
    ASSERT_NE(blink, nullptr);
    // A missing world and an unknown animation name each give null instead of a node without a
    // body.
    EXPECT_EQ(PhysicsSprite::create(blink->getFrame(0), nullptr, body("spinner")), nullptr);
    EXPECT_EQ(PhysicsFrameAnimation::create(blink, nullptr, body("spinner")), nullptr);
    EXPECT_EQ(PhysicsFrameAnimation::create("test/nothing", &world, body("spinner")), nullptr);
    PhysicsSprite* sprite = PhysicsSprite::create(blink->getFrame(0), &world, body("spinner"));
    PhysicsFrameAnimation* stone = PhysicsFrameAnimation::create("test/blink", &world, body("spinner"));
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(stone, nullptr);
    // This moves the body alone, to (2, -1) m; the node still reports (0, 0) until it is visited.
    sprite->setTransform(Vec2(256, -128), 0);
    stone->setTransform(Vec2(-256, 128), 0);
    for (PhysicsObject* o : {static_cast<PhysicsObject*>(sprite), static_cast<PhysicsObject*>(stone)})
        o->getBody()->SetAngularVelocity(-b2_pi / 2);  // a quarter turn clockwise each second
    // 60 steps of 1/60 s at -pi/2 per second turn each body by -pi/2, which the sprite then shows
    // as 90 degrees.
    for (int i = 0; i < 60; ++i)
        world.Step(1.0f / 60, 10, 10);
    // Nothing moves until the draw pass.
    EXPECT_EQ(sprite->getPosition(), Vec2(0, 0));
    Renderer renderer;
    sprite->visit(&renderer, Mat4::IDENTITY, 0);
    stone->visit(&renderer, Mat4::IDENTITY, 0);
    EXPECT_NEAR(sprite->getPositionX(), 256, 1e-3f);
    EXPECT_NEAR(sprite->getPositionY(), -128, 1e-3f);
    EXPECT_NEAR(sprite->getRotation(), 90, 0.1f);
    EXPECT_NEAR(stone->getPositionX(), -256, 1e-3f);
    EXPECT_NEAR(stone->getPositionY(), 128, 1e-3f);
    EXPECT_NEAR(stone->getBody()->GetAngle(), -b2_pi / 2, 1e-3f);
    // The body has turned, as the check before this shows, yet the frame animation keeps its own
    // rotation; code that needs the angle must ask the body.
    EXPECT_FLOAT_EQ(stone->getRotation(), 0);
    // The node's own destruction leaves the body; its owner destroys it.
    int before = world.GetBodyCount();
    sprite->destroyBody();
    EXPECT_EQ(world.GetBodyCount(), before - 1);
    stone->destroyBody();
}

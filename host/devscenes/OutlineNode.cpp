/*
 * Turns a body's fixtures into coloured strips once, in init, and afterwards only moves them. The
 * geometry stays in the body's own coordinates: each visit copies the body's position and angle to
 * the node, and draw hands the stored triangles to the renderer. Since visit reads the body
 * through a plain pointer, forget has to be called before the next visit once the body is
 * destroyed.
 */
#include "devscenes/OutlineNode.h"

#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace orvane {

using namespace e2d;

namespace {

constexpr float kUnits = 128.0f;
constexpr float kWidth = 2.0f;

// Made on first use, then kept and shared by all nodes. Plain white leaves the vertex colours as
// they are.
Texture2D* white() {
    static Texture2D* texture = [] {
        const uint8_t px[16] = {255, 255, 255, 255, 255, 255, 255, 255,
                                255, 255, 255, 255, 255, 255, 255, 255};
        auto* t = new Texture2D();
        t->initWithData(px, sizeof(px), PixelFormat::RGBA8888, 2, 2, true);
        return t;
    }();
    return texture;
}

}  // namespace

OutlineNode* OutlineNode::create(b2Body* body) {
    return createAutoreleased<OutlineNode>(body);
}

bool OutlineNode::init(b2Body* body) {
    if (!body || !Node::init()) return false;
    _body = body;
    const Color4B polygon(120, 255, 170, 255), circle(255, 190, 90, 255), mark(255, 255, 255, 255);
    // Shapes are read only here, so a fixture added later does not appear. Types other than
    // polygon and circle are skipped.
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        if (f->GetType() == b2Shape::e_polygon) {
            auto* shape = static_cast<b2PolygonShape*>(f->GetShape());
            for (int i = 0; i < shape->m_count; ++i) {
                const b2Vec2& a = shape->m_vertices[i];
                // The remainder closes the outline: with 4 vertices, the last edge joins 3 to 0.
                const b2Vec2& b = shape->m_vertices[(i + 1) % shape->m_count];
                line(Vec2(a.x, a.y) * kUnits, Vec2(b.x, b.y) * kUnits, polygon);
            }
        } else if (f->GetType() == b2Shape::e_circle) {
            auto* shape = static_cast<b2CircleShape*>(f->GetShape());
            Vec2 c(shape->m_p.x * kUnits, shape->m_p.y * kUnits);
            float r = shape->m_radius * kUnits;
            const int segments = 32;
            for (int i = 0; i < segments; ++i) {
                float a0 = 6.2831853f * static_cast<float>(i) / segments;
                float a1 = 6.2831853f * static_cast<float>(i + 1) / segments;
                line(c + Vec2(std::cos(a0), std::sin(a0)) * r, c + Vec2(std::cos(a1), std::sin(a1)) * r,
                     circle);
            }
            line(c, c + Vec2(r, 0), circle);  // shows the circle turning
        }
    }
    line(Vec2(-8, 0), Vec2(8, 0), mark);
    line(Vec2(0, -8), Vec2(0, 8), mark);
    return true;
}

void OutlineNode::line(const Vec2& a, const Vec2& b, Color4B color) {
    // From (0, 0) to (10, 0), n is (0, 1) and the corners are (0, -1), (0, 1), (10, 1) and (10,
    // -1): a strip 2 units thick.
    Vec2 d = (b - a).getNormalized();
    Vec2 n(-d.y * kWidth * 0.5f, d.x * kWidth * 0.5f);
    // Taken before the corners are added. Indices are 16 bits wide, so one node has room for 16384
    // lines.
    auto base = static_cast<uint16_t>(_vertices.size());
    for (const Vec2& p : {a - n, a + n, b + n, b - n})
        _vertices.push_back({Vec3(p.x, p.y, 0), color, Tex2F(0.5f, 0.5f)});
    for (uint16_t i : {0, 1, 2, 2, 3, 0})
        _indices.push_back(static_cast<uint16_t>(base + i));
}

void OutlineNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (_body) {
        const b2Vec2& p = _body->GetPosition();
        setPosition(p.x * kUnits, p.y * kUnits);
        // Radians to degrees, with the sign turned because Box2D angles grow counterclockwise.
        setRotation(_body->GetAngle() * -57.29578f);
    }
    Node::visit(renderer, parentTransform, parentFlags);
}

void OutlineNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (_vertices.empty()) return;
    TrianglesCommand::Triangles t;
    // These point into the vectors, which do not change after init.
    t.verts = _vertices.data();
    t.indices = _indices.data();
    t.vertCount = static_cast<int>(_vertices.size());
    t.indexCount = static_cast<int>(_indices.size());
    _command.init(_globalZOrder, white(), _programState, BlendFunc::ALPHA_PREMULTIPLIED, t, transform, flags);
    renderer->addCommand(&_command);
}

}  // namespace orvane

/*
 * Simulates round particles held in parallel arrays, where one index names the same particle in
 * every array and each group owns a contiguous range of indices. createParticleGroup() appends a
 * range, destruction only marks particles, and removeDestroyed() later closes the gaps and
 * renumbers the groups. step() first removes what is due, then for each sub-step applies gravity,
 * finds overlapping pairs, changes velocities, moves the particles and pushes them out of
 * fixtures. Any index or range may therefore change when particles are removed, and code that adds
 * or drops a per-particle array must do so in both creation and compaction.
 */
#include "engine/particle/ParticleWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace e2d {

namespace {

// A shape that would fill with more particles than this is refused rather than allocated.
constexpr double kMaxGroupParticles = 1 << 20;

// Packs a cell into one sortable number, x in the high half. Flipping the sign bits makes unsigned
// order match signed order: -1 becomes 0x7FFFFFFF, just below 0, which becomes 0x80000000.
// findContacts() relies on this order and undoes the flip to get the coordinates back.
uint64_t cellKey(int32_t ix, int32_t iy) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(ix) ^ 0x80000000u) << 32) |
           (static_cast<uint32_t>(iy) ^ 0x80000000u);
}

// Limits the cell to one billion either way, which keeps the cast defined and leaves room for the
// ix + 1 and iy - 1 in findContacts() without overflow.
int32_t cellCoord(float v, float size) {
    float c = std::floor(v / size);
    if (!(c > -1e9f)) return -1000000000;  // also catches NaN
    if (c > 1e9f) return 1000000000;
    return static_cast<int32_t>(c);
}

// Coincident particles have no direction between them; pick one that is fixed for the pair.
b2Vec2 pairDirection(int a, int b) {
    // The hash picks one of 3600 directions a tenth of a degree apart; a remainder of 900 gives 90
    // degrees. It is not symmetric in a and b, so the caller passes the lower index first.
    uint32_t h = static_cast<uint32_t>(a) * 2654435761u ^ static_cast<uint32_t>(b) * 40503u;
    float angle = static_cast<float>(h % 3600u) * (b2_pi / 1800.0f);
    return {std::cos(angle), std::sin(angle)};
}

// Collects into a list the world keeps, so that a step allocates nothing once it has grown.
class FixtureCollector : public b2QueryCallback {
  public:
    // Clearing keeps the vector's capacity. The list is borrowed, so it must outlive the
    // collector.
    explicit FixtureCollector(std::vector<b2Fixture*>& out) : fixtures(out) { fixtures.clear(); }
    std::vector<b2Fixture*>& fixtures;
    bool ReportFixture(b2Fixture* fixture) override {
        b2Shape::Type type = fixture->GetType();
        if (!fixture->IsSensor() && (type == b2Shape::e_circle || type == b2Shape::e_polygon))
            fixtures.push_back(fixture);
        // Returning true tells Box2D to carry on with the query; false would stop it at the first
        // fixture.
        return true;
    }
};

// The push that takes a particle of radius r at local point p out of the shape, as a local normal and
// a depth; false when they do not touch.
bool penetration(const b2Shape& shape, const b2Vec2& p, float r, b2Vec2& normal, float& depth) {
    if (shape.GetType() == b2Shape::e_circle) {
        const auto& circle = static_cast<const b2CircleShape&>(shape);
        b2Vec2 d = p - circle.m_p;
        float reach = circle.m_radius + r;
        float dist2 = d.LengthSquared();
        if (dist2 >= reach * reach) return false;
        float dist = std::sqrt(dist2);
        // A particle exactly at the centre has no direction to leave by, so it is sent along the
        // shape's local y axis instead of dividing by zero.
        normal = dist > b2_epsilon ? b2Vec2(d.x / dist, d.y / dist) : b2Vec2(0, 1);
        depth = reach - dist;
        return true;
    }
    const auto& poly = static_cast<const b2PolygonShape&>(shape);
    float reach = poly.m_radius + r;
    int best = 0;
    float separation = -b2_maxFloat;
    // Finds the face the point is furthest in front of, or least deep behind. Being further than
    // reach from any one face already proves there is no contact. Inside the polygon every s is
    // negative, and the largest marks the shortest way out.
    for (int i = 0; i < poly.m_count; ++i) {
        float s = b2Dot(poly.m_normals[i], p - poly.m_vertices[i]);
        if (s > reach) return false;
        if (s > separation) {
            separation = s;
            best = i;
        }
    }
    const b2Vec2& v1 = poly.m_vertices[best];
    const b2Vec2& v2 = poly.m_vertices[best + 1 < poly.m_count ? best + 1 : 0];
    if (separation > 0.0f) {
        // Outside: the nearest feature may be a corner rather than the face.
        const b2Vec2* corner = nullptr;
        // A projection that falls before v1 or beyond v2 means the closest point is that vertex.
        // Measuring to the face there would report contact with particles that only pass near the
        // corner.
        if (b2Dot(p - v1, v2 - v1) <= 0.0f) {
            corner = &v1;
        } else if (b2Dot(p - v2, v1 - v2) <= 0.0f) {
            corner = &v2;
        }
        if (corner) {
            b2Vec2 d = p - *corner;
            float dist = d.Length();
            if (dist >= reach) return false;
            normal = dist > b2_epsilon ? b2Vec2(d.x / dist, d.y / dist) : poly.m_normals[best];
            depth = reach - dist;
            return true;
        }
    }
    normal = poly.m_normals[best];
    // Separation is negative inside, which adds to the depth: 0.2 behind the face with a reach of
    // 0.1 gives a push of 0.3.
    depth = reach - separation;
    return true;
}

}  // namespace

// Takes a snapshot from the world's buffers; step() does not refresh it, so callers wanting
// current values call this first. An empty group gets zero mass, centre and velocity.
void ParticleGroup::updateStatistics() {
    if (!_world) return;
    _mass = static_cast<float>(_count) * _world->getParticleMass();
    b2Vec2 center(0, 0), velocity(0, 0);
    const b2Vec2* pos = _world->getPositionBuffer();
    const b2Vec2* vel = _world->getVelocityBuffer();
    for (int i = _first; i < _first + _count; ++i) {
        center += pos[i];
        velocity += vel[i];
    }
    if (_count > 0) {
        float inv = 1.0f / static_cast<float>(_count);
        center *= inv;
        velocity *= inv;
    }
    _center = center;
    _linearVelocity = velocity;
}

// Computes the mass from the present count instead of using the value saved by updateStatistics(),
// which may be out of date. With zero density the impulse is ignored, since it would mean dividing
// by zero.
void ParticleGroup::applyLinearImpulse(const b2Vec2& impulse) {
    if (!_world || _count == 0) return;
    float mass = static_cast<float>(_count) * _world->getParticleMass();
    if (!(mass > 0.0f)) return;
    b2Vec2 dv(impulse.x / mass, impulse.y / mass);
    b2Vec2* vel = _world->getVelocityBuffer();
    for (int i = _first; i < _first + _count; ++i)
        vel[i] += dv;
}

// Looping over the range is sound because destroyParticle() only marks; nothing moves until
// removeDestroyed() runs.
void ParticleGroup::destroyParticles(bool callDestructionListener) {
    if (!_world) return;
    for (int i = _first; i < _first + _count; ++i)
        _world->destroyParticle(i, callDestructionListener);
}

ParticleWorld::ParticleWorld(b2World* world, const ParticleWorldDef& def) : _world(world), _def(def) {
    // Written as a negated comparison so that NaN is replaced too. The radius must stay positive
    // because the contact search divides by the diameter; setRadius() keeps the same rule.
    if (!(_def.radius > 0.0f)) _def.radius = 1.0f;
}

ParticleWorld::~ParticleWorld() {
    // Groups may outlive the world when others hold references, so each is detached before the
    // world's reference is given up; their methods then see a null world and do nothing.
    for (ParticleGroup* g : _groups) {
        g->_world = nullptr;
        g->release();
    }
}

void ParticleWorld::setRadius(float radius) {
    if (radius > 0.0f) _def.radius = radius;
}

// Treats a particle as filling one square of the default spacing: radius 1 gives a spacing of 1.5,
// so the mass is 2.25 times the density.
float ParticleWorld::getParticleMass() const {
    float stride = defaultStride();
    return _def.density * stride * stride;
}

ParticleGroup* ParticleWorld::getParticleGroup(int index) const {
    if (index < 0 || index >= getParticleCount()) return nullptr;
    return _groupOf[static_cast<size_t>(index)];
}

float ParticleWorld::getParticleLifetime(int index) const {
    if (index < 0 || index >= getParticleCount()) return 0;
    double expiry = _expiry[static_cast<size_t>(index)];
    return expiry > 0 ? static_cast<float>(std::max(0.0, expiry - _time)) : 0.0f;
}

void ParticleWorld::setParticleLifetime(int index, float seconds) {
    if (index < 0 || index >= getParticleCount()) return;
    if (!(seconds > 0.0f)) {
        _expiry[static_cast<size_t>(index)] = 0;
        return;
    }
    // Rounds the lifetime up to a whole number of granules, so a particle never dies early through
    // rounding. At 1/128 s, a request for 0.01 s is 1.28 granules and becomes 2, or 0.015625 s. A
    // granularity that is not positive falls back to 1/128.
    double g = _def.lifetimeGranularity > 0.0f ? _def.lifetimeGranularity : 1.0 / 128.0;
    _expiry[static_cast<size_t>(index)] = _time + std::ceil(seconds / g) * g;
}

void ParticleWorld::destroyParticle(int index, bool callDestructionListener) {
    if (index < 0 || index >= getParticleCount()) return;
    size_t i = static_cast<size_t>(index);
    // The first call decides whether the listener is told; destroying an already marked particle
    // again does not change that.
    if (!(_flags[i] & kZombieParticle)) {
        _flags[i] |= kZombieParticle;
        _notify[i] = callDestructionListener ? 1 : 0;
    }
    _hasZombies = true;
}

// Makes sure count more particles fit under the maximum, destroying the oldest if allowed. A
// request larger than the maximum itself is refused before anything is destroyed. True may come
// with renumbered particles, so callers read indices afterwards.
bool ParticleWorld::makeRoom(int count) {
    if (_def.maxCount <= 0) return true;
    if (count > _def.maxCount) return false;
    int live = 0;
    for (uint32_t f : _flags)
        live += (f & kZombieParticle) ? 0 : 1;
    // Marked particles are not counted. With a maximum of 100, 90 live and 30 wanted, the excess
    // is 20. As count is at most the maximum, the excess cannot exceed the number of live
    // particles, which the partial sort below depends on.
    int excess = live + count - _def.maxCount;
    if (excess <= 0) return true;
    if (!_def.destroyByAge) return false;
    std::vector<std::pair<uint64_t, int>> ages;
    for (int i = 0; i < getParticleCount(); ++i) {
        if (!(_flags[static_cast<size_t>(i)] & kZombieParticle))
            ages.push_back({_born[static_cast<size_t>(i)], i});
    }
    // Pairs compare by birth number first, so the front of the list holds the oldest particles;
    // only that part needs sorting.
    std::partial_sort(ages.begin(), ages.begin() + excess, ages.end());
    for (int k = 0; k < excess; ++k)
        destroyParticle(ages[static_cast<size_t>(k)].second, true);
    removeDestroyed();
    return true;
}

ParticleGroup* ParticleWorld::createParticleGroup(const ParticleGroupDef& def) {
    if (!def.shape) {
        logError("ParticleWorld: a particle group needs a shape");
        return nullptr;
    }
    float stride = def.stride > 0.0f ? def.stride : defaultStride();
    b2Transform identity;
    identity.SetIdentity();
    std::vector<b2Vec2> points;
    for (int child = 0; child < def.shape->GetChildCount(); ++child) {
        b2AABB box;
        def.shape->ComputeAABB(&box, identity, child);
        // Estimates the grid size in double before any point is generated, so a huge shape or tiny
        // spacing cannot run the loops below for ages. The negated test also refuses NaN.
        double cells = (static_cast<double>(box.upperBound.x - box.lowerBound.x) / stride + 1) *
                       (static_cast<double>(box.upperBound.y - box.lowerBound.y) / stride + 1);
        if (!(cells < kMaxGroupParticles)) {
            logError("ParticleWorld: a particle group shape is too large for its spacing");
            return nullptr;
        }
        // The grid is anchored at the shape's origin so that equal shapes fill alike.
        for (float y = std::floor(box.lowerBound.y / stride) * stride; y < box.upperBound.y; y += stride) {
            for (float x = std::floor(box.lowerBound.x / stride) * stride; x < box.upperBound.x;
                 x += stride) {
                b2Vec2 p(x, y);
                if (def.shape->TestPoint(identity, p)) points.push_back(p);
            }
        }
    }
    // Must come before the group's first index is taken, because making room can compact the
    // arrays and shorten them.
    if (points.empty() || !makeRoom(static_cast<int>(points.size()))) return nullptr;

    auto* group = new ParticleGroup();
    group->_world = this;
    group->_first = getParticleCount();
    group->_count = static_cast<int>(points.size());
    group->_groupFlags = def.groupFlags;
    group->_strength = def.strength;
    group->_userData = def.userData;
    b2Transform xf(def.position, b2Rot(def.angle));
    for (const b2Vec2& local : points) {
        b2Vec2 p = b2Mul(xf, local);
        _positions.push_back(p);
        // Adds the spin about the group's position to the shared linear velocity, so the block
        // starts out moving as one rigid body.
        _velocities.push_back(def.linearVelocity + b2Cross(def.angularVelocity, p - def.position));
        // The destruction mark is stripped from the caller's flags; only destroyParticle() and
        // expiry set it, together with _hasZombies.
        _flags.push_back(def.flags & ~static_cast<uint32_t>(kZombieParticle));
        _groupOf.push_back(group);
        _expiry.push_back(0);
        _born.push_back(_nextBorn++);
        _notify.push_back(0);
        if (def.lifetime > 0.0f) setParticleLifetime(getParticleCount() - 1, def.lifetime);
    }
    _groups.push_back(group);
    group->updateStatistics();
    return group;
}

// Removes marked and expired particles in one pass over the arrays and drops groups left empty.
// Expired ones are always reported to the listener. Besides step(), makeRoom() calls this, so
// removal can also happen while a group is being created.
void ParticleWorld::removeDestroyed() {
    for (size_t i = 0; i < _expiry.size(); ++i) {
        if (_expiry[i] > 0 && _expiry[i] <= _time && !(_flags[i] & kZombieParticle)) {
            _flags[i] |= kZombieParticle;
            _notify[i] = 1;
            _hasZombies = true;
        }
    }
    if (!_hasZombies) return;
    // Cleared before the listener runs, so that a particle destroyed from inside the listener
    // raises it again for a later pass.
    _hasZombies = false;
    // Listeners hear about every particle before any index changes.
    if (_listener) {
        for (size_t i = 0; i < _flags.size(); ++i) {
            if ((_flags[i] & kZombieParticle) && _notify[i]) _listener(this, static_cast<int>(i));
        }
    }
    for (ParticleGroup* g : _groups) {
        // A first index of -1 stands for no survivor seen yet; the loop below sets it at the first
        // one and counts the rest.
        g->_first = -1;
        g->_count = 0;
    }
    size_t out = 0;
    // Survivors slide down in order: if 1 of 0 to 3 is dead, 2 and 3 move to 1 and 2. As out never
    // passes i, nothing is overwritten before it is read, and keeping the order is what keeps each
    // group's range contiguous.
    for (size_t i = 0; i < _flags.size(); ++i) {
        if (_flags[i] & kZombieParticle) continue;
        _positions[out] = _positions[i];
        _velocities[out] = _velocities[i];
        _flags[out] = _flags[i];
        _groupOf[out] = _groupOf[i];
        _expiry[out] = _expiry[i];
        _born[out] = _born[i];
        _notify[out] = 0;
        if (ParticleGroup* g = _groupOf[out]) {
            if (g->_first < 0) g->_first = static_cast<int>(out);
            g->_count++;
        }
        ++out;
    }
    _positions.resize(out);
    _velocities.resize(out);
    _flags.resize(out);
    _groupOf.resize(out);
    _expiry.resize(out);
    _born.resize(out);
    _notify.resize(out);
    std::vector<ParticleGroup*> kept;
    for (ParticleGroup* g : _groups) {
        // An emptied group gets a valid, empty range at the end of the buffer in place of the -1
        // marker.
        if (g->_count == 0) g->_first = static_cast<int>(out);
        if (g->_count == 0 && !(g->_groupFlags & kParticleGroupCanBeEmpty)) {
            // Detached before release, so that anyone still holding the group sees isDestroyed()
            // return true.
            g->_world = nullptr;
            g->release();
        } else {
            kept.push_back(g);
        }
    }
    _groups.swap(kept);
}

// Lists each pair of particles closer than one diameter. Cells are one diameter wide, so partners
// can only be in the same cell or the eight around it; sorting by cell key puts each cell's
// particles side by side, without a hash table.
void ParticleWorld::findContacts() {
    _contacts.clear();
    _cells.clear();
    float size = diameter();
    float reach2 = size * size;
    for (int i = 0; i < getParticleCount(); ++i) {
        const b2Vec2& p = _positions[static_cast<size_t>(i)];
        _cells.push_back({cellKey(cellCoord(p.x, size), cellCoord(p.y, size)), i});
    }
    std::sort(_cells.begin(), _cells.end());
    auto test = [&](int a, int b) {
        if (a > b) std::swap(a, b);
        b2Vec2 d = _positions[static_cast<size_t>(b)] - _positions[static_cast<size_t>(a)];
        float dist2 = d.LengthSquared();
        if (dist2 >= reach2) return;
        float dist = std::sqrt(dist2);
        b2Vec2 n = dist > size * 1e-4f ? b2Vec2(d.x / dist, d.y / dist) : pairDirection(a, b);
        // The weight runs from 0 at one diameter apart to 1 when coincident: with diameter 2, a
        // distance of 1.5 gives 0.25.
        _contacts.push_back({a, b, 1.0f - dist / size, n});
    };
    for (size_t k = 0; k < _cells.size(); ++k) {
        uint64_t key = _cells[k].first;
        int i = _cells[k].second;
        // Starting at k + 1 pairs each particle only with later ones in its own cell, so none
        // meets itself or is paired twice.
        for (size_t m = k + 1; m < _cells.size() && _cells[m].first == key; ++m)
            test(i, _cells[m].second);
        int32_t ix = static_cast<int32_t>((key >> 32) ^ 0x80000000u);
        int32_t iy = static_cast<int32_t>((key & 0xFFFFFFFFu) ^ 0x80000000u);
        // The cells after this one in scan order, so that every pair is seen once.
        const int32_t neighbours[4][2] = {{ix, iy + 1}, {ix + 1, iy - 1}, {ix + 1, iy}, {ix + 1, iy + 1}};
        for (const auto& nb : neighbours) {
            uint64_t nk = cellKey(nb[0], nb[1]);
            // Indices start at 0, so -1 sorts before every entry of the cell and the search lands
            // on its first particle.
            auto it = std::lower_bound(_cells.begin(), _cells.end(), std::make_pair(nk, -1));
            for (; it != _cells.end() && it->first == nk; ++it)
                test(i, it->second);
        }
    }
}

// Changes velocities only, in two passes: the first totals the overlap of each particle, and the
// second needs those totals complete before it can judge pressure. Contacts are handled one after
// another, each seeing the velocities left by those before it.
void ParticleWorld::solveContacts(float h) {
    // The speed that carries a particle one diameter in one sub-step scales every response.
    float critical = diameter() / h;
    _weights.assign(_positions.size(), 0.0f);
    for (const Contact& c : _contacts) {
        _weights[static_cast<size_t>(c.a)] += c.weight;
        _weights[static_cast<size_t>(c.b)] += c.weight;
    }
    b2Vec2* v = _velocities.data();
    for (const Contact& c : _contacts) {
        size_t a = static_cast<size_t>(c.a), b = static_cast<size_t>(c.b);
        // Pressure: only what exceeds the weight of particles at rest spacing pushes.
        float ha = std::max(0.0f, std::min(_weights[a], 5.0f) - 1.0f);
        float hb = std::max(0.0f, std::min(_weights[b], 5.0f) - 1.0f);
        float push = _def.pressureStrength * critical * c.weight * (ha + hb);
        ParticleGroup* ga = _groupOf[a];
        ParticleGroup* gb = _groupOf[b];
        if (ga != gb) {
            if ((ga && (ga->_groupFlags & kSolidParticleGroup)) ||
                (gb && (gb->_groupFlags & kSolidParticleGroup)))
                push += _def.ejectionStrength * critical * c.weight * c.weight;
            if ((_flags[a] & kRepulsiveParticle) && (_flags[b] & kRepulsiveParticle))
                push += _def.repulsiveStrength * critical * c.weight;
        }
        // Each side takes half the push in opposite directions; with equal particle masses this
        // leaves the pair's total momentum unchanged.
        b2Vec2 f = push * 0.5f * c.normal;
        v[a] -= f;
        v[b] += f;
        // Damping takes away part of the speed at which the two approach.
        float vn = b2Dot(v[b] - v[a], c.normal);
        if (vn < 0.0f) {
            // With k = 0.5 and an approach speed of 4, vn is -4 and each particle changes by 1,
            // leaving 2. The cap means one contact removes at most half the approach, so it cannot
            // make the pair bounce.
            float k = std::min(_def.dampingStrength * c.weight, 0.5f);
            b2Vec2 d = (k * vn * 0.5f) * c.normal;
            v[a] += d;
            v[b] -= d;
        }
    }
}

// Moves overlapping particles out of fixtures and stops them moving further in. One query around
// all the particles gathers the candidate fixtures, and a box test per particle then skips most of
// the exact shape tests.
void ParticleWorld::solveCollisions() {
    if (!_world || _positions.empty()) return;
    float r = _def.radius;
    b2AABB all;
    all.lowerBound = all.upperBound = _positions[0];
    for (const b2Vec2& p : _positions) {
        all.lowerBound = b2Min(all.lowerBound, p);
        all.upperBound = b2Max(all.upperBound, p);
    }
    all.lowerBound -= b2Vec2(r, r);
    all.upperBound += b2Vec2(r, r);
    FixtureCollector collector(_fixtureScratch);
    _world->QueryAABB(&collector, all);
    float mass = getParticleMass();
    for (b2Fixture* fixture : collector.fixtures) {
        b2Body* body = fixture->GetBody();
        const b2Transform& xf = body->GetTransform();
        b2AABB box = fixture->GetAABB(0);
        for (size_t i = 0; i < _positions.size(); ++i) {
            b2Vec2& p = _positions[i];
            if (p.x < box.lowerBound.x - r || p.x > box.upperBound.x + r || p.y < box.lowerBound.y - r ||
                p.y > box.upperBound.y + r)
                continue;
            b2Vec2 localNormal;
            float depth;
            if (!penetration(*fixture->GetShape(), b2MulT(xf, p), r, localNormal, depth)) continue;
            b2Vec2 n = b2Mul(xf.q, localNormal);
            // Changes the stored position itself, so fixtures handled later test the corrected
            // place.
            p += depth * n;
            b2Vec2& v = _velocities[i];
            // Speed is measured relative to the body's surface at that point, so a moving body
            // carries particles along. Only the inward part is removed: vn = -3 adds 3 along n and
            // leaves sliding untouched.
            float vn = b2Dot(v - body->GetLinearVelocityFromWorldPoint(p), n);
            if (vn < 0.0f) {
                b2Vec2 dv = -vn * n;
                v += dv;
                // A dynamic body receives the opposite of the particle's momentum change, and the
                // last argument wakes it if it was asleep.
                if (body->GetType() == b2_dynamicBody) body->ApplyLinearImpulse(-mass * dv, p, true);
            }
        }
    }
}

void ParticleWorld::step(float dt, int iterations) {
    if (!(dt > 0.0f)) return;
    // Time moves on before the removal, so particles whose lifetime ends within this step are gone
    // before anything is simulated.
    _time += dt;
    removeDestroyed();
    if (_positions.empty()) return;
    iterations = std::clamp(iterations, 1, 16);
    float h = dt / static_cast<float>(iterations);
    b2Vec2 gravity = _world ? _world->GetGravity() : b2Vec2(0, 0);
    gravity *= _def.gravityScale * h;
    // At this speed a particle covers one diameter in a sub-step: with diameter 2 and h = 1/60 the
    // limit is 120. Faster ones are slowed for good below, which makes it harder to jump through
    // thin shapes.
    float limit = diameter() / h;
    for (int it = 0; it < iterations; ++it) {
        for (b2Vec2& v : _velocities)
            v += gravity;
        // Runs again in each sub-step because the moves and collision pushes of the previous one
        // have changed the distances.
        findContacts();
        solveContacts(h);
        for (size_t i = 0; i < _positions.size(); ++i) {
            b2Vec2& v = _velocities[i];
            float speed2 = v.LengthSquared();
            if (speed2 > limit * limit) v *= limit / std::sqrt(speed2);
            _positions[i] += h * v;
        }
        solveCollisions();
    }
}

}  // namespace e2d

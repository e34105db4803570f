#include "Flight/FlightSimulator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>

#include "Data/RocketHeadInfo.h"
#include "Flight/FlyingData.h"
#include "Flight/RocketBody.h"
#include "Flight/RocketHead.h"
#include "Flight/RocketObject.h"
#include "Flight/RocketPushSwitch.h"
#include "Physics/PhysicsObject.h"

namespace {

// The rocket is at most this far from x = 0 at any point, a stone's own size included (metres).
constexpr float kReach = 1.2f;
// Half the width of the widest rocket part, and a little more (metres).
constexpr float kColumn = 0.6f;
// The two seconds between the tap (the stones placed) and the first burn, in steps.
constexpr int kPrelaunchSteps = 121;

// A body built from a definition, without a node.
struct SimBody : PhysicsObject {};

// A per-frame callback of the engine's scheduler: the frame in which it is scheduled does not run it,
// and a delayed one fires once its delay has passed (less the scheduler's rounding allowance).
struct Timer {
    bool on = false;
    bool started = false;
    float elapsed = 0.0f;
    float delay = 0.0f;

    void schedule(float d = 0.0f) {
        on = true;
        started = false;
        elapsed = 0.0f;
        delay = d;
    }
    void cancel() { on = false; }
    // True when an every-frame callback runs this frame.
    bool tick() {
        if (!on) return false;
        if (!started) {
            started = true;
            return false;
        }
        return true;
    }
    // True when a delayed or interval callback fires this frame.
    bool fires(float dt) {
        if (!tick()) return false;
        elapsed += dt;
        return elapsed + std::max(1e-5f, delay * 1e-4f) >= delay;
    }
};

struct Stage {
    SimBody part;
    float height = 64.0f;
    float pushPower = 96.0f;
    float pushTime = 0.0f;
    float remaining = 2.0f;
    float force = 0.0f;
    int burn = RocketBody::kNotFired;
    b2Joint* joint = nullptr;
    Timer lock, firstBurn, timedBurn, dropDelay;
};

// Where the stones of one seed are once they have drifted for the two seconds before the launch,
// worked out once in a world of their own: the same as with the rocket standing there as long as no
// stone comes down to its nose, which is what `lowest` tells.
struct StoneStart {
    int kind = 0;
    b2Vec2 position{0.0f, 0.0f};
    float angle = 0.0f;
    b2Vec2 velocity{0.0f, 0.0f};
    float spin = 0.0f;
};
struct DriftedStones {
    std::vector<StoneStart> stones;
    float lowest = 0.0f;  // the lowest any stone over the rocket's column came, metres
};

const e2d::ValueMap* stoneBody(int kind) {
    const e2d::ValueMap& bodies = FlyingData::stoneBodies();
    auto body = bodies.find(std::to_string(kind));
    return body == bodies.end() || body->second.getType() != e2d::Value::Type::MAP
               ? nullptr
               : &body->second.asValueMap();
}

const DriftedStones& driftedStones(uint64_t seed, const std::vector<FlyingData::StonePlacement>& layout) {
    static std::map<uint64_t, DriftedStones> cache;
    if (auto it = cache.find(seed); it != cache.end()) return it->second;
    b2World world(b2Vec2(0.0f, 0.0f));
    world.SetAllowSleeping(true);
    world.SetContinuousPhysics(false);
    struct Placed {
        int kind;
        std::unique_ptr<PhysicsObject> body;
    };
    std::vector<Placed> placed;
    for (const auto& placement : layout) {
        const e2d::ValueMap* definition = stoneBody(placement.kind);
        if (!definition) continue;
        auto stone = std::make_unique<PhysicsObject>();
        stone->buildBody(&world, *definition);
        if (!stone->getBody()) continue;
        stone->setTransform(placement.position, 0.0f);
        stone->getBody()->SetLinearVelocity(placement.velocity);
        placed.push_back({placement.kind, std::move(stone)});
    }
    DriftedStones drifted;
    drifted.lowest = std::numeric_limits<float>::max();
    // Only stones over the rocket's column can come down on it.
    auto note = [&] {
        for (const auto& p : placed)
            for (b2Fixture* f = p.body->getBody()->GetFixtureList(); f; f = f->GetNext()) {
                const b2AABB& box = f->GetAABB(0);
                if (box.upperBound.x > -kColumn && box.lowerBound.x < kColumn)
                    drifted.lowest = std::min(drifted.lowest, box.lowerBound.y);
            }
    };
    note();
    for (int i = 0; i < kPrelaunchSteps; ++i) {
        world.Step(FlightSimulator::kStep, 10, 10);
        note();
    }
    for (const auto& p : placed) {
        b2Body* b = p.body->getBody();
        drifted.stones.push_back(
            {p.kind, b->GetPosition(), b->GetAngle(), b->GetLinearVelocity(), b->GetAngularVelocity()});
    }
    return cache.emplace(seed, std::move(drifted)).first->second;
}

class Flight {
  public:
    Flight(const FlightSimulator::Plan& plan) : _plan(plan), _random(plan.seed), _world(b2Vec2(0.0f, 0.0f)) {
        _world.SetAllowSleeping(true);
        // Every body of a flight is dynamic and none is a bullet, so no time of impact is ever solved:
        // the search for one can go.
        _world.SetContinuousPhysics(false);
    }

    bool build();
    FlightSimulator::Result run();

  private:
    int randomRange(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(_random); }
    void placeStones();
    void release(Stage& stage);
    void dropBottom();
    void openWindow(Stage& stage);
    void tap();
    void frame();
    float footOfRocket() const;
    void dropLeftBehind();

    const FlightSimulator::Plan& _plan;
    std::mt19937_64 _random;
    b2World _world;
    SimBody _head;
    std::vector<std::unique_ptr<Stage>> _stages;  // attached, top first
    std::vector<std::unique_ptr<Stage>> _dropped;
    std::vector<std::unique_ptr<SimBody>> _stones;
    Timer _headLock, _locationUpdate, _landDelay, _window;
    Stage* _windowStage = nullptr;
    float _windowLength = RocketObject::kFirstWindow;
    float _nextWindow = RocketObject::kFirstWindow;
    float _windowElapsed = 0.0f;
    float _progress = 0.0f;
    int _windowIndex = 0;
    double _target = 0.0;
    float _nodeY = 0.0f;
    int64_t _reported = 0;
    float _seconds = 0.0f;
    bool _ended = false;
    FlightSimulator::Result _result;
};

bool Flight::build() {
    RocketHeadInfo* rocket = _plan.rocket;
    if (!rocket || !rocket->objectInfo) return false;
    const size_t wanted = static_cast<size_t>(std::max(1, _plan.stages));
    for (const auto& row : rocket->bodies) {
        if (_stages.size() >= wanted) break;
        if (!row || !row->objectInfo) continue;
        auto stage = std::make_unique<Stage>();
        stage->part.buildBody(&_world, row->objectInfo->getBodyData());
        if (!stage->part.getBody()) continue;
        stage->pushPower = row->pushPower;
        stage->pushTime = row->pushTime;
        stage->remaining = row->pushTime;
        if (row->objectInfo->heightMain > 0) stage->height = static_cast<float>(row->objectInfo->heightMain);
        stage->lock.on = stage->lock.started = true;
        _stages.push_back(std::move(stage));
    }
    _head.buildBody(&_world, rocket->objectInfo->getBodyData());
    if (_stages.empty() || !_head.getBody()) return false;

    float stack = 0.0f;
    for (const auto& stage : _stages)
        stack += stage->height;
    _head.setTransform(e2d::Vec2(0.0f, stack + RocketHead::kGroundLevel), 0.0f);
    float v = stack;
    b2Body* above = _head.getBody();
    for (const auto& stage : _stages) {
        stage->part.setTransform(e2d::Vec2(0.0f, v - stage->height + RocketHead::kGroundLevel), 0.0f);
        v -= stage->height;
        b2WeldJointDef def;
        def.Initialize(stage->part.getBody(), above, above->GetPosition());
        stage->joint = _world.CreateJoint(&def);
        above = stage->part.getBody();
    }
    _headLock.on = _headLock.started = true;
    _nodeY = _head.getBody()->GetPosition().y * PhysicsObject::kUnitsPerMetre;

    if (_plan.stones) placeStones();
    // The launch: the bottom stage's first burn, and the head reporting its height.
    _stages.back()->remaining = RocketBody::kLaunchBurn;
    _stages.back()->force = _stages.back()->pushPower;
    _stages.back()->firstBurn.schedule();
    _locationUpdate.schedule();
    return true;
}

void Flight::placeStones() {
    const auto layout = FlyingData::stoneLayout([this](int lo, int hi) { return randomRange(lo, hi); });
    float nose = _head.getBody()->GetPosition().y;
    for (b2Fixture* f = _head.getBody()->GetFixtureList(); f; f = f->GetNext())
        nose = std::max(nose, f->GetAABB(0).upperBound.y);
    const DriftedStones& drifted = driftedStones(_plan.seed, layout);
    if (drifted.lowest > nose + 0.1f) {
        // The stones never came near the rocket on the tower: they start where they drifted to.
        for (const StoneStart& start : drifted.stones) {
            auto stone = std::make_unique<SimBody>();
            stone->buildBody(&_world, *stoneBody(start.kind));
            b2Body* body = stone->getBody();
            body->SetTransform(start.position, start.angle);
            body->SetLinearVelocity(start.velocity);
            body->SetAngularVelocity(start.spin);
            _stones.push_back(std::move(stone));
        }
        return;
    }
    for (const auto& placement : layout) {
        const e2d::ValueMap* definition = stoneBody(placement.kind);
        if (!definition) continue;
        auto stone = std::make_unique<SimBody>();
        stone->buildBody(&_world, *definition);
        if (!stone->getBody()) continue;
        stone->setTransform(placement.position, 0.0f);
        stone->getBody()->SetLinearVelocity(placement.velocity);
        _stones.push_back(std::move(stone));
    }
    // A tall rocket stands among the stones: they drift around it for the two seconds.
    for (int i = 0; i < kPrelaunchSteps; ++i) {
        RocketObject::lockVertical(_head.getBody());
        for (const auto& stage : _stages)
            RocketObject::lockVertical(stage->part.getBody());
        _world.Step(FlightSimulator::kStep, 10, 10);
    }
}

void Flight::release(Stage& stage) {
    stage.firstBurn.cancel();
    stage.timedBurn.cancel();
    stage.dropDelay.cancel();
    stage.lock.cancel();
    if (!stage.joint) return;
    _world.DestroyJoint(stage.joint);
    stage.joint = nullptr;
    int spin = randomRange(RocketBody::kSpinMin, RocketBody::kSpinMax);
    if (randomRange(0, 1) == 1) spin = -spin;
    b2Body* body = stage.part.getBody();
    body->ApplyAngularImpulse(static_cast<float>(spin) * 0.01f * body->GetInertia(), true);
}

void Flight::dropBottom() {
    if (_stages.empty()) return;
    Stage& bottom = *_stages.back();
    if (bottom.burn == RocketBody::kBurning) bottom.burn = RocketBody::kStopped;
    release(bottom);
    if (_windowStage == &bottom) _windowStage = nullptr;
    _dropped.push_back(std::move(_stages.back()));
    _stages.pop_back();
    if (_stages.empty()) _landDelay.schedule(RocketHead::kLandingDelay);
}

void Flight::openWindow(Stage& stage) {
    _windowStage = &stage;
    _windowLength = _nextWindow;
    _nextWindow *= RocketObject::kWindowShrink;
    _windowElapsed = 0.0f;
    _progress = 0.0f;
    _window.schedule();
    _target = _plan.tapAt ? _plan.tapAt(_windowIndex) : 0.85;
    _result.windows.push_back(_windowLength);
    ++_windowIndex;
}

void Flight::tap() {
    _window.cancel();
    const float p = _progress;
    _result.ranks.push_back(RocketPushSwitch::rankOf(p));
    Stage* stage = _windowStage;
    _windowStage = nullptr;
    if (!stage) return;
    if (stage != _stages.back().get()) dropBottom();
    if (stage->burn != RocketBody::kNotFired) return;
    stage->remaining = stage->pushTime * p;
    stage->burn = RocketBody::kBurning;
    stage->force = stage->pushPower * p;
    stage->timedBurn.schedule();
}

float Flight::footOfRocket() const {
    float foot = _head.getBody()->GetPosition().y;
    for (const auto& stage : _stages)
        foot = std::min(foot, stage->part.getBody()->GetPosition().y);
    return foot;
}

void Flight::dropLeftBehind() {
    // Released stages and stones that fall behind the rocket: well below its foot and slower than it,
    // they can never touch it again (nothing in the flight pulls the rocket back).
    const float foot = footOfRocket() - 2.0f;
    const float speed = _head.getBody()->GetLinearVelocity().y - 0.25f;
    auto behind = [&](b2Body* body) {
        return body && body->GetPosition().y < foot && body->GetLinearVelocity().y < speed;
    };
    // Stones beside the rocket's path (past its widest part and a stone's size) that drift further
    // out never come back to it.
    auto aside = [](b2Body* body) {
        const float x = body->GetPosition().x;
        return std::fabs(x) > kReach && x * body->GetLinearVelocity().x >= 0.0f;
    };
    for (const auto& stage : _dropped)
        if (behind(stage->part.getBody())) stage->part.destroyBody();
    _stones.erase(std::remove_if(_stones.begin(), _stones.end(),
                                 [&](const std::unique_ptr<SimBody>& stone) {
                                     if (!behind(stone->getBody()) && !aside(stone->getBody())) return false;
                                     stone->destroyBody();
                                     return true;
                                 }),
                  _stones.end());
}

void Flight::frame() {
    const float dt = FlightSimulator::kStep;
    if (_window.on && _window.started && _target >= 0.0 && _progress >= _target) tap();

    // The stages' steps, top first, as the scheduler runs them.
    for (size_t i = 0; i < _stages.size() && !_ended; ++i) {
        Stage& stage = *_stages[i];
        if (stage.lock.on) RocketObject::lockVertical(stage.part.getBody());
        if (stage.firstBurn.tick()) {
            stage.remaining -= dt;
            if (stage.remaining >= 0.0f) {
                stage.part.getBody()->ApplyForceToCenter(RocketBody::thrustVector(stage.force), true);
            } else {
                stage.firstBurn.cancel();
                openWindow(stage);
            }
        }
        if (stage.timedBurn.tick()) {
            stage.remaining -= dt;
            if (stage.remaining >= 0.0f) {
                stage.part.getBody()->ApplyForceToCenter(RocketBody::thrustVector(stage.force), true);
            } else {
                stage.lock.cancel();
                stage.timedBurn.cancel();
                stage.burn = RocketBody::kStopped;
                stage.dropDelay.schedule(RocketBody::kDropDelay);
            }
        }
        if (stage.dropDelay.fires(dt)) {
            stage.dropDelay.cancel();
            if (_stages.size() == 1) dropBottom();
            if (_stages.size() >= 2) openWindow(*_stages[_stages.size() - 2]);
            break;
        }
    }
    // The head: its lock, its height report, the landing.
    RocketObject::lockVertical(_head.getBody());
    if (_locationUpdate.tick()) _reported = static_cast<int64_t>(_nodeY);
    if (_landDelay.fires(dt)) {
        _ended = true;
        return;
    }
    _world.Step(dt, 10, 10);
    dropLeftBehind();
    if (_window.tick()) {
        _windowElapsed += dt;
        _progress = std::clamp(_windowElapsed / _windowLength, 0.0f, 1.0f);
        if (_windowElapsed > _windowLength) {
            _window.cancel();
            _result.exploded = true;
            _ended = true;
        }
    }
    _nodeY = _head.getBody()->GetPosition().y * PhysicsObject::kUnitsPerMetre;
    _seconds += dt;
}

FlightSimulator::Result Flight::run() {
    _result.flown = true;
    // A flight cannot last longer than its burns and windows allow; the cap only guards bad rows.
    for (int frames = 0; frames < 60 * 60 * 10 && !_ended; ++frames)
        frame();
    _result.height = _reported;
    _result.seconds = _seconds;
    return _result;
}

}  // namespace

FlightSimulator::Result FlightSimulator::fly(const Plan& plan) {
    Flight flight(plan);
    if (!flight.build()) return Result();
    return flight.run();
}

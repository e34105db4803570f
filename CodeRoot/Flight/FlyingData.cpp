/*
 * Keeps the best height across flights and turns each reported height into a record check, a
 * planet index and two callbacks. prepareLaunch has to run before the heights of a flight come in:
 * it clears the record flag, reads the planet distances, puts up the record line and scatters the
 * stones. updateLocation then works on those values and starts the celebration once, when the old
 * best is first passed. World, container and layer are taken from RocketFlyCache, so they must be
 * set there before prepareLaunch for line and stones to appear.
 */
#include "Flight/FlyingData.h"

#include <algorithm>

#include "Animate/FrameAnimation.h"
#include "Animate/FrameResource.h"
#include "Data/PlanetInfo.h"
#include "Flight/FlightEffects.h"
#include "Flight/RocketFlyCache.h"
#include "Physics/PhysicsFrameAnimation.h"
#include "Platform/SdkLeaderBoard.h"
#include "Platform/ServerSettings.h"
#include "State/PlanetManageData.h"
#include "State/UserPropertyData.h"
#include "engine/action/Actions.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Random.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace {
FlyingData* g_flying = nullptr;

constexpr int kTutorialFlightStep = 2;
constexpr int kZStone = 20;
constexpr int kZRecord = 20;
constexpr int kZFlash = 3;
const e2d::Color4B kRecordFlash(127, 0, 127, 127);

e2d::SpriteFrame* frameNamed(const char* name) {
    return e2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
}
}  // namespace

FlyingData* FlyingData::getInstance() {
    if (!g_flying) {
        // The pointer is set before loading starts, so a getInstance call made during the load
        // finds this object instead of creating a second one.
        g_flying = new FlyingData();
        g_flying->loadData();
    }
    return g_flying;
}

void FlyingData::destroyInstance() {
    delete g_flying;
    g_flying = nullptr;
}

std::string& FlyingData::flightBoardId() {
    // Being a local static, the identifier is ready at the first call, so it can be set before the
    // single instance exists and outlives destroyInstance.
    static std::string id = ServerSettings::kDefaultFlightBoard;
    return id;
}

FlyingData::FlyingData() {
    _saveName = "Flying";
    resetCallbacks();
}

FlyingData::~FlyingData() {
    clearBestView();
}

// The people count is cleared here and not in prepareLaunch, so a count set before the launch is
// prepared survives it.
void FlyingData::init() {
    _bestRecord = 0;
    _peopleOnFlight = 0;
}

void FlyingData::loadDataFromJson(const rapidjson::Value& root) {
    if (!root.IsObject()) return;
    auto it = root.FindMember("bestRecord");
    // A missing or non-integer entry leaves the current best as it is; a negative one is raised to
    // 0.
    if (it != root.MemberEnd() && it->value.IsInt64())
        _bestRecord = std::max<int64_t>(it->value.GetInt64(), 0);
}

void FlyingData::writeDataToJson(rapidjson::Value& root, rapidjson::Document::AllocatorType& allocator) {
    root.AddMember("bestRecord", _bestRecord, allocator);
}

void FlyingData::setLocationCallback(LocationCallback callback) {
    // Calling an empty std::function throws, so an empty callback is replaced by one that does
    // nothing and updateLocation can call without checking.
    _locationCallback = callback ? std::move(callback) : [](int64_t, int64_t, int64_t) {};
}

void FlyingData::setRecordCallback(RecordCallback callback) {
    _recordCallback = callback ? std::move(callback) : [](int64_t) {};
}

void FlyingData::resetCallbacks() {
    setLocationCallback(nullptr);
    setRecordCallback(nullptr);
}

void FlyingData::prepareLaunch() {
    // A line of an earlier flight belongs to a container that may be gone.
    clearBestView();
    _recordBroken = false;
    _currentHeight = 0;
    _planetReached = 0;
    PlanetData* planet = PlanetManageData::getInstance()->getCurrentPlanet();
    _planetBaseDistance = planet && planet->getInfo() ? planet->getInfo()->location : 0;
    PlanetPool::getInstance()->getPlanetsDistances(_planetDistances);
    _newRecordAnimation = FrameResource::getAnimationByName("fly/new_record");
    _bestFrame = frameNamed("effect/record/best.png");

    _recordLineHeight = static_cast<float>(_bestRecord);
    e2d::Node* container = RocketFlyCache::get().container;
    // A best of exactly 1024 shows no line; a best of 2000 puts it at 2064.
    if (_bestRecord > kRecordLineMinimum) {
        _recordLineHeight = static_cast<float>(_bestRecord) + kRecordLineOffset;
        if (container) {
            e2d::Sprite* line = e2d::Sprite::createWithSpriteFrame(frameNamed("effect/record/line.png"));
            if (line) {
                line->setBlendFunc(e2d::BlendFunc::ADDITIVE);
                line->setCascadeOpacityEnabled(true);
                // The marker sits on the line's left end and fades with it.
                if (_bestFrame) {
                    e2d::Sprite* best = e2d::Sprite::createWithSpriteFrame(_bestFrame.get());
                    best->setAnchorPoint(e2d::Vec2(0.0f, 0.0f));
                    best->setPosition(12.0f, line->getContentSize().height);
                    line->addChild(best);
                }
                container->addChild(line, kZRecord);
                // The list holds its own reference, so the node stays valid even if the container
                // is destroyed first.
                _bestViews.emplace_back(line);
            }
        }
    }
    for (const auto& node : _bestViews)
        node->setPosition(0.0f, _recordLineHeight);
    placeStones();
}

// Walks 21 columns from left to right and tries several rows in each. The value b is drawn once,
// so it sets the density of the whole flight: a try gives a stone with a chance of 1 in b + 1,
// from 1 in 3 down to 1 in 7.
std::vector<FlyingData::StonePlacement> FlyingData::stoneLayout(const RandomRange& random) {
    std::vector<StonePlacement> stones;
    const int b = random(2, 6);
    for (int n = 10; n >= -10; --n) {
        // The limit is drawn again at each check. Rows 0 to 6 therefore always pass, row 7 passes
        // for draws of 8 to 12, and row 11 needs a 12, so a column gets 7 to 12 tries with the low
        // counts more likely.
        for (int i = 0; i < random(7, 12); ++i) {
            if (random(0, b) != 0) continue;
            StonePlacement stone;
            stone.kind = random(0, 3);
            stone.playSpeed = static_cast<float>(random(-1000, 1000)) * 0.001f;
            // Column n = 10 lies around x = -320 and n = -10 around x = 320. Row 0 starts at a
            // height of 1304 to 1336, row 11 at 1480 to 1512.
            stone.position = e2d::Vec2(static_cast<float>(random(-24, 24) - 32 * n),
                                       static_cast<float>(16 * i + random(-16, 16) + 1320));
            // The sideways speed takes the sign of n, so stones on the left drift right and stones
            // on the right drift left, at up to 0.66 for the outermost columns. The upward speed
            // is 0 to 3.333.
            stone.velocity = b2Vec2(static_cast<float>(n) * static_cast<float>(random(0, 66)) * 0.001f,
                                    static_cast<float>(random(0, 3333)) * 0.001f);
            stones.push_back(stone);
        }
    }
    return stones;
}

const e2d::ValueMap& FlyingData::stoneBodies() {
    static e2d::ValueMap bodies;
    // A file that gave no bodies leaves the map empty, so the next call reads it again.
    if (bodies.empty()) {
        e2d::ValueMap file =
            e2d::FileUtils::getInstance()->getValueMapFromFile("PhysicsEditor/scene/stone.plist");
        auto it = file.find("bodies");
        if (it != file.end() && it->second.getType() == e2d::Value::Type::MAP)
            bodies = it->second.asValueMap();
    }
    return bodies;
}

void FlyingData::placeStones() {
    const RocketFlyCache& cache = RocketFlyCache::get();
    if (!cache.world || !cache.container) return;
    const e2d::ValueMap& bodies = stoneBodies();
    for (const StonePlacement& placement : stoneLayout(e2d::Random::range)) {
        auto body = bodies.find(std::to_string(placement.kind));
        // A kind without a body definition is skipped, which thins out the stones but does not
        // stop the launch.
        if (body == bodies.end() || body->second.getType() != e2d::Value::Type::MAP) continue;
        PhysicsFrameAnimation* stone = PhysicsFrameAnimation::create(
            "scene/stone/" + std::to_string(placement.kind), cache.world, body->second.asValueMap());
        if (!stone || !stone->getBody()) continue;
        stone->playAnimationLoopRandom();
        stone->setPlaySpeed(placement.playSpeed);
        cache.container->addChild(stone, kZStone);
        stone->setTransform(placement.position, 0.0f);
        stone->getBody()->SetLinearVelocity(placement.velocity);
    }
}

// Entry k is the gap between planet k and planet k + 1. With gaps of 100 and 200, a distance of 49
// gives 0 (98 < 100), while 50 gives 1: 100 is not below 100, and then 2 * (50 - 100) is below
// 200. Past the middle of the last gap the result stays at the last index, and an empty list gives
// 0.
int64_t FlyingData::planetIndexForDistance(const std::vector<int32_t>& distances, int64_t distance) {
    if (distances.empty()) return 0;
    int64_t sum = 0;
    for (size_t k = 0; k < distances.size(); ++k) {
        // Past the half-way point to the next planet the rocket counts as having reached it.
        if (2 * (distance - sum) < distances[k]) return static_cast<int64_t>(k);
        sum += distances[k];
    }
    return static_cast<int64_t>(distances.size()) - 1;
}

void FlyingData::updateLocation(int64_t height) {
    _currentHeight = height;
    if (_recordBroken) {
        // The rocket may sink after passing the record; the record is the highest point.
        _bestRecord = std::max(_bestRecord, height);
    } else if (height > _bestRecord) {
        // The flag stays set until the next prepareLaunch, so callback, sound and celebration come
        // once per flight. An equal height does not count as a record.
        _recordBroken = true;
        _bestRecord = height;
        _recordCallback(height);
        flight_fx::playSound("bestRecord");
        // Without a record line, as after a low best height, the callback and sound still come but
        // the burst and flash do not.
        if (!_bestViews.empty()) celebrateRecord();
    }
    const int64_t distance = height + _planetBaseDistance;
    int64_t index = planetIndexForDistance(_planetDistances, distance);
    // At this tutorial step only the index is held at 1; the callback still gets the true
    // distance.
    if (index > 1 && UserPropertyData::getInstance()->getGuide() == kTutorialFlightStep) index = 1;
    _planetReached = index;
    _locationCallback(height, distance, index);
}

// The line is faded, not removed: its nodes stay in _bestViews until clearBestView. Cascading
// opacity takes the marker along.
void FlyingData::celebrateRecord() {
    for (const auto& node : _bestViews) {
        node->stopAllActions();
        node->runAction(e2d::FadeTo::create(0.24f, 0));
    }
    const RocketFlyCache& cache = RocketFlyCache::get();
    if (cache.container && _newRecordAnimation) {
        if (FrameAnimation* burst = FrameAnimation::create(_newRecordAnimation.get())) {
            burst->setBlendFunc(e2d::BlendFunc::ADDITIVE);
            burst->setPosition(0.0f, _recordLineHeight);
            cache.container->addChild(burst, kZRecord);
            burst->playAnimationOnce(0.0f);
        }
    }
    flight_fx::flash(cache.layer, kRecordFlash, kZFlash, 0.32f, true);
}

void FlyingData::clearBestView() {
    for (const auto& node : _bestViews)
        node->removeFromParent();
    _bestViews.clear();
}

// The casts through unsigned types keep the low 32 bits, so a best of 4294967301 is sent as 5.
void FlyingData::uploadBestScore() {
    // The board takes 32-bit scores: the low half, as the host contract has it.
    const auto score = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(_bestRecord)));
    SdkLeaderBoard::getInstance()->uploadScore(score, getFlightBoardId());
}

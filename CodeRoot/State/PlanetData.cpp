/*
 * Holds one planet's people, rocket, colonisation and production, and moves them to and from JSON.
 * Table rows are found by id through lookUpRows(), in the constructor and again after loading, and
 * may be null. Deliveries fill the colonize counter; once that completes, the two update methods
 * turn elapsed seconds into whole gold and people and carry the fraction over to the next step.
 * Gold gathers in goldProduction until harvestGoldProduction() pays it to the shared user data.
 * Each update keeps its own time stamp, and restartGoldProduction() sets the two together.
 */
#include "State/PlanetData.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Flight/FlyingData.h"
#include "State/PlanetManageData.h"
#include "State/RocketManageData.h"
#include "State/SatelliteManageData.h"
#include "State/UserPropertyData.h"
#include "engine/base/Clock.h"

namespace {
// At most 12 hours of normal gold and 24 days of people are produced per step.
constexpr int64_t kGoldSecondsCap = 43200;
constexpr int64_t kPeopleSecondsCap = 2073600;

// Casting an out-of-range double to an integer is undefined in C++, so NaN becomes 0 and the rest
// is held to the type's limits first. The upper test uses >= because the largest int64_t rounds up
// to 2^63 as a double.
template <class Int>
Int truncSaturated(double v) {
    if (!(v == v)) return 0;
    if (v >= static_cast<double>(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
    if (v <= static_cast<double>(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
    return static_cast<Int>(v);
}

uint32_t wallNow() {
    return static_cast<uint32_t>(e2d::Clock::wallSeconds());
}

// out is left as it was when the key is missing or of another type, so defaults set earlier
// survive. The readers below do the same.
bool readInt(const rapidjson::Value& o, const char* key, int32_t& out) {
    auto it = o.FindMember(key);
    if (it == o.MemberEnd() || !it->value.IsInt()) return false;
    out = it->value.GetInt();
    return true;
}
bool readInt64(const rapidjson::Value& o, const char* key, int64_t& out) {
    auto it = o.FindMember(key);
    if (it == o.MemberEnd() || !it->value.IsInt64()) return false;
    out = it->value.GetInt64();
    return true;
}
bool readUint(const rapidjson::Value& o, const char* key, uint32_t& out) {
    auto it = o.FindMember(key);
    if (it == o.MemberEnd() || !it->value.IsUint()) return false;
    out = it->value.GetUint();
    return true;
}
bool readReal(const rapidjson::Value& o, const char* key, double& out) {
    auto it = o.FindMember(key);
    // IsDouble() refuses numbers stored as integers; RapidJSON writes a double 0 as 0.0, so values
    // from writeDataToJson() read back.
    if (it == o.MemberEnd() || !it->value.IsDouble()) return false;
    out = it->value.GetDouble();
    return true;
}
}  // namespace

PlanetData::PlanetData(int32_t planetId) : id(planetId), skinId(planetId) {
    _info = PlanetPool::getInstance()->findUnit(planetId);
    _skin = _info;
    if (_info) {
        rocketBought = _info->type == PlanetInfo::Home;
        rocketUpgradeId = _info->upgradeBegin;
        colonize.changeNeeded(_info->peopleNeeded);
    }
    lookUpRows();
}

void PlanetData::lookUpRows() {
    _rocket = RocketHeadPool::getInstance()->findUnit(rocketId);
    _upgrade = RocketUpgradePool::getInstance()->findUnit(rocketUpgradeId);
    _skin = PlanetPool::getInstance()->findUnit(skinId);
}

void PlanetData::setSkinInfo(PlanetInfo* skin) {
    _skin = skin;
    if (skin) skinId = skin->id;
}

bool PlanetData::isLaunchable() const {
    return getType() == PlanetInfo::Home || isColonized();
}

bool PlanetData::isFind() const {
    return getType() == PlanetInfo::Home || colonize.have >= 1;
}

int64_t PlanetData::getCurrentSeats() const {
    if (!_rocket || !_upgrade) return 0;
    return _rocket->getSeats(_upgrade->bodys);
}

bool PlanetData::isRocketFull() const {
    return peopleRocket >= getCurrentSeats() + _adsSeats + add_seats_number;
}

bool PlanetData::isRocketUpgradeMax() const {
    // isAbleToUpgradeRocket() relies on this answer: it reads _upgrade->price only after a false,
    // which is never given without an upgrade row.
    if (!_upgrade) return true;
    int64_t stages = _rocket ? static_cast<int64_t>(_rocket->getBodyCount()) : 0;
    if (_upgrade->bodys < stages) return _upgrade->next < 0;
    return true;
}

bool PlanetData::isAbleToUpgradeRocket() const {
    return !isRocketUpgradeMax() && UserPropertyData::getInstance()->getGold() >= _upgrade->price;
}

int64_t PlanetData::getPeoplePrice(int64_t n) {
    const double exponent = 1.0 + static_cast<double>(n) * static_cast<double>(0.001f);
    double price = std::floor(std::pow(static_cast<double>(n), exponent));
    if (!(price >= 1.0)) return 1;
    return truncSaturated<int64_t>(price);
}

bool PlanetData::isAbleToFillRocket() const {
    if (isRocketFull()) return false;
    switch (getType()) {
        case PlanetInfo::Home:
            return UserPropertyData::getInstance()->getGold() >= getFillRocketPrice();
        case PlanetInfo::Colonisable:
            return people > 0;
        default:
            return true;
    }
}

// Example: 100 people at 3 gold an hour plus a bonus of 50 make 350; with add_gold_pro at 50 the
// factor is 1.5 and the result 525.
int64_t PlanetData::getTrueHourProduction() const {
    int64_t hourGold = _info ? _info->hourGold : 0;
    float perHour = static_cast<float>(people * hourGold + add_gold_number);
    float factor = 1.0f + static_cast<float>(add_gold_pro) * 0.01f;
    return truncSaturated<int64_t>(perHour * factor);
}

void PlanetData::fillRocketOnce() {
    // Tested before the payment, so a full rocket costs nothing. Home pays gold and leaves people
    // alone; a colonisable planet gives one of its own people; other types board for free.
    if (isRocketFull()) return;
    switch (getType()) {
        case PlanetInfo::Home: {
            auto* user = UserPropertyData::getInstance();
            int64_t price = getFillRocketPrice();
            if (user->getGold() < price) return;
            user->addGold(-price);
            break;
        }
        case PlanetInfo::Colonisable:
            if (people <= 0) return;
            people -= 1;
            break;
        default:
            break;
    }
    peopleRocket += 1;
}

// One person stays on board. With 4 aboard at home, 3 return to people and the refund adds
// getPeoplePrice() for 1, 2 and 3: 1 + 2 + 3 = 6 gold.
void PlanetData::forceRemoveRocketPeople() {
    int64_t n = peopleRocket;
    if (n < 2) return;
    peopleRocket = 1;
    people += n - 1;
    if (getType() == PlanetInfo::Home) {
        int64_t refund = 0;
        for (int64_t i = 1; i <= n - 1; ++i)
            refund += getPeoplePrice(i);
        auto* user = UserPropertyData::getInstance();
        user->addGold(refund);
        user->refreashGoldView();
    }
}

void PlanetData::doRocketUpgrade() {
    if (!_upgrade || !_rocket) return;
    if (_upgrade->bodys >= static_cast<int64_t>(_rocket->getBodyCount()) || _upgrade->next < 0) return;
    // The gold isn't checked here, so ask isAbleToUpgradeRocket() first. The price is paid while
    // _upgrade still points at the old row.
    UserPropertyData::getInstance()->addGold(-_upgrade->price);
    rocketUpgradeId = _upgrade->next;
    _upgrade = RocketUpgradePool::getInstance()->findUnit(rocketUpgradeId);
}

void PlanetData::updateRocketSkin(int32_t newRocketId) {
    if (RocketHeadInfo* row = RocketHeadPool::getInstance()->findUnit(newRocketId)) {
        rocketId = newRocketId;
        _rocket = row;
    }
}

void PlanetData::peopleLaunch() {
    // The count is handed over before the reset to 1, or the flight would carry one person.
    FlyingData::getInstance()->setPeopleOnFlight(peopleRocket);
    peopleRocket = 1;
}

void PlanetData::doColonize(int64_t delivered) {
    if (isColonized()) {
        people += delivered;
        if (_reward_index <= 2) {
            _people_colonize += delivered;
            restartGoldProduction();
        }
        return;
    }
    int64_t overflow = colonize.addPieces(delivered);
    if (!isColonized()) return;
    PlanetManageData::getInstance()->updateFilterRefugee();
    restartGoldProduction();
    // Example: at 90 of 100, a delivery of 30 completes the counter with 20 over, so 100 + 20 =
    // 120 people settle. Until then deliveries count only in colonize and people stays unchanged.
    int64_t arrived = colonize.have + overflow;
    people += arrived;
    if (_reward_index <= 2) {
        _people_colonize += arrived;
        restartGoldProduction();
    }
}

void PlanetData::getStarPeopleReward() {
    // A damaged save may hold any index; only 0..2 name a star.
    if (_info && _reward_index >= 0 && _reward_index <= 2) {
        auto index = static_cast<size_t>(_reward_index);
        // At most one star per call, even if enough people have come for two; the saves below run
        // either way.
        if (_people_colonize >= _info->starNumber[index]) {
            _info->starReward[index].obtainReward();
            _reward_index += 1;
        }
    }
    PlanetManageData::getInstance()->refreashPeopleView();
    UserPropertyData::getInstance()->saveData();
    PlanetManageData::getInstance()->saveData();
    RocketManageData::getInstance()->saveData();
    SatelliteManageData::getInstance()->saveData();
}

// With both time stamps moved to now, the time before it yields nothing. Unpaid gold and its
// fraction are dropped, while people_Deviation is kept.
void PlanetData::restartGoldProduction() {
    goldProduction = 0;
    goldDeviation = 0.0;
    productionTime = people_productionTime = wallNow();
}

int64_t PlanetData::harvestGoldProduction(int64_t multiple) {
    if (!isColonized()) return 0;
    // 64-bit: late-game income past 2^31 must not wrap into a loss.
    int64_t amount = goldProduction * multiple;
    UserPropertyData::getInstance()->addGold(amount);
    goldProduction = 0;
    return amount;
}

void PlanetData::updateGoldProduction(uint32_t now) {
    if (!_info || _info->type == PlanetInfo::Home || !isColonized()) return;
    if (goldDeviation >= 1.0) {
        auto carried = truncSaturated<int64_t>(goldDeviation);
        goldProduction += carried;
        goldDeviation -= static_cast<double>(carried);
    }
    int64_t dt = static_cast<int64_t>(now) - static_cast<int64_t>(productionTime);
    if (dt < 1) return;
    int64_t doubled = static_cast<int64_t>(multipleFinishTime) - static_cast<int64_t>(productionTime);
    // Only the part of the step before multipleFinishTime is doubled: none if it ended before the
    // step, at most the whole step.
    doubled = std::clamp<int64_t>(doubled, 0, dt);
    const float extra = static_cast<float>(add_gold_number) / 3600.0f;
    const float factor = 1.0f + static_cast<float>(add_gold_pro) * 0.01f;
    const double rate = (_info->getGoldProductSpeed(0, 0) * static_cast<double>(people) + extra) * factor;
    // The cap holds back only undoubled time. For a step of 50000 s with 1000 s doubled: 2 * 1000
    // + min(49000, 43200) = 45200.
    const int64_t seconds = 2 * doubled + std::min(dt - doubled, kGoldSecondsCap);
    const double total = goldDeviation + static_cast<double>(seconds) * rate;
    const auto whole = truncSaturated<int64_t>(total);
    if (whole >= 1) {
        goldProduction += whole;
        goldDeviation = total - static_cast<double>(whole);
    } else {
        goldDeviation = total;
    }
    productionTime = now;
}

void PlanetData::updatePopleProduction(uint32_t now) {
    if (!_info || _info->type == PlanetInfo::Home || !isColonized()) return;
    int64_t dt = static_cast<int64_t>(now) - static_cast<int64_t>(people_productionTime);
    // A clock set back yields nothing and leaves the stamp alone, so production resumes only once
    // the clock has passed it.
    if (dt <= 0) return;
    const double rate = _info->getPopleProductSpeed(add_people_number, 0);
    const double total = people_Deviation + static_cast<double>(std::min(dt, kPeopleSecondsCap)) * rate;
    const auto whole = truncSaturated<int32_t>(total);
    if (whole > 0) {
        people += whole;
        people_Deviation = total - whole;
    } else {
        people_Deviation = total;
    }
    people_productionTime = now;
}

void PlanetData::loadDataFromJson(const rapidjson::Value& o) {
    if (!o.IsObject()) return;
    if (auto it = o.FindMember("satelliteID"); it != o.MemberEnd() && it->value.IsArray()) {
        std::vector<int32_t> ids;
        for (const auto& v : it->value.GetArray())
            if (v.IsInt()) ids.push_back(v.GetInt());
        satelliteID = std::move(ids);
    }
    readInt(o, "skinId", skinId);
    int32_t bought = rocketBought ? 1 : 0;
    if (readInt(o, "rocketBought", bought)) rocketBought = bought != 0;
    readInt64(o, "people", people);
    readInt64(o, "refugee", refugee);
    readInt64(o, "peopleRocket", peopleRocket);
    colonize.readJson(o, "colonize");
    // The table's need replaces the saved one, so a planet whose need has dropped to the saved
    // count becomes colonised by loading alone.
    if (_info) colonize.changeNeeded(_info->peopleNeeded);
    readInt(o, "rocketUpgradeId", rocketUpgradeId);
    readInt(o, "rocketId", rocketId);
    readInt64(o, "goldProduction", goldProduction);
    readUint(o, "productionTime", productionTime);
    readReal(o, "goldDeviation", goldDeviation);
    readInt64(o, "add_gold_pro", add_gold_pro);
    readInt64(o, "add_gold_number", add_gold_number);
    readReal(o, "people_Deviation", people_Deviation);
    readUint(o, "people_productionTime", people_productionTime);
    readInt64(o, "add_people_number", add_people_number);
    readInt64(o, "add_seats_number", add_seats_number);
    readInt64(o, "_people_colonize", _people_colonize);
    readInt(o, "_reward_index", _reward_index);
    _foundInSave = true;
    // Has to follow the reads of skinId, rocketId and rocketUpgradeId, as the rows found by the
    // constructor belong to the ids set there.
    lookUpRows();
    refugee = std::min(refugee, kRefugeeCap);
}

// id is written but not read back by loadDataFromJson(), which keeps the one given to the
// constructor. The other keys must match on both sides, or a value silently keeps its default.
void PlanetData::writeDataToJson(rapidjson::Value& o, rapidjson::Document::AllocatorType& a) const {
    rapidjson::Value satellites(rapidjson::kArrayType);
    for (int32_t s : satelliteID)
        satellites.PushBack(s, a);
    o.AddMember("satelliteID", satellites, a);
    o.AddMember("id", id, a);
    o.AddMember("skinId", skinId, a);
    o.AddMember("rocketBought", rocketBought ? 1 : 0, a);
    o.AddMember("people", people, a);
    o.AddMember("refugee", refugee, a);
    o.AddMember("peopleRocket", peopleRocket, a);
    colonize.writeJson(o, a, "colonize");
    o.AddMember("rocketUpgradeId", rocketUpgradeId, a);
    o.AddMember("rocketId", rocketId, a);
    o.AddMember("goldProduction", goldProduction, a);
    o.AddMember("productionTime", productionTime, a);
    o.AddMember("goldDeviation", goldDeviation, a);
    o.AddMember("add_gold_pro", add_gold_pro, a);
    o.AddMember("add_gold_number", add_gold_number, a);
    o.AddMember("people_Deviation", people_Deviation, a);
    o.AddMember("people_productionTime", people_productionTime, a);
    o.AddMember("add_people_number", add_people_number, a);
    o.AddMember("add_seats_number", add_seats_number, a);
    o.AddMember("_people_colonize", _people_colonize, a);
    o.AddMember("_reward_index", _reward_index, a);
}

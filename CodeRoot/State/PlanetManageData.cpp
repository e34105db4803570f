/*
 * Keeps the planets moving with the wall clock: a singleton loads them from the save, and
 * updateTimeLogic() brings production and refugees up to the present second. New refugees are
 * drawn from a weighted filter of colonised planets, which has to be rebuilt when a planet becomes
 * colonised. They wait on their planet until getLaunchReward() or a fresh auto-rescue boost turns
 * them into people; while that boost runs, arrivals become people directly. The map _planets owns
 * the planets, and _current and _lastLaunch are plain pointers into it.
 */
#include "State/PlanetManageData.h"

#include <algorithm>
#include <cstdio>

#include "Planet/PlanetViewLayer.h"
#include "Platform/SdkLeaderBoard.h"
#include "Platform/ServerSettings.h"
#include "State/UserPropertyData.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"

namespace {
PlanetManageData* g_instance = nullptr;

// Whole seconds in the 32-bit form of the saved time fields. Callers widen to int64_t before
// subtracting, since an unsigned difference would wrap instead of going negative.
uint32_t wallNow() {
    return static_cast<uint32_t>(e2d::Clock::wallSeconds());
}

// Hours are not cut at a day, only padded to two digits: 3725 gives "01:02:05" and 360000 gives
// "100:00:00".
std::string formatRest(int64_t seconds) {
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return text;
}
}  // namespace

PlanetManageData* PlanetManageData::getInstance() {
    if (!g_instance) g_instance = new PlanetManageData();
    return g_instance;
}

// Clearing the pointer lets a later getInstance() build a new instance from the save; planet
// pointers kept by callers must not be used after this.
void PlanetManageData::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

bool PlanetManageData::hasInstance() {
    return g_instance != nullptr;
}

// A function-local static, so the default is copied at first use and a later setPeopleBoardId()
// overwrites it for the rest of the run.
std::string& PlanetManageData::peopleBoardId() {
    static std::string id = ServerSettings::kDefaultPeopleBoard;
    return id;
}

PlanetManageData::PlanetManageData() {
    // The instance is reachable while it loads: a planet colonised by its own save rebuilds the filter.
    g_instance = this;
    _firstLaunch = _offline = true;
    _saveName = "PlanetManage";
    loadData();
    // Planets the save did not know, such as rows added to the table since, still need a look; the
    // home planet keeps its own.
    std::vector<PlanetData*> fresh;
    for (const auto& [id, planet] : _planets) {
        if (!planet->isFoundInSave() && planet->getType() != PlanetInfo::Home) fresh.push_back(planet.get());
    }
    shuffleSkins(fresh);
    // Has to follow the shuffle, which can leave two planets with the same skin.
    duplicateSkin();
    if (!fresh.empty()) saveData();
    // Comes last because the filter depends on the colonised state just loaded.
    updateFilterRefugee();
}

void PlanetManageData::init() {
    landingPlanet = kHomePlanetId;
    autoRescueCount = 0;
    autoRescueFinishTime = 0;
    PlanetData::multipleFinishTime = 0;
    // The filter and the two pointers refer to planets of the old map, so they are reset before
    // the map drops them.
    _refugeeFilter.clear();
    _current = _lastLaunch = nullptr;
    _planets.clear();
    PlanetPool::getInstance()->forEach([this](PlanetInfo* row) {
        auto* planet = new PlanetData(row->id);
        _planets.emplace(row->id, e2d::RefPtr<PlanetData>(planet));
        // The map's RefPtr holds its own reference; releasing the one from new leaves the map as
        // the owner.
        planet->release();
    });
    _current = getPlanetData(kHomePlanetId);
    std::vector<PlanetData*> colonisable;
    for (const auto& [id, planet] : _planets) {
        if (planet->getType() == PlanetInfo::Colonisable) colonisable.push_back(planet.get());
    }
    shuffleSkins(colonisable);
    // Starting from now leaves no backlog; with 0 the first step would replay every interval since
    // the epoch.
    refugeeLastTime = wallNow();
}

// A key that is absent or of the wrong type leaves the present value untouched, so older saves
// load with the defaults.
void PlanetManageData::loadDataFromJson(const rapidjson::Value& value) {
    if (!value.IsObject()) return;
    if (auto it = value.FindMember("landingPlanet"); it != value.MemberEnd() && it->value.IsInt())
        landingPlanet = it->value.GetInt();
    if (auto it = value.FindMember("autoRescueCount"); it != value.MemberEnd() && it->value.IsInt())
        autoRescueCount = it->value.GetInt();
    if (auto it = value.FindMember("planets"); it != value.MemberEnd() && it->value.IsArray()) {
        for (const auto& element : it->value.GetArray()) {
            if (!element.IsObject()) continue;
            auto idIt = element.FindMember("id");
            // An element without a usable id gets 0 and, like an id no longer in the table, is
            // skipped when the lookup finds no planet.
            int32_t id = idIt != element.MemberEnd() && idIt->value.IsInt() ? idIt->value.GetInt() : 0;
            if (PlanetData* planet = getPlanetData(id)) planet->loadDataFromJson(element);
        }
    }
    _current = getPlanetData(landingPlanet);
    if (!_current) {
        // The saved planet left the table: stand on the home planet rather than on nothing.
        landingPlanet = kHomePlanetId;
        _current = getPlanetData(kHomePlanetId);
    }
    auto readTime = [&value](const char* key, uint32_t& out) {
        if (auto it = value.FindMember(key); it != value.MemberEnd() && it->value.IsUint())
            out = it->value.GetUint();
    };
    readTime("refugeeLastTime", refugeeLastTime);
    readTime("autoRescueFinishTime", autoRescueFinishTime);
    readTime("multipleFinishTime", PlanetData::multipleFinishTime);
}

void PlanetManageData::writeDataToJson(rapidjson::Value& value,
                                       rapidjson::Document::AllocatorType& allocator) {
    value.AddMember("autoRescueCount", autoRescueCount, allocator);
    value.AddMember("landingPlanet", landingPlanet, allocator);
    rapidjson::Value list(rapidjson::kArrayType);
    for (const auto& [id, planet] : _planets) {
        rapidjson::Value element(rapidjson::kObjectType);
        planet->writeDataToJson(element, allocator);
        list.PushBack(element, allocator);
    }
    value.AddMember("planets", list, allocator);
    value.AddMember("refugeeLastTime", refugeeLastTime, allocator);
    value.AddMember("autoRescueFinishTime", autoRescueFinishTime, allocator);
    value.AddMember("multipleFinishTime", PlanetData::multipleFinishTime, allocator);
}

void PlanetManageData::updateTimeLogic() {
    // Read once, so that people, gold and refugees all advance to the same second.
    const uint32_t now = wallNow();
    for (const auto& [id, planet] : _planets)
        planet->updatePopleProduction(now);
    for (const auto& [id, planet] : _planets)
        planet->updateGoldProduction(now);
    UserPropertyData::getInstance()->refreashGoldView();
    updateRefugeeNumber(now);
}

// Every missed interval is replayed in order with its own draw, so a long absence ends exactly where
// the per-second steps would have. Once the auto-rescue window lies behind and every planet of the
// filter holds the maximum of refugees, further draws can change nothing; the remaining intervals are
// then counted instead of drawn. Only the generator's later state differs from a draw-by-draw replay.
void PlanetManageData::updateRefugeeNumber(uint32_t now) {
    // Each colonised planet shortens the wait by 3 seconds: none gives 183, ten give 153, and from
    // 61 on the lower bound of 1 keeps the loop advancing and the division below valid.
    const int64_t interval = std::max<int64_t>(1, 183 - 3 * static_cast<int64_t>(getColonizePlanets()));
    // In 64 bits last + interval cannot wrap. If the clock was set back, no interval is due and
    // refugeeLastTime stays as it is until the clock passes it again.
    const int64_t end = now;
    int64_t last = refugeeLastTime;
    bool rescued = false;

    auto skipRemaining = [&] {
        // Jumps to the last tick strictly before end, just as the loop would. With last 1000 and
        // interval 180, end 1541 gives 1540, but end 1540 gives 1360, because a tick falling
        // exactly on end waits for a later call.
        if (last + interval < end) last += (end - last - 1) / interval * interval;
    };

    if (_refugeeFilter.total() <= 0) {
        // With no planet to draw, the time is still used up, so the first colonised planet does
        // not receive a backlog of refugees.
        skipRemaining();
    } else {
        int64_t open = 0;  // planets of the filter that can still take a refugee
        for (const auto& e : _refugeeFilter.entries())
            if (e.item->refugee < PlanetData::kRefugeeCap) ++open;
        while (last + interval < end) {
            const int64_t t = last + interval;
            last = t;
            PlanetData* planet = _refugeeFilter.randomUnit();
            // Compares the tick's own time rather than now, so an absence that outlasts the boost
            // is split correctly: ticks up to and including the finish time rescue, later ones add
            // refugees.
            if (t > static_cast<int64_t>(autoRescueFinishTime)) {
                // A draw that lands on a full planet is lost; no other planet is drawn in its
                // place.
                if (planet->refugee < PlanetData::kRefugeeCap) {
                    planet->refugee += 1;
                    if (planet->refugee >= PlanetData::kRefugeeCap) --open;
                }
                // Checked only past the boost, since rescues have no cap and every draw before its
                // end still counts. Ticks only move forward, so none of the remaining ones can
                // rescue.
                if (open <= 0) {
                    skipRemaining();
                    break;
                }
            } else {
                autoRescueCount += 1;
                planet->people += 1;
                // The person is already in people; this separate count lets getLaunchReward() add
                // the extra shares of a multiplied reward.
                if (_offline) planet->addOfflineRescue(1);
                rescued = true;
            }
        }
    }
    refugeeLastTime = static_cast<uint32_t>(last);
    refreashPeopleView();
    // Waiting refugees alone do not cause a save here. Their number and refugeeLastTime are
    // written together, so a reload resumes from a matching pair.
    if (rescued) saveData();
}

PlanetData* PlanetManageData::getPlanetData(int32_t id) const {
    auto it = _planets.find(id);
    return it == _planets.end() ? nullptr : it->second.get();
}

// An index without a row or planet changes nothing; otherwise the pointer and the saved id move
// together, as they must wherever the current planet changes.
void PlanetManageData::updateLandingPlanet(size_t index) {
    PlanetInfo* row = PlanetPool::getInstance()->findUnitByIndex(index);
    PlanetData* planet = getPlanetData(row);
    if (!planet) return;
    _current = planet;
    landingPlanet = row->id;
}

// Steps back to the nearest launchable planet with a smaller location: from 500, with launchable
// ones at 100, 300 and 700, it picks 300. If there is none, the current planet stays.
void PlanetManageData::landToLaunch() {
    if (!_current || !_current->getInfo()) return;
    const int64_t here = _current->getInfo()->location;
    int64_t best = -99999999;
    PlanetData* choice = nullptr;
    for (const auto& [id, planet] : _planets) {
        const PlanetInfo* row = planet->getInfo();
        if (!row || !planet->isLaunchable()) continue;
        if (row->location < here && row->location > best) {
            best = row->location;
            choice = planet.get();
        }
    }
    if (!choice) return;
    _current = choice;
    landingPlanet = choice->id;
}

void PlanetManageData::backToLastLaunch() {
    if (!_lastLaunch) return;
    _current = _lastLaunch;
    landingPlanet = _lastLaunch->id;
}

int32_t PlanetManageData::getColonizePlanets() const {
    int32_t count = 0;
    for (const auto& [id, planet] : _planets)
        if (planet->getType() == PlanetInfo::Colonisable && planet->isColonized()) ++count;
    return count;
}

// Returns the highest row index among the found planets, not an id, and 0 when none is found.
int32_t PlanetManageData::getMaxPlanetID() const {
    int32_t best = 0;
    for (const auto& [id, planet] : _planets)
        if (planet->isFind() && planet->getInfo()) best = std::max(best, planet->getInfo()->index);
    return best;
}

int64_t PlanetManageData::getGoldProduction() const {
    int64_t total = 0;
    for (const auto& [id, planet] : _planets)
        total += planet->goldProduction;
    return total;
}

int64_t PlanetManageData::getRefugeeNumber() const {
    int64_t total = 0;
    for (const auto& [id, planet] : _planets)
        total += planet->refugee;
    return total;
}

// Previews the people that getLaunchReward(2) would add. Offline rescues count once because their
// first share is already in people.
int64_t PlanetManageData::getRefugeeNumberDouble() const {
    int64_t total = 0;
    for (const auto& [id, planet] : _planets)
        total += 2 * planet->refugee + planet->getOfflineRescue();
    return total;
}

int64_t PlanetManageData::getLaunchReward(int64_t multiple) {
    int64_t gold = 0;
    for (const auto& [id, planet] : _planets) {
        gold += planet->harvestGoldProduction(multiple);
        planet->people += planet->refugee * multiple;
        planet->refugee = 0;
        // Only multiple - 1 shares are due, the first having been added at rescue time. With 4
        // refugees, 3 offline rescues and multiple 2, people grows by 8 + 3 = 11.
        planet->people += planet->getOfflineRescue() * (multiple - 1);
        planet->clearOfflineRescue();
    }
    refreashPeopleView();
    auto* user = UserPropertyData::getInstance();
    user->saveData();
    // Saved after the refugees and offline counts are cleared, so a reload cannot pay them a
    // second time.
    saveData();
    user->refreashGoldView();
    // From here on, rescues no longer count as offline ones.
    closeFirstLaunch();
    if (PlanetViewLayer::instance) PlanetViewLayer::instance->playHarvest();
    return gold;
}

void PlanetManageData::refreashPeopleView() {
    int64_t total = 0;
    for (const auto& [id, planet] : _planets)
        if (planet->getType() != PlanetInfo::Home) total += planet->people;
    // A callback may remove itself (or another) while it runs.
    auto callbacks = _peopleCallbacks;
    for (auto& [node, callback] : callbacks) {
        if (callback) callback(total);
    }
    SdkLeaderBoard::getInstance()->uploadScore(static_cast<int>(static_cast<uint32_t>(total)),
                                               getPeopleBoardId());
}

void PlanetManageData::insertPeopleCallback(e2d::Node* node, PeopleCallback callback) {
    _peopleCallbacks[node] = std::move(callback);
}

void PlanetManageData::removePeopleCallback(e2d::Node* node) {
    _peopleCallbacks.erase(node);
}

// Rebuilds from nothing, so calling it repeatedly adds no duplicates. Rows without a positive
// weight stay out and receive neither refugees nor rescues.
void PlanetManageData::updateFilterRefugee() {
    _refugeeFilter.clear();
    for (const auto& [id, planet] : _planets) {
        const PlanetInfo* row = planet->getInfo();
        if (row && row->type == PlanetInfo::Colonisable && planet->isColonized() && row->peopleWeight > 0)
            _refugeeFilter.pushUnit(planet.get(), row->peopleWeight);
    }
}

void PlanetManageData::refreshMultipleTime() {
    const int64_t now = wallNow();
    // The result is always now + kDoubleSeconds: a renewed boost goes back to the full 8 hours and
    // remaining time does not stack.
    const int64_t end = std::min(std::max<int64_t>(PlanetData::multipleFinishTime, now) + kDoubleSeconds,
                                 now + kDoubleSeconds);
    PlanetData::multipleFinishTime = static_cast<uint32_t>(end);
    saveData();
}

std::string PlanetManageData::getRestMultipleTime() const {
    const int64_t rest = static_cast<int64_t>(PlanetData::multipleFinishTime) - wallNow();
    // At exactly zero the text is still "00:00:00"; it becomes empty one second later.
    return rest < 0 ? std::string() : formatRest(rest);
}

void PlanetManageData::refreshAutoRescueTime() {
    const int64_t now = wallNow();
    const int64_t end =
        std::min(std::max<int64_t>(autoRescueFinishTime, now) + kAutoRescueStep, now + kAutoRescueMax);
    autoRescueFinishTime = static_cast<uint32_t>(end);
    for (const auto& [id, planet] : _planets) {
        if (!planet->isColonized()) continue;
        // Those already waiting are rescued at once, without entering autoRescueCount, which
        // counts only the ticks of the replay.
        planet->people += planet->refugee;
        planet->refugee = 0;
    }
    saveData();
}

std::string PlanetManageData::getRestAutoRescueTime() {
    const int64_t rest = static_cast<int64_t>(autoRescueFinishTime) - wallNow();
    if (rest < 0) {
        // Asking for the time after the boost has ended also resets the count, so read
        // getRestAutoRescuePeople() first if the final number is needed.
        autoRescueCount = 0;
        return {};
    }
    return formatRest(rest);
}

void PlanetManageData::shuffleSkins(const std::vector<PlanetData*>& planets) {
    if (planets.empty()) return;
    const auto last = static_cast<int32_t>(planets.size()) - 1;
    for (PlanetData* a : planets) {
        PlanetData* b = planets[static_cast<size_t>(e2d::Random::range(0, last))];
        // Swaps the planets' own rows, not their current skins, so a later draw can overwrite half
        // of an earlier pair and leave a look used twice. A planet may also draw itself and keep
        // its own.
        PlanetInfo* ownA = a->getInfo();
        PlanetInfo* ownB = b->getInfo();
        a->setSkinInfo(ownB);
        b->setSkinInfo(ownA);
    }
}

void PlanetManageData::duplicateSkin() {
    std::vector<int32_t> tableIds;
    PlanetPool::getInstance()->getAllUnitId(tableIds);
    // Each round repairs one planet: the lowest id that shares its skin takes the smallest unused
    // table id. If planets 1001 and 1002 both wear 1002 and 1001 is free, planet 1001 gets 1001.
    // It ends when no skin is shared or no id is free.
    while (true) {
        PlanetData* first = nullptr;
        for (auto a = _planets.begin(); a != _planets.end() && !first; ++a) {
            for (const auto& [id, other] : _planets) {
                if (other != a->second && other->skinId == a->second->skinId) {
                    first = a->second.get();
                    break;
                }
            }
        }
        if (!first) return;
        std::vector<int32_t> unused = tableIds;
        for (const auto& [id, planet] : _planets) {
            auto it = std::find(unused.begin(), unused.end(), planet->skinId);
            if (it != unused.end()) unused.erase(it);
        }
        if (unused.empty()) return;
        int32_t skin = *std::min_element(unused.begin(), unused.end());
        // The search compares skinId, so it must change here or the next round would find the same
        // planet again.
        first->skinId = skin;
        first->setSkinInfo(PlanetPool::getInstance()->findUnit(skin));
    }
}

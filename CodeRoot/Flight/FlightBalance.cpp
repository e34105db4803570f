/*
 * Measures the game's balance without showing it, by flying simulated rockets and by letting a
 * scripted player work through the real economy data. The heights function tabulates simulated
 * flights for each rocket, stage count and tap quality. The progression function resets the game's
 * data, takes over the clock and runs a Player, whose loop picks the first planet not yet
 * colonised and then flies to it, buys towards it or flies elsewhere for income. Actions move the
 * clock through passTime, so income accrues as it would in play. Flight results are cached,
 * because the same flights are asked for over and over.
 */
#include "Flight/FlightBalance.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <tuple>

#include "Data/PlanetInfo.h"
#include "Data/RocketHeadInfo.h"
#include "Data/RocketUpgradeInfo.h"
#include "Flight/FlightSimulator.h"
#include "Flight/FlyingData.h"
#include "Flight/RocketLaunchPrepare.h"
#include "Flight/RocketPushSwitch.h"
#include "State/PlanetManageData.h"
#include "State/RocketManageData.h"
#include "State/SatelliteManageData.h"
#include "State/UserPropertyData.h"
#include "engine/base/Clock.h"

namespace flight_balance {

namespace {

// The seconds around a flight that are neither boarding nor flying: the panel, the launch's two
// seconds, the landing's arrival and the landing view, and finding the next launch.
constexpr double kAroundFlight = 17.0;
// Time charged for each purchase, whether a launcher or an upgrade.
constexpr double kImprovementSeconds = 3.0;

// Summary of one flight setup over several seeds. The height is the median and lowest is the worst
// seed, but seconds is the longest flight, so time estimates lean to the slow side.
struct Flown {
    int64_t height = 0;
    int64_t lowest = 0;
    float seconds = 0.0f;
};

Flown flyMedian(RocketHeadInfo* rocket, int stages, double share, int seeds) {
    static std::map<std::tuple<int32_t, int, int64_t, int>, Flown> cache;
    const auto key =
        std::make_tuple(rocket->id, stages, static_cast<int64_t>(std::llround(share * 1e6)), seeds);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::vector<int64_t> heights;
    float seconds = 0.0f;
    // Seeds run from 1 upwards, so equal arguments repeat the same flights. A count of zero or
    // less still flies once.
    for (int seed = 1; seed <= std::max(1, seeds); ++seed) {
        FlightSimulator::Plan plan;
        plan.rocket = rocket;
        plan.stages = stages;
        plan.tapAt = [share](int) { return share; };
        plan.seed = static_cast<uint64_t>(seed);
        const FlightSimulator::Result result = FlightSimulator::fly(plan);
        heights.push_back(result.height);
        seconds = std::max(seconds, result.seconds);
    }
    std::sort(heights.begin(), heights.end());
    // With 5 seeds this takes the third height; with an even count such as 4 it takes the upper of
    // the two middle ones.
    const Flown flown{heights[heights.size() / 2], heights.front(), seconds};
    cache[key] = flown;
    return flown;
}

std::vector<int32_t> distances() {
    std::vector<int32_t> out;
    PlanetPool::getInstance()->getPlanetsDistances(out);
    return out;
}

// Seconds a player holds the board button to board n more people (the first on the press).
double boardingSeconds(int64_t n) {
    // The timer starts at a full second so that the first step comes at once when the opening
    // interval is shorter than that. The loop then replays a held button at 60 frames a second,
    // asking for interval and step size by the time held so far.
    double t = 0.0, timer = 1.0;
    const double dt = 1.0 / 60.0;
    int64_t boarded = 0;
    // The 600 second limit ends the loop even if the steps board nobody. For n of 0 the result is
    // 0.
    while (boarded < n && t < 600.0) {
        timer += dt;
        if (timer > RocketLaunchPrepare::stepInterval(static_cast<float>(t))) {
            timer = 0.0;
            boarded += RocketLaunchPrepare::peoplePerStep(static_cast<float>(t));
        }
        t += dt;
    }
    return t;
}

// One scripted playthrough. It acts on the game's shared data objects, so two players cannot run
// independently, and play is meant to be called once per object, since progress and spending start
// at zero only on construction.
class Player {
  public:
    explicit Player(const PlayerOptions& options) : _options(options), _distances(distances()) {}
    Progress play();

  private:
    int64_t reachFrom(PlanetData* planet, int64_t stages) const;
    int64_t reachFrom(PlanetData* planet) const;
    int64_t bestReachFrom(PlanetData* planet, int64_t stages) const;
    void takeBestRocket(PlanetData* planet);
    bool improve(int64_t target);
    void fly(PlanetData* from, int64_t target);
    void passTime(double seconds);
    PlanetData* planetAt(int64_t index) const {
        return PlanetManageData::getInstance()->getPlanetData(
            PlanetPool::getInstance()->findUnitByIndex(static_cast<size_t>(index)));
    }
    std::vector<PlanetData*> launchPlanets() const;
    void noteMilestones();
    void describe(int64_t target);

    PlayerOptions _options;
    std::vector<int32_t> _distances;
    Progress _progress;
    // Gold paid for launchers and upgrades so far, copied into a planet's milestone when it is
    // first seen colonised.
    int64_t _spent = 0;
};

// Heights count from the launching planet while the distance list counts from a common origin, so
// the planet's location is added before the lookup: a height of 250 from location 100 looks up
// 350. The answer is -1 when the planet, its rocket or its info is missing, which is below any
// target.
int64_t Player::reachFrom(PlanetData* planet, int64_t stages) const {
    if (!planet || !planet->getRocketInfo() || !planet->getInfo()) return -1;
    const int64_t h =
        medianHeight(planet->getRocketInfo(), static_cast<int>(stages), _options.share, _options.seeds);
    return FlyingData::planetIndexForDistance(_distances, h + planet->getInfo()->location);
}

// Uses the stage count the planet has now, with the rocket it has now; improve asks about later
// levels through the other overload.
int64_t Player::reachFrom(PlanetData* planet) const {
    return planet && planet->getUpgradeInfo() ? reachFrom(planet, planet->getUpgradeInfo()->bodys) : -1;
}

// Answers what the planet could reach at a given stage count if its rocket were swapped, without
// swapping it. The swap itself is made by takeBestRocket at the start of each round in play.
int64_t Player::bestReachFrom(PlanetData* planet, int64_t stages) const {
    // The rocket a player would put there: its own, or the best one owned.
    int64_t best = reachFrom(planet, stages);
    if (!planet || !planet->getInfo()) return best;
    for (const auto& [id, rocket] : RocketManageData::getInstance()->getRockets()) {
        if (!rocket->isCollected() || !rocket->getInfo()) continue;
        const int64_t h =
            medianHeight(rocket->getInfo(), static_cast<int>(stages), _options.share, _options.seeds);
        best =
            std::max(best, FlyingData::planetIndexForDistance(_distances, h + planet->getInfo()->location));
    }
    return best;
}

// The result follows the order of the planet pool, which settles ties where play keeps the first
// candidate.
std::vector<PlanetData*> Player::launchPlanets() const {
    std::vector<PlanetData*> out;
    for (size_t i = 0; i < PlanetPool::getInstance()->size(); ++i) {
        PlanetData* planet = planetAt(static_cast<int64_t>(i));
        if (planet && planet->isLaunchable() && planet->rocketBought) out.push_back(planet);
    }
    return out;
}

void Player::takeBestRocket(PlanetData* planet) {
    if (!planet || !planet->getUpgradeInfo()) return;
    const int64_t stages = planet->getUpgradeInfo()->bodys;
    RocketHeadInfo* best = planet->getRocketInfo();
    int64_t bestHeight =
        best ? medianHeight(best, static_cast<int>(stages), _options.share, _options.seeds) : 0;
    for (const auto& [id, rocket] : RocketManageData::getInstance()->getRockets()) {
        if (!rocket->isCollected() || !rocket->getInfo()) continue;
        const int64_t h =
            medianHeight(rocket->getInfo(), static_cast<int>(stages), _options.share, _options.seeds);
        // A strict comparison keeps the present rocket on a tie, so the skin is not changed for
        // nothing.
        if (h > bestHeight) {
            best = rocket->getInfo();
            bestHeight = h;
        }
    }
    if (best && best != planet->getRocketInfo()) planet->updateRocketSkin(best->id);
}

// Keeps the player's own count of seconds and the game clock in step; 3 seconds move the clock by
// 3000 milliseconds. The clock moves first, so the economy update and the harvest both run at the
// new time.
void Player::passTime(double seconds) {
    _progress.seconds += seconds;
    e2d::Clock::advance(static_cast<int64_t>(std::llround(seconds * 1000.0)));
    PlanetManageData* economy = PlanetManageData::getInstance();
    economy->updateTimeLogic();
    for (const auto& [id, planet] : economy->getPlanets())
        planet->harvestGoldProduction(1);
}

bool Player::improve(int64_t target) {
    // For every planet a rocket could start from, what it costs (launcher and upgrades) to reach the
    // target: the cheapest such plan gets its next step bought, once the gold is there.
    struct Plan {
        PlanetData* planet = nullptr;
        // The cost is the whole price from now until the target is in reach, while nextPrice is
        // just the first payment. Plans are compared by the whole and bought one step at a time.
        int64_t cost = 0;
        int64_t nextPrice = 0;
        bool launcherFirst = false;
    };
    Plan best;
    PlanetManageData* economy = PlanetManageData::getInstance();
    for (const auto& [id, planet] : economy->getPlanets()) {
        if (!planet->isLaunchable() || !planet->getInfo() || !planet->getRocketInfo()) continue;
        // Launching from the target or from beyond it would not count as reaching it.
        if (planet->getInfo()->location >= planetAt(target)->getInfo()->location) continue;
        int64_t cost = planet->rocketBought ? 0 : planet->getInfo()->rocketPrice;
        // Here -1 means that no purchase has been found yet. A launcher still to be bought is the
        // first one; otherwise the first upgrade walked over becomes it.
        int64_t next = planet->rocketBought ? -1 : cost;
        RocketUpgradeInfo* level = planet->getUpgradeInfo();
        bool reaches = false;
        // Walks up the levels until one reaches, adding the price of leaving each level that does
        // not. With the launcher owned and prices of 100 and 250 before the level that reaches,
        // the cost is 350 and the next price 100.
        while (level) {
            if (bestReachFrom(planet.get(), level->bodys) >= target) {
                reaches = true;
                break;
            }
            // More stages than the planet's rocket has bodies would add nothing, so the walk ends
            // there as it does at the top level.
            if (level->isMaximum() ||
                level->bodys >= static_cast<int64_t>(planet->getRocketInfo()->getBodyCount()))
                break;
            if (next < 0) next = level->price;
            cost += level->price;
            level = RocketUpgradePool::getInstance()->findUnit(level->next);
        }
        // A bought launcher that already reaches has nothing to buy and is no plan.
        if (!reaches || next < 0) continue;
        if (!best.planet || cost < best.cost) best = {planet.get(), cost, next, !planet->rocketBought};
    }
    UserPropertyData* user = UserPropertyData::getInstance();
    // Only the cheapest plan counts: if its next step is too dear the player saves, even when a
    // step of another plan could be paid. False sends play on to earn gold.
    if (!best.planet || user->getGold() < best.nextPrice) return false;
    if (best.launcherFirst) {
        user->addGold(-best.nextPrice);
        best.planet->rocketBought = true;
    } else {
        best.planet->doRocketUpgrade();
    }
    _spent += best.nextPrice;
    ++_progress.improvements;
    passTime(kImprovementSeconds);
    return true;
}

// The flight lands on the given target whatever the simulated height, so the caller must have
// checked that the planet reaches it. The simulation supplies the duration.
void Player::fly(PlanetData* from, int64_t target) {
    UserPropertyData* user = UserPropertyData::getInstance();
    // People already aboard took no time in this flight, so only the difference is charged as
    // boarding.
    const int64_t before = from->peopleRocket;
    while (!from->isRocketFull() && from->isAbleToFillRocket())
        from->fillRocketOnce();
    const double boarding = boardingSeconds(from->peopleRocket - before);
    from->peopleLaunch();
    // Read after peopleLaunch, which moves the people from the planet's rocket into the flight.
    const int64_t people = FlyingData::getInstance()->getPeopleOnFlight();
    const int64_t stages = from->getUpgradeInfo()->bodys;
    const Flown flown =
        flyMedian(from->getRocketInfo(), static_cast<int>(stages), _options.share, _options.seeds);
    const int32_t rank = RocketPushSwitch::rankOf(static_cast<float>(_options.share));
    const int32_t reward = from->getInfo()->tapReward[static_cast<size_t>(rank)];
    // Every stage is rewarded as one tap of the same rank: a reward of 5 with 4 stages pays 20
    // gold.
    user->addGold(static_cast<int64_t>(reward) * stages);

    PlanetData* landed = planetAt(target);
    // Milestones leave out the first planet of the pool, so planet index 1 is at slot 0. The clamp
    // keeps a target of 0 inside the list.
    Milestone& m = _progress.planets[static_cast<size_t>(std::max<int64_t>(0, target - 1))];
    if (landed && landed->getType() == PlanetInfo::Colonisable) {
        if (m.reachedSeconds < 0) {
            // This is the time before the flight is added, while colonisedSeconds is taken after
            // it, so the two differ by at least one flight.
            m.reachedSeconds = _progress.seconds;
            m.rocket =
                from->getRocketInfo()->key + " x" + std::to_string(stages) + " from " + from->getInfo()->key;
        }
        // Has to be asked before doColonize, while the planet still shows what earlier flights
        // left; afterwards the first landing could not be told apart.
        if (!landed->isColonized() && !landed->isFind()) user->addGold(landed->getInfo()->firstGold);
        landed->doColonize(people);
        // One landing can earn several stars. The index is read again on each pass: with
        // thresholds of 10, 50 and 200 and 60 people, two rewards are taken if each one moves the
        // index on.
        for (int star = 0; star < 3; ++star) {
            const int32_t index = landed->_reward_index;
            if (index < 0 || index > 2 ||
                landed->_people_colonize < landed->getInfo()->starNumber[static_cast<size_t>(index)])
                break;
            landed->getStarPeopleReward();
        }
    }
    // Counted before noteMilestones, so a planet's flight count includes the flight that colonised
    // it.
    ++_progress.flights;
    passTime(boarding + flown.seconds + kAroundFlight);
    noteMilestones();
}

// Writes the player's situation as text when the run ends without finishing, to show what held it
// up: money, income, and what each launch planet reaches and would pay next.
void Player::describe(int64_t target) {
    PlanetManageData* economy = PlanetManageData::getInstance();
    int64_t income = 0;
    for (const auto& [id, planet] : economy->getPlanets())
        if (planet->isColonized()) income += planet->getTrueHourProduction();
    std::string text = "gold " + std::to_string(UserPropertyData::getInstance()->getGold()) + ", income " +
                       std::to_string(income) + " an hour; launch planets:";
    for (PlanetData* planet : launchPlanets()) {
        text += " " + planet->getInfo()->key + " (" + planet->getRocketInfo()->key + " x" +
                std::to_string(planet->getUpgradeInfo()->bodys) + " reaches " +
                std::to_string(reachFrom(planet)) +
                (planet->isRocketUpgradeMax()
                     ? ""
                     : ", next level " + std::to_string(planet->getUpgradeInfo()->price)) +
                ", " + std::to_string(planet->people) + " people)";
    }
    text += "; target " + std::to_string(target);
    _progress.state = text;
}

void Player::noteMilestones() {
    for (Milestone& m : _progress.planets) {
        PlanetData* planet = planetAt(m.index);
        // A negative time marks a planet not yet colonised, so the figures are written once and
        // later flights leave them alone.
        if (m.colonisedSeconds < 0 && planet && planet->isColonized()) {
            m.colonisedSeconds = _progress.seconds;
            m.flights = _progress.flights;
            m.goldSpent = _spent;
        }
    }
}

Progress Player::play() {
    const size_t count = PlanetPool::getInstance()->size();
    for (size_t i = 1; i < count; ++i) {
        PlanetInfo* info = PlanetPool::getInstance()->findUnitByIndex(i);
        Milestone m;
        m.index = static_cast<int64_t>(i);
        m.planetId = info->id;
        m.key = info->key;
        _progress.planets.push_back(m);
    }
    // Each round makes one flight or one purchase and then chooses afresh, since either can change
    // what is within reach. The run ends when all milestones are colonised, when time is up or
    // when nothing can bring progress.
    while (true) {
        int64_t target = -1;
        for (const Milestone& m : _progress.planets)
            if (m.colonisedSeconds < 0) {
                target = m.index;
                break;
            }
        if (target < 0) {
            _progress.finished = true;
            break;
        }
        // Checked between actions, so the final time can pass the limit by the length of the last
        // one.
        if (_progress.seconds > _options.maxSeconds) {
            _progress.stuck = "out of time before " + _progress.planets[static_cast<size_t>(target - 1)].key;
            describe(target);
            break;
        }
        std::vector<PlanetData*> from = launchPlanets();
        // Must come before the reach checks below, which look at the rocket each planet carries
        // and not at the better ones owned.
        for (PlanetData* planet : from)
            takeBestRocket(planet);
        // Home pays its passengers with gold; a colony gives up its own people, and with them its
        // income: the player starts from home when home reaches, else from the colony with the most
        // people that does.
        PlanetData* best = nullptr;
        const int64_t targetLocation = planetAt(target)->getInfo()->location;
        for (PlanetData* planet : from) {
            if (reachFrom(planet) < target || planet->getInfo()->location >= targetLocation) continue;
            const bool home = planet->getType() == PlanetInfo::Home;
            const bool bestHome = best && best->getType() == PlanetInfo::Home;
            if (!best || (home && !bestHome) || (!home && !bestHome && planet->people > best->people))
                best = planet;
        }
        if (best) {
            fly(best, target);
            continue;
        }
        if (improve(target)) continue;
        // Nothing reaches the target and nothing is affordable: fly from home for the windows' gold
        // and to bring people to the furthest colony it reaches (more people, more income).
        PlanetData* farm = nullptr;
        int64_t farmReach = -1;
        for (PlanetData* planet : from) {
            // Capped below the target, which keeps farming on planets before it: a reach of 7 with
            // target 5 counts as 4.
            const int64_t r = std::min(reachFrom(planet), target - 1);
            const bool home = planet->getType() == PlanetInfo::Home;
            if (!farm || (home && farm->getType() != PlanetInfo::Home) ||
                (home == (farm->getType() == PlanetInfo::Home) && r > farmReach)) {
                farm = planet;
                farmReach = r;
            }
        }
        const int32_t rank = RocketPushSwitch::rankOf(static_cast<float>(_options.share));
        // Farming is worth repeating only if taps pay gold or a colony exists to produce it.
        // Without either, or with no planet in reach, the loop would go on without getting nearer,
        // so it stops and reports.
        const bool earns = farm && (farm->getInfo()->tapReward[static_cast<size_t>(rank)] > 0 ||
                                    PlanetManageData::getInstance()->getColonizePlanets() > 0);
        if (!earns || farmReach < 0) {
            _progress.stuck = "no rocket reaches " + _progress.planets[static_cast<size_t>(target - 1)].key +
                              " and no gold comes in";
            describe(target);
            break;
        }
        fly(farm, farmReach);
    }
    return _progress;
}

}  // namespace

// Named tap qualities for the tables. The share is applied to every tap of a flight, so each mix
// stands for a perfectly even player.
const std::vector<Mix>& standardMixes() {
    static const std::vector<Mix> mixes = {
        {"sad", 0.35}, {"good", 0.6}, {"great", 0.82}, {"perfect", 0.95}, {"crazy", 0.99}};
    return mixes;
}

int64_t medianHeight(RocketHeadInfo* rocket, int stages, double share, int seeds) {
    return rocket ? flyMedian(rocket, stages, share, seeds).height : 0;
}

std::vector<HeightRow> heights(const std::vector<Mix>& mixes, int seeds) {
    std::vector<HeightRow> rows;
    const std::vector<int32_t> d = distances();
    RocketHeadPool::getInstance()->forEach([&](RocketHeadInfo* rocket) {
        for (int stages = 1; stages <= static_cast<int>(rocket->getBodyCount()); ++stages) {
            for (const Mix& mix : mixes) {
                const Flown flown = flyMedian(rocket, stages, mix.share, seeds);
                HeightRow row;
                row.rocketId = rocket->id;
                row.rocketKey = rocket->key;
                row.stages = stages;
                row.mix = mix.name;
                row.height = flown.height;
                row.lowest = flown.lowest;
                // No planet location is added here, so the index is for a launch from distance 0,
                // unlike in reachFrom.
                row.planet = FlyingData::planetIndexForDistance(d, flown.height);
                row.seconds = flown.seconds;
                rows.push_back(row);
            }
        }
    });
    return rows;
}

// Discards whatever game state the caller had and leaves the player's final state in the shared
// objects, so it should not run beside a live game.
Progress progression(const PlayerOptions& options) {
    FlyingData::destroyInstance();
    PlanetManageData::destroyInstance();
    RocketManageData::destroyInstance();
    SatelliteManageData::destroyInstance();
    UserPropertyData::destroyInstance();
    // A clock the caller already set by hand is kept and moved forward; otherwise it is frozen at
    // the present time and set back to real time at the end. This comes before the data objects
    // are asked for again, so they start under the clock the run controls.
    const bool manual = e2d::Clock::isManual();
    if (!manual) e2d::Clock::setManual(e2d::Clock::wallMillis(), e2d::Clock::monotonicMillis());
    UserPropertyData::getInstance()->setGuide(8);
    Progress progress = Player(options).play();
    if (!manual) e2d::Clock::setReal();
    return progress;
}

}  // namespace flight_balance

/*
 * Holds the single instance of the player's properties and moves them to and from JSON.
 * Construction sets the save name, loads the file over the defaults and then checks for a new day,
 * in that order. Later changes stay in memory until saveData() runs; of the methods here only
 * rollOverDay() and addDailyCount() call it after a change. The daily counters, their JSON keys
 * and their event names share one index, the DailyCounter value.
 */
#include "State/UserPropertyData.h"

#include <string>

#include "Platform/SdkStatistics.h"
#include "engine/base/Clock.h"

namespace {
UserPropertyData* g_user = nullptr;

// Same order as DailyCounter and kDailyEvents, since one index reads all three. Renaming a key
// makes the count saved under the old name unreadable.
constexpr const char* kDailyKeys[] = {"_log_build_rocket_per_day",    "_log_upgrade_rocket_per_day",
                                      "_log_force_land_per_day",      "_log_leader_press_p_per_day",
                                      "_log_leader_press_f_per_day",  "_log_change_rocket_per_day",
                                      "_log_change_satellite_per_day"};

constexpr const char* kDailyEvents[] = {
    "build_rocket_per_day",   "upgrade_rocket_per_day", "force_land_per_day",      "leader_press_p_per_day",
    "leader_press_f_per_day", "change_rocket_per_day",  "change_satellite_per_day"};

// A missing member or one of another type leaves the variable as it was, so its default survives.
void readInt64(const rapidjson::Value& root, const char* key, int64_t& member) {
    auto it = root.FindMember(key);
    if (it != root.MemberEnd() && it->value.IsInt64()) member = it->value.GetInt64();
}

// An integer of 64-bit range of which the low 32 bits are kept.
void readLow32(const rapidjson::Value& root, const char* key, int& member) {
    auto it = root.FindMember(key);
    if (it != root.MemberEnd() && it->value.IsInt64()) {
        // The unsigned casts make this a plain cut to 32 bits: a stored 4294967297 is read as 1.
        member = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(it->value.GetInt64())));
    }
}

void readInt32(const rapidjson::Value& root, const char* key, int& member) {
    auto it = root.FindMember(key);
    if (it != root.MemberEnd() && it->value.IsInt()) member = it->value.GetInt();
}

void writeMember(rapidjson::Value& root, rapidjson::Document::AllocatorType& allocator, const char* key,
                 rapidjson::Value value) {
    // StringRef keeps only the pointer, so the key must outlive the document; the literals used
    // here do.
    root.AddMember(rapidjson::StringRef(key), value, allocator);
}
}  // namespace

UserPropertyData* UserPropertyData::getInstance() {
    if (!g_user) g_user = new UserPropertyData();
    return g_user;
}

void UserPropertyData::destroyInstance() {
    delete g_user;
    g_user = nullptr;
}

// loadData() needs the save name, and rollOverDay() needs the loaded last launch day to compare
// with today.
UserPropertyData::UserPropertyData() {
    _goldRefresh = new PropertyRefresh();
    _diamondRefresh = new PropertyRefresh();
    _saveName = "UserProperty";
    loadData();
    rollOverDay();
}

UserPropertyData::~UserPropertyData() {
    _goldRefresh->release();
    _diamondRefresh->release();
}

int UserPropertyData::todayDayNumber() {
    // The division drops the part of the day, so the number changes at midnight UTC: 129600000 ms,
    // a day and a half, gives 1.
    return static_cast<int>(e2d::Clock::wallMillis() / 86400000);
}

void UserPropertyData::init() {
    _gold = kDefaultGold;
    _freeDiamondTime = kFreeDiamondsPerDay;
    _guide = 0;
    // Stands for a new player; a save that has the member overwrites it with the real first day.
    _firstLaunchDay = todayDayNumber();
}

void UserPropertyData::loadDataFromJson(const rapidjson::Value& root) {
    if (!root.IsObject()) return;
    readInt64(root, "gold", _gold);
    readInt64(root, "diamond", _diamond);
    readInt64(root, "signDayPassed", _signDayPassed);
    readLow32(root, "signDayLast", _signDayLast);
    readLow32(root, "first_launch_day", _firstLaunchDay);
    readLow32(root, "chest_last_time", _chestLastTime);
    readInt32(root, "guide", _guide);
    // The flag is stored as 0 or 1. Starting from the current value keeps it when the member is
    // missing.
    int rate = _rateReward ? 1 : 0;
    readInt32(root, "rateRaward", rate);
    _rateReward = rate != 0;
    readInt32(root, "freeDiamondTime", _freeDiamondTime);
    readInt32(root, "last_launch_day", _lastLaunchDay);
    for (int i = 0; i < kDailyCounterCount; ++i)
        readInt32(root, kDailyKeys[i], _daily[i]);
}

void UserPropertyData::writeDataToJson(rapidjson::Value& root,
                                       rapidjson::Document::AllocatorType& allocator) {
    writeMember(root, allocator, "gold", rapidjson::Value(static_cast<int64_t>(_gold)));
    writeMember(root, allocator, "diamond", rapidjson::Value(static_cast<int64_t>(_diamond)));
    writeMember(root, allocator, "signDayPassed", rapidjson::Value(static_cast<int64_t>(_signDayPassed)));
    writeMember(root, allocator, "signDayLast", rapidjson::Value(_signDayLast));
    writeMember(root, allocator, "first_launch_day", rapidjson::Value(_firstLaunchDay));
    writeMember(root, allocator, "chest_last_time", rapidjson::Value(_chestLastTime));
    writeMember(root, allocator, "guide", rapidjson::Value(_guide));
    writeMember(root, allocator, "rateRaward", rapidjson::Value(_rateReward ? 1 : 0));
    writeMember(root, allocator, "freeDiamondTime", rapidjson::Value(_freeDiamondTime));
    writeMember(root, allocator, "last_launch_day", rapidjson::Value(_lastLaunchDay));
    for (int i = 0; i < kDailyCounterCount; ++i)
        writeMember(root, allocator, kDailyKeys[i], rapidjson::Value(_daily[i]));
}

void UserPropertyData::rollOverDay() {
    int today = todayDayNumber();
    // A clock set back to an earlier day changes nothing. In a new save the last day is 0, so the
    // first launch passes this test and reports seven zero counts.
    if (_lastLaunchDay >= today) return;
    for (int i = 0; i < kDailyCounterCount; ++i) {
        // The count must be reported before the next line zeroes it.
        SdkStatistics::getInstance()->logEvent(kDailyEvents[i], {{"times", std::to_string(_daily[i])}}, 0);
        _daily[i] = 0;
    }
    _lastLaunchDay = today;
    _freeDiamondTime = kFreeDiamondsPerDay;
    // Saving at once records today as handled, so a restart on the same day does not report again.
    saveData();
}

bool UserPropertyData::needSignToday() const {
    return _signDayLast < todayDayNumber();
}

void UserPropertyData::finishSignToday() {
    int today = todayDayNumber();
    // A second call on the same day returns here, so a day adds at most one to the days passed.
    if (_signDayLast >= today) return;
    _signDayPassed += 1;
    _signDayLast = today;
}

bool UserPropertyData::haveChest() const {
    // The comparison is strict: after a chest at second 1000 there is none at 1600 and one from
    // 1601.
    return e2d::Clock::wallSeconds() > static_cast<int64_t>(_chestLastTime) + kChestIntervalSeconds;
}

void UserPropertyData::updateChestTime() {
    _chestLastTime = static_cast<int>(e2d::Clock::wallSeconds());
}

void UserPropertyData::refreashGoldView() {
    _goldRefresh->refreshView(_gold);
}

void UserPropertyData::refreshDiamondView() {
    _diamondRefresh->refreshView(_diamond);
}

int UserPropertyData::getDailyCount(DailyCounter counter) const {
    return counter >= 0 && counter < kDailyCounterCount ? _daily[counter] : 0;
}

void UserPropertyData::addDailyCount(DailyCounter counter) {
    // kDailyCounterCount is itself outside the array, hence the test with >=.
    if (counter < 0 || counter >= kDailyCounterCount) return;
    _daily[counter] += 1;
    saveData();
}

const char* UserPropertyData::dailyCounterKey(DailyCounter counter) {
    // An index out of range gives an empty string, not null, so the result can be used as text.
    return counter >= 0 && counter < kDailyCounterCount ? kDailyKeys[counter] : "";
}

const char* UserPropertyData::dailyCounterEvent(DailyCounter counter) {
    return counter >= 0 && counter < kDailyCounterCount ? kDailyEvents[counter] : "";
}

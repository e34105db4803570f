#pragma once
// The three ad tables (scenes, queues, units) as typed rows, read from their JSON form, and the strict
// check that server copies and server orders must pass before they are used or stored.
//
// Reading is lenient, like every table of the game: numbers may be written as text, booleans as 0/1,
// and a member that is not an object is skipped. The check is strict: every known field must have its
// kind, queues may list only units of the unit table, units may name only ad networks this build
// carries, and the nesting stays shallow. It names the first fault it finds.

#include <rapidjson/fwd.h>

#include <string>
#include <vector>

#include "Ads/AdsQueue.h"
#include "Ads/AdsUnit.h"

struct AdsSceneRow {
    std::string name;
    int queueID = 0;
};

struct AdsQueueRow {
    int id = 0;
    AdsQueue::Config config;
};

namespace ads_tables {

// Deeper tables are refused: a table of rows of scalars is 2 deep.
constexpr int kMaxTableDepth = 4;

// The rows of each table in document order; nothing for a value that is no object.
std::vector<AdsSceneRow> readScenes(const rapidjson::Value& table);
std::vector<AdsQueueRow> readQueues(const rapidjson::Value& table);
std::vector<AdsUnitConfig> readUnits(const rapidjson::Value& table);
// Unit ids of an "order" text: separated by '|', "-" or "" for none.
std::vector<int> parseOrder(const std::string& text);

// "" when the three tables may be used, else what is wrong with them ("queue 3: order names the
// unknown unit 17").
std::string checkTables(const rapidjson::Value& scenes, const rapidjson::Value& queues,
                        const rapidjson::Value& units);

}  // namespace ads_tables

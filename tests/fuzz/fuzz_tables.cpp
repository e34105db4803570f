// Hostile bytes for every reader of the static data: table texts of each pool, body-definition files,
// prize texts, source-sheet rows and the economy's and collections' save members.
//
// The first byte picks the reader and the table; the rest is the input.
#include <rapidjson/document.h>
#include <stdlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Data/ChestInfo.h"
#include "Data/CoinShopInfo.h"
#include "Data/DailyRewardInfo.h"
#include "Data/PlanetInfo.h"
#include "Data/RewardType.h"
#include "Data/RocketBodyInfo.h"
#include "Data/RocketHeadInfo.h"
#include "Data/RocketObjectInfo.h"
#include "Data/RocketUpgradeInfo.h"
#include "Data/SatelliteInfo.h"
#include "Data/TableFields.h"
#include "Data/TurntableInfo.h"
#include "State/PlanetManageData.h"
#include "State/RocketManageData.h"
#include "State/SatelliteManageData.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/PropertyList.h"

namespace {

// Runs once, from the static in the entry function; the result is there only to give that static a
// value.
bool setUp() {
    char pattern[] = "/tmp/orvane-fuzz-tables-XXXXXX";
    const char* dir = mkdtemp(pattern);
    // The content sources are a valid resource root for tables and body files: the game's own rows
    // stand behind every input that does not replace them.
    std::string source = __FILE__;
    // The root comes from this source's own path: /src/tests/fuzz/fuzz_tables.cpp gives
    // /src/content. The content folder must therefore still be where it was at build time.
    e2d::FileUtils::getInstance()->setResourceRoot(source.substr(0, source.rfind("tests/fuzz/")) + "content");
    // If no temporary folder could be made, dir is null and /tmp itself is used.
    e2d::FileUtils::getInstance()->setWritablePath(std::string(dir ? dir : "/tmp") + "/w");
    e2d::Log::setMinimumLevel(e2d::LogLevel::Error);
    e2d::Log::setSink([](e2d::LogLevel, const std::string&) {});
    return true;
}

// Any number picks a pool, as it is taken modulo 10. The order here must match the names in
// tableName() and the numbers tested in touch(); otherwise a text would be loaded under another
// table's name.
DataUnits* pool(uint8_t which) {
    switch (which % 10) {
        case 0:
            return PlanetPool::getInstance();
        case 1:
            return RocketObjectPool::getInstance();
        case 2:
            return RocketBodyPool::getInstance();
        case 3:
            return RocketHeadPool::getInstance();
        case 4:
            return RocketUpgradePool::getInstance();
        case 5:
            return SatellitePool::getInstance();
        case 6:
            return ChestPool::getInstance();
        case 7:
            return TurntablePool::getInstance();
        case 8:
            return DailyRewardPool::getInstance();
        default:
            return CoinShopPool::getInstance();
    }
}

const char* tableName(uint8_t which) {
    static const char* names[] = {"PlanetInfo",        "RocketObjectInfo", "RocketBodyInfo", "RocketHeadInfo",
                                  "RocketUpgradeInfo", "SatelliteInfo",    "ChestInfo",      "TurntableInfo",
                                  "DailyRewardInfo",   "CoinShopInfo"};
    return names[which % 10];
}

// Uses what a table holds the way the game does, so broken rows show up as crashes here.
void touch(uint8_t which) {
    // The same modulo as in pool(), so 0, 10, 20 and 30 all mean the planets. Tables without a
    // branch here are loaded but not used further.
    if (which % 10 == 0) {
        std::vector<int32_t> distances;
        PlanetPool::getInstance()->getPlanetsDistances(distances);
        PlanetPool::getInstance()->forEach([](PlanetInfo* p) {
            (void)p->getGoldProductSpeed(p->hourGold, 0);
            (void)p->starReward[2].itemType;
            (void)p->tapReward[4];
        });
    }
    if (which % 10 == 3)
        RocketHeadPool::getInstance()->forEach([](RocketHeadInfo* h) { (void)h->getSeats(3); });
    if (which % 10 == 6) (void)ChestPool::getInstance()->getChestReward();
    if (which % 10 == 7) (void)TurntablePool::getInstance()->getTurntableReward();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A function static is initialised on the first call only, so the folders and the log are set
    // up before the first input and left alone after it.
    static const bool ready = setUp();
    (void)ready;
    if (size < 1) return 0;
    const uint8_t selector = data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    // The low three bits of the first byte pick the reader and the upper five, 0 to 31, the table.
    // A byte of 24 gives reader 0 and which 3, the rocket head table.
    const uint8_t which = selector >> 3;
    switch (selector & 7) {
        case 0:
        case 1: {
            DataUnits* table = pool(which);
            table->loadStaticText(tableName(which), text);
            touch(which);
            break;
        }
        case 2: {
            e2d::ValueMap file = e2d::PropertyList::parseDictionary(text);
            auto bodies = file.find("bodies");
            RocketObjectInfo part;
            part.b2BodyName = "head";
            // A dictionary without a bodies entry has nothing to load, and the end iterator must
            // not be read.
            if (bodies != file.end()) part.loadBodyData(bodies->second.asValueMap());
            break;
        }
        // The lowest bit of which makes the second argument 3 or 4: a first byte of 3 gives 3, and
        // 11 (which 1) gives 4.
        case 3:
            (void)reward::parsePrizeText(text, 3 + (which & 1));
            break;
        case 4: {
            rapidjson::Document row;
            row.SetObject();
            DataUnits* table = pool(which);
            // The text stands for one sheet row with its cells parted by tabs. The cells are first
            // turned into a JSON row, and the unit is then built from that row.
            table->createJasonUnitCSV(table::cutString(text, '\t', ""), row, row.GetAllocator());
            // createUnit() may give null for a row it cannot use; a unit it does give is released
            // here.
            if (DataUnit* unit = table->createUnit(row)) unit->release();
            break;
        }
        // The values 5, 6 and 7 all land here, so three of the eight selector values go to the
        // save members.
        default: {
            rapidjson::Document doc;
            // The iterative parser keeps its own stack, so deeply nested input cannot exhaust the
            // call stack while parsing.
            doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
            if (doc.HasParseError()) break;
            SavingData* target = nullptr;
            // Here which is taken modulo 3, not 10: a which of 10 means the planet table in pool()
            // but the rocket data here.
            switch (which % 3) {
                case 0:
                    target = PlanetManageData::getInstance();
                    break;
                case 1:
                    target = RocketManageData::getInstance();
                    break;
                default:
                    target = SatelliteManageData::getInstance();
                    break;
            }
            // These objects live on between inputs, so each is initialised again before it loads.
            target->init();
            target->loadDataFromJson(doc);
            // The same test as case 0 above, so the planets are walked only when this input was
            // loaded into them.
            if (which % 3 == 0) {
                auto* m = PlanetManageData::getInstance();
                m->duplicateSkin();
                m->updateFilterRefugee();
                for (const auto& [id, planet] : m->getPlanets())
                    planet->getStarPeopleReward();
            }
            break;
        }
    }
    return 0;
}

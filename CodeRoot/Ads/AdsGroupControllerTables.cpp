// Building the controller's scenes, queues and units from the ad tables in force.
#include <rapidjson/document.h>

#include <set>

#include "Ads/AdsGroupController.h"
#include "Ads/AdsServerFiles.h"
#include "Ads/AdsTables.h"
#include "Storage/DataCoder.h"
#include "Storage/GameIOTools.h"
#include "Storage/JsonText.h"
#include "Storage/VeltValueMap.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace {
const char* const kNoAdsKey = "ads_noads";

// The data root's copy wins over the packaged table, as for every resource of the game.
bool readPackagedTable(const char* path, rapidjson::Document& doc) {
    const std::string full = GameIOTools::getInstance()->getCorrectFilePath(path);
    if (full.empty()) return false;
    const std::string text = e2d::FileUtils::getInstance()->getStringFromFile(full);
    return !text.empty() && parseJsonText(doc, text);
}

bool readServerTable(const std::string& name, rapidjson::Document& doc) {
    const std::string path = DataCoder::getInstance()->getUserDataPath() + name;
    return DataCoder::getInstance()->readJsonDocFromEncodeFile(path, doc, false, false, false);
}

// Builds the number byte by byte, so neither the machine's byte order nor alignment matters: 2C 01
// 00 00 gives 300. Data too short for four bytes at the offset gives 0.
uint32_t littleEndianAt(const DataIO& data, size_t offset) {
    if (data.size() < offset + 4) return 0;
    const uint8_t* p = data.data() + offset;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
}  // namespace

void AdsGroupController::_clearTables() {
    // No loading thread may outlive the queues and units it reads.
    for (auto& [id, queue] : _queues)
        queue->cancelLoading();
    _setting.isServerCopy = false;
    _scenes.clear();
    // The placement index and the queues hold plain pointers to the units, so both are emptied
    // before the units are freed.
    _placements.clear();
    _queues.clear();
    _units.clear();
    // Delayed calls compare this number with the one they stored and drop out when it has moved
    // on.
    ++_generation;
}

void AdsGroupController::_loadSetting(bool useServerCopy) {
    // Filled as a local and moved in at the end, so the files are read without holding the lock
    // and another thread sees either the old extra arguments or the new ones, never a mixture.
    AdsSetting setting;
    rapidjson::Document doc;
    // The row is the value of the object's first member, so an empty object has to be ruled out
    // before MemberBegin is read. Without a packaged setting the server copy is not looked at, and
    // the defaults are stored.
    if (readPackagedTable(ads_files::kPackagedSetting, doc) && doc.IsObject() && doc.MemberCount() > 0) {
        const VeltValueMap row(doc.MemberBegin()->value);
        setting.appID = row["appID"].asString();
        setting.mainServer = row["mainServer"].asString();
        setting.secondServer = row["secondServer"].asString();
        setting.versionNeed = row["versionNeed"].asInt();
        setting.version = row["version"].asInt();
        setting.controlVersion = row["controlVersion"].asInt();
        setting.refreshAdsSettingWithExtraArgsStr(row["extraArgs"].asString());

        DataIO versions;
        auto* coder = DataCoder::getInstance();
        const std::string folder = coder->getUserDataPath();
        if (useServerCopy &&
            coder->readDataFromEncodeBinFile(folder + ads_files::kServerSetting, versions, false, true)) {
            // The file holds three four-byte numbers: versionNeed at 0, version at 4 and
            // controlVersion at 8.
            const int serverVersion = int(littleEndianAt(versions, 4));
            // An equal version also counts as the server's: with packaged version 12, a server
            // copy at 12 is used and one at 11 is ignored.
            if (serverVersion >= setting.version) {
                setting.version = serverVersion;
                setting.versionNeed = int(littleEndianAt(versions, 0));
                setting.controlVersion = int(littleEndianAt(versions, 8));
                setting.isServerCopy = true;
                std::string args;
                // When the arguments cannot be read, the packaged ones applied above stay,
                // although the versions are the server's.
                if (coder->readStringFromEncodeFile(folder + ads_files::kServerArgs, args, false, false))
                    setting.refreshAdsSettingWithExtraArgsStr(args);
            }
        }
    }
    std::lock_guard<std::mutex> lock(_extraArgsMutex);
    _setting = std::move(setting);
    _settingLoaded = true;
}

void AdsGroupController::reloadStaticInfos() {
    // Shows still waiting for their close go on waiting on the queue of the same id.
    struct PendingShow {
        ShowCallback callback;
        std::string scene;
        std::string extra;
    };
    std::map<int, PendingShow> pending;
    // Has to happen before _clearTables, which deletes the queues together with the callbacks they
    // hold.
    for (auto& [id, queue] : _queues)
        if (queue->hasPendingCallback())
            pending[id] = {queue->takePendingCallback(), queue->getCurrentScene(), queue->getCurrentExtra()};

    _clearTables();
    loadNoAds();
    // Decides through isServerCopy which set of tables is read below.
    _loadSetting(true);

    rapidjson::Document scenes, queues, units;
    if (_setting.isServerCopy) {
        std::string error;
        // The three server tables are taken together or not at all, since their rows refer to each
        // other by id. After the first one that fails, the rest are not read.
        for (auto [name, doc] : {std::pair{ads_files::kServerScene, &scenes},
                                 {ads_files::kServerGroup, &queues},
                                 {ads_files::kServerUnits, &units}})
            if (error.empty() && !readServerTable(name, *doc)) error = std::string(name) + " does not parse";
        if (error.empty()) error = ads_tables::checkTables(scenes, queues, units);
        if (!error.empty()) {
            e2d::log("AdsGroupController: Server tables refused (%s), the packaged tables stay in force",
                     error.c_str());
            // Reads the setting again without the server's part, so versions and arguments match
            // the packaged tables. It also leaves isServerCopy false, which sends control into the
            // block below.
            _loadSetting(false);
        }
    }
    if (!_setting.isServerCopy) {
        for (auto [path, doc] : {std::pair{ads_files::kPackagedScene, &scenes},
                                 {ads_files::kPackagedGroup, &queues},
                                 {ads_files::kPackagedUnits, &units}})
            if (!readPackagedTable(path, *doc)) doc->SetNull();
    }
    _buildTables(scenes, queues, units);

    // Runs once the new tables stand. The shows are held in a local map, so a callback that
    // changes the tables does not disturb this loop.
    for (auto& [id, show] : pending) {
        AdsQueue* queue = getQueue(id);
        if (queue) {
            queue->setCurrentSceneAndExtra(show.scene, show.extra);
            queue->setPendingCallback(std::move(show.callback));
        } else {
            show.callback(nullptr, false);
        }
    }
}

void AdsGroupController::_buildTables(const rapidjson::Value& sceneTable, const rapidjson::Value& queueTable,
                                      const rapidjson::Value& unitTable) {
    for (const AdsSceneRow& row : ads_tables::readScenes(sceneTable))
        _scenes[row.name] = AdsScene{row.name, row.queueID};

    for (const AdsQueueRow& row : ads_tables::readQueues(queueTable)) {
        // A repeated queue id does not make a second queue; the later row only replaces the
        // configuration.
        std::unique_ptr<AdsQueue>& queue = _queues[row.id];
        if (!queue) {
            queue = std::make_unique<AdsQueue>();
            queue->initWithID(row.id);
        }
        queue->setConfig(row.config);
    }

    std::map<int, AdsUnitConfig> rows;
    for (const AdsUnitConfig& row : ads_tables::readUnits(unitTable))
        rows[row.id] = row;
    // Instances: unit id × 100 + n, n counting the queues (in id order) that listed the unit before.
    std::map<int, int> made;
    std::map<int, AdsUnit*> latest;
    for (auto& [queueID, queue] : _queues) {
        std::set<int> metHere;
        for (int unitID : queue->getConfig().order) {
            auto row = rows.find(unitID);
            // Unit ids in a queue's order that have no row in the unit table are skipped.
            if (row == rows.end()) continue;
            // Within one queue a unit gets a single instance, however often the order lists it: 7,
            // 9, 7 adds the same instance of unit 7 twice.
            if (metHere.insert(unitID).second) {
                // Unit 7 listed by queues 2 and 5 becomes 700 and 701. Ids stay distinct while a
                // unit is used by at most 100 queues, as n = 100 would run into the range of unit
                // 8.
                const int instanceID = unitID * 100 + made[unitID]++;
                auto unit = std::make_unique<AdsUnit>(row->second, instanceID);
                latest[unitID] = unit.get();
                _units[instanceID] = std::move(unit);
            }
            AdsUnit* unit = latest[unitID];
            unit->setQueueID(queueID);
            queue->addUnit(unit);
        }
    }
    // Built last, when all units exist. Equal keys keep their order of insertion, so a placement's
    // units are walked by rising instance id.
    for (auto& [id, unit] : _units)
        _placements.emplace(unit->getPlacementID(), unit.get());
}

void AdsGroupController::loadNoAds() {
    _noAds.clear();
    DataCoder::getInstance()->loadSet(kNoAdsKey, _noAds);
}

void AdsGroupController::setNoAds(AdsType type, bool on) {
    // Both branches tell whether the set really changed, so setting a type to the state it already
    // has writes nothing to storage.
    const bool changed = on ? _noAds.insert(type).second : _noAds.erase(type) > 0;
    if (changed) DataCoder::getInstance()->saveSet(kNoAdsKey, _noAds);
}

void AdsGroupController::clearNoAds() {
    _noAds.clear();
    DataCoder::getInstance()->removeKey(kNoAdsKey);
}

std::vector<AdsUnit*> AdsGroupController::getInitUnits() const {
    std::set<int> queueIDs;
    for (const auto& [name, scene] : _scenes)
        queueIDs.insert(scene.queueID);
    std::map<std::pair<int, int>, AdsUnit*> first;
    for (int id : queueIDs) {
        const AdsQueue* queue = getQueue(id);
        // Units used only by disabled queues are left out, so they do not cause a network to be
        // initialised.
        if (!queue || queue->getType() == AdsQueue::TypeDisabled) continue;
        // emplace keeps the entry already there, and queues are visited by rising id: if queues 2
        // and 5 both hold the same platform and type, the unit of queue 2 is returned.
        for (AdsUnit* unit : queue->getUnits())
            first.emplace(std::pair<int, int>(unit->getPlatform(), unit->getType()), unit);
    }
    std::vector<AdsUnit*> units;
    units.reserve(first.size());
    for (const auto& [key, unit] : first)
        units.push_back(unit);
    return units;
}

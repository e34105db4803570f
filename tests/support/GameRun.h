#pragma once
// Whole runs of the game through its real command line, on a data folder prepared with save files as
// the game writes them (bound to that folder's device code), and the saves read back afterwards.
// Every run starts from fresh state objects. The animation caches outlive a run's GL context, so a
// test process runs the game once (ctest runs every test in a process of its own).

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "Frame/AppDelegate.h"
#include "Platform/AudioEffect.h"
#include "Platform/DesktopDeviceCode.h"
#include "State/PlanetManageData.h"
#include "State/RocketManageData.h"
#include "State/SatelliteManageData.h"
#include "State/UserPropertyData.h"
#include "Storage/DataCoder.h"
#include "Storage/GameIOTools.h"
#include "Storage/JsonText.h"
#include "Text/TextController.h"
#include "desktop/Runner.h"
#include "engine/base/FileUtils.h"

namespace gamerun {

// Writes `json` (an object) as the save `name` of the data folder `dataDir` (ending in '/').
inline bool writeSave(const std::string& dataDir, const std::string& name, const std::string& json) {
    rapidjson::Document doc;
    doc.Parse(json.c_str());
    if (doc.HasParseError() || !doc.IsObject()) return false;
    const std::string code = DesktopDeviceCode::get(dataDir);
    doc.AddMember("user device", rapidjson::Value(code.c_str(), doc.GetAllocator()), doc.GetAllocator());
    const std::string folder = dataDir + "Data/UserData/";
    if (!e2d::FileUtils::getInstance()->createDirectory(folder)) return false;
    return GameIOTools::zipSecretToFullPath(jsonToCompactText(doc), folder + name + ".sav");
}

// The save `name` of the data folder, as JSON (an empty object when it cannot be read).
inline void readSave(const std::string& dataDir, const std::string& name, rapidjson::Document& doc) {
    std::string text;
    GameIOTools::unzipSecretFromFullPath(text, dataDir + "Data/UserData/" + name + ".sav");
    doc.Parse(text.c_str());
    if (doc.HasParseError() || !doc.IsObject()) doc.SetObject();
}

// The saved object of one planet of a "PlanetManage" save, or none.
inline const rapidjson::Value* savedPlanet(const rapidjson::Document& manage, int id) {
    auto it = manage.FindMember("planets");
    if (it == manage.MemberEnd() || !it->value.IsArray()) return nullptr;
    for (const auto& p : it->value.GetArray())
        if (p.IsObject() && p.HasMember("id") && p["id"].GetInt() == id) return &p;
    return nullptr;
}

// No state objects and no file helpers bound to another folder.
inline void resetGameState() {
    PlanetManageData::destroyInstance();
    RocketManageData::destroyInstance();
    SatelliteManageData::destroyInstance();
    UserPropertyData::destroyInstance();
    GameIOTools::destoryInstance();
    DataCoder::destroyInstance();
    TextController::destoryInstance();
}

// `orvane ARGS...` in this process; its exit status.
inline int runGame(std::vector<std::string> args) {
    static AppDelegate app;
    orvane::setGameApplication(&app);
    resetGameState();
    args.insert(args.begin(), "orvane");
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    const int status = orvane::runMain(int(argv.size()), argv.data());
    resetGameState();
    // The sounds the run named stay cached for the process otherwise.
    AudioEffect::clearEffects();
    e2d::FileUtils::getInstance()->setWritablePath("");
    return status;
}

}  // namespace gamerun

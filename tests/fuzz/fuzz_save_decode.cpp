// Save file bytes: decode, parse, check the device and read the player's members from them.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "State/UserPropertyData.h"
#include "Storage/GameIOTools.h"
#include "Storage/JsonText.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace {
UserPropertyData* g_user = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    e2d::Log::setMinimumLevel(e2d::LogLevel::Error);
    char folder[] = "/tmp/orvane-fuzz-save-XXXXXX";
    // mkdtemp writes the folder's real name over the X's, so the template has to be a writable
    // array.
    if (!mkdtemp(folder)) abort();
    e2d::FileUtils::getInstance()->setWritablePath(folder);
    g_user = UserPropertyData::getInstance();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text;
    if (!GameIOTools::unzipSecretFromBytes(text, data, size)) return 0;
    // A text of exactly kMaxSaveTextBytes is still allowed; one byte more stops the run.
    if (text.size() > GameIOTools::kMaxSaveTextBytes) abort();
    rapidjson::Document doc;
    // Only Damaged ends the input here; with any other verdict the parsed document goes on to be
    // loaded.
    if (GameIOTools::checkSaveText(text, doc, GameIOTools::getInstance()->getDeviceCode()) ==
        GameIOTools::SaveCheck::Damaged) {
        return 0;
    }
    // One user object serves every input, so it is initialised again before each load.
    g_user->init();
    g_user->loadDataFromJson(doc);
    // What was read must write back as a save that reads again.
    rapidjson::Document out;
    out.SetObject();
    g_user->writeDataToJson(out, out.GetAllocator());
    std::string again;
    std::vector<uint8_t> bytes = GameIOTools::zipSecret(jsonToCompactText(out));
    // Being readable is all that is checked: the second text is not compared with the first.
    if (bytes.empty() || !GameIOTools::unzipSecretFromBytes(again, bytes.data(), bytes.size())) abort();
    return 0;
}

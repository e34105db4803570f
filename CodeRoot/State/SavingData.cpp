/*
 * Loading calls init() first, so members that the save file lacks keep their defaults; saving
 * starts from an empty JSON object.
 */
#include "State/SavingData.h"

#include "Storage/GameIOTools.h"

void SavingData::loadData() {
    init();
    rapidjson::Document document;
    if (GameIOTools::getInstance()->readSavingData(_saveName, document)) loadDataFromJson(document);
}

bool SavingData::saveData() {
    rapidjson::Document document;
    document.Parse("{}");
    writeDataToJson(document, document.GetAllocator());
    return GameIOTools::getInstance()->writeSavingData(_saveName, document);
}

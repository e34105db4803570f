/*
 * A subclass supplies defaults, parsing and writing through the virtual hooks, and loadData and
 * saveData run them in a fixed order on the document named by _saveName.
 */
#pragma once
// Stand-in for the saved-state base until the storage folder lands: reset, read, write whole.

#include <rapidjson/document.h>

#include <string>

#include "Storage/GameIOTools.h"

class SavingData {
  public:
    virtual ~SavingData() = default;
    virtual void loadDataFromJson(const rapidjson::Value& value) {}
    virtual void writeDataToJson(rapidjson::Value& value, rapidjson::Document::AllocatorType& allocator) {}
    virtual void init() {}

    void loadData() {
        // Defaults first: a failed read leaves them standing.
        init();
        rapidjson::Document document;
        if (GameIOTools::getInstance()->readSavingData(_saveName, document)) loadDataFromJson(document);
    }
    void saveData() {
        rapidjson::Document document;
        // AddMember needs an object; a new Document is null.
        document.Parse("{}");
        writeDataToJson(document, document.GetAllocator());
        GameIOTools::getInstance()->writeSavingData(_saveName, document);
    }

  protected:
    std::string _saveName;
};

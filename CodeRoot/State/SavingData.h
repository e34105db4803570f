#pragma once
// Base of every saved state object. A subclass names its save file, resets its members in init(),
// reads them from the root JSON object in loadDataFromJson() and writes them in writeDataToJson();
// loadData() and saveData() do the rest through GameIOTools' save files. A missing, damaged (without
// a good backup) or foreign file leaves the defaults of init().

#include <rapidjson/document.h>

#include <string>

class SavingData {
  public:
    virtual ~SavingData() = default;

    virtual void loadDataFromJson(const rapidjson::Value& root) {}
    virtual void writeDataToJson(rapidjson::Value& root, rapidjson::Document::AllocatorType& allocator) {}
    // Resets every member to its default.
    virtual void init() {}

    // init(), then the members of the save file when it is valid for this device.
    void loadData();
    // Rewrites the whole save file; false when nothing could be written (the old file then stays).
    bool saveData();

    const std::string& getSaveName() const { return _saveName; }

  protected:
    SavingData() = default;
    // File name without folder and extension; set in the subclass's constructor before loading.
    std::string _saveName;
};

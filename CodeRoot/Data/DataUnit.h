#pragma once
// Static table rows and tables.
//
// A `DataUnit` is one read-only row, reference counted, known by its integer id. A `DataUnits` table
// owns one reference to each of its rows, kept in ascending id order; the first row of a file with a
// given id wins. A table whose file is missing or broken is empty: lookups return none and callers
// skip the content; the load logs one error naming the file and the reason, and loadError() keeps the
// reason for those that cannot go on without the table (GameTables). Main thread only.

#include <rapidjson/document.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

class DataUnit : public e2d::Ref {
  public:
    DataUnit() = default;
    ~DataUnit() override = default;

    std::string idStr() const { return std::to_string(id); }

    // Reads the id; false (the row is not built) when the row is no object or has no integer "id".
    bool readRow(const rapidjson::Value& row);

    int32_t id = 0;
};

class DataUnits {
  public:
    using SheetCells = std::vector<std::string>;
    using Allocator = rapidjson::Document::AllocatorType;

    DataUnits() = default;
    DataUnits(const DataUnits&) = delete;
    DataUnits& operator=(const DataUnits&) = delete;
    virtual ~DataUnits();
    // A new row object with one reference for the caller, or none when the row cannot be built.
    virtual DataUnit* createUnit(const rapidjson::Value& row);
    virtual void preloadStaticDataCSV(const std::string& tableName) {}
    // Turns one source-sheet row into a JSON row; this base knows no columns.
    virtual bool createJasonUnitCSV(const SheetCells& cells, rapidjson::Value& row, Allocator& allocator) {
        return false;
    }

    // Clears the table and loads "Data/Static/Pool/" + tableName (".xson" first, then ".json").
    void preloadStaticData(const std::string& tableName);
    // The same from a text already in memory; also what the loader of a file does with its text.
    // `source` names the text in the error logged when it is no table.
    void loadStaticText(const std::string& tableName, const std::string& text,
                        const std::string& source = "");
    // Why the last load gave no table ("" when the text was a table, even one whose rows were all
    // skipped).
    const std::string& loadError() const { return _loadError; }
    // The file the last load read (or would have read), for messages.
    const std::string& source() const { return _source; }

    DataUnit* findUnit(int32_t id) const;
    DataUnit* findUnitByIndex(size_t index) const;
    void getAllUnitId(std::vector<int32_t>& outIds) const;
    void clearAllData();

    size_t size() const { return _units.size(); }
    const std::map<int32_t, DataUnit*>& units() const { return _units; }
    const std::string& tableName() const { return _tableName; }

    static std::string tablePath(const std::string& tableName) { return "Data/Static/Pool/" + tableName; }

  protected:
    // Runs after every load, once all rows are in (derived values across rows).
    virtual void didLoad() {}

  private:
    std::map<int32_t, DataUnit*> _units;
    std::string _tableName;
    std::string _loadError;
    std::string _source;
};

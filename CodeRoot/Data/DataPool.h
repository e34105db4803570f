#pragma once
// A table of one row type. Each concrete table is a singleton deriving from DataPool<T> that loads its
// file in its constructor; T reads its own columns in `T::readRow(row)` and returns false when the row
// cannot be built (no integer id, or a required column missing).

#include <type_traits>

#include "Data/DataUnit.h"

template <class T>
class DataPool : public DataUnits {
    static_assert(std::is_base_of_v<DataUnit, T>, "rows derive from DataUnit");

  public:
    DataUnit* createUnit(const rapidjson::Value& row) override {
        T* unit = new T();
        if (unit->readRow(row)) return unit;
        unit->release();
        return nullptr;
    }

    T* findUnit(int32_t id) const { return static_cast<T*>(DataUnits::findUnit(id)); }
    T* findUnitByIndex(size_t index) const { return static_cast<T*>(DataUnits::findUnitByIndex(index)); }

    template <class Fn>
    void forEach(Fn&& fn) const {
        for (const auto& entry : units())
            fn(static_cast<T*>(entry.second));
    }
};

// The singleton boilerplate of a table: getInstance() creates and loads it on first use.
#define DATA_POOL_SINGLETON(Pool)                 \
  public:                                         \
    static Pool* getInstance() {                  \
        if (!s_instance) s_instance = new Pool(); \
        return s_instance;                        \
    }                                             \
    static void destroyInstance() {               \
        delete s_instance;                        \
        s_instance = nullptr;                     \
    }                                             \
    static bool hasInstance() {                   \
        return s_instance != nullptr;             \
    }                                             \
                                                  \
  private:                                        \
    static inline Pool* s_instance = nullptr;

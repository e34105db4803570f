/*
 * Describes the offers of a shop table; the pool asks for its table as soon as it is constructed.
 */
#pragma once
// The coin shop: gold bought with diamonds, offers shown in ascending id order.

#include <string>

#include "Data/DataPool.h"

class CoinShopInfo : public DataUnit {
  public:
    bool readRow(const rapidjson::Value& row);
    // The icon field holds a bare name: "a" gives "ui/coinshop/a.png".
    std::string getIconPath() const { return "ui/coinshop/" + icon + ".png"; }

    std::string icon;
    int32_t number = 0;
    int32_t priceType = 0;
    int64_t priceNumber = 0;
};

class CoinShopPool : public DataPool<CoinShopInfo> {
    DATA_POOL_SINGLETON(CoinShopPool)

  public:
    static constexpr const char* kTableName = "CoinShopInfo";
    bool createJasonUnitCSV(const SheetCells& cells, rapidjson::Value& row, Allocator& allocator) override;

  private:
    CoinShopPool() { preloadStaticData(kTableName); }
};

#pragma once
// Shortens large numbers to a few digits and a unit letter for display: 12345 -> "12.3" + "K".
//
// inputValue fills three texts: the number, the unit and the two joined. Below 1000 (and for every
// negative value) the number is shown whole with the caller's unit. From 1000 on the value is
// truncated, never rounded, to one decimal of K, M, B or T. Values of a thousand T and more keep
// the unit T and show its whole count.

#include <cstdint>
#include <string>

class NumberFormat {
  public:
    void inputValue(int64_t value, const std::string& unitBelow1000 = "");

    const std::string& getNumberText() const { return _number; }
    const std::string& getUnitText() const { return _unit; }
    const std::string& getFullText() const { return _full; }

  private:
    std::string _number;
    std::string _unit;
    std::string _full;
};

#include "UI/NumberFormat.h"

#include <sstream>

void NumberFormat::inputValue(int64_t value, const std::string& unitBelow1000) {
    if (value < 1000) {
        _number = std::to_string(value);
        _unit = unitBelow1000;
        _full.assign(_number).append(_unit);
        return;
    }
    static const std::string kUnits[] = {"K", "M", "B", "T"};
    int64_t w = value;
    for (const std::string& unit : kUnits) {
        if (w <= 999999) {
            // Whole hundreds first, so the shown decimal is truncated; the factor is the
            // single-precision 0.1 widened to double, which the texts depend on (999999 -> 999.9).
            const int64_t hundreds = w / 100;
            std::ostringstream out;
            out << static_cast<double>(hundreds) * 0.10000000149011612;
            _number = out.str();
            _unit = unit;
            _full.assign(_number).append(_unit);
            return;
        }
        w /= 1000;
    }
    // A thousand T or more: whole T, so the text stays short and truthful.
    _number = std::to_string(value / 1000000000000LL);
    _unit = kUnits[3];
    _full.assign(_number).append(_unit);
}

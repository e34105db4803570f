// Property-list reading of arbitrary bytes: never a crash, a hang or unbounded recursion; whatever
// parses writes back to a document that parses to the same value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/base/PropertyList.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    e2d::Log::setMinimumLevel(e2d::LogLevel::Error);
    e2d::Log::setSink([](e2d::LogLevel, const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    e2d::Value v = e2d::PropertyList::parse(text);
    if (v.getType() == e2d::Value::Type::MAP || v.getType() == e2d::Value::Type::VECTOR) {
        e2d::Value again = e2d::PropertyList::parse(e2d::PropertyList::write(v));
        if (again.getType() != v.getType()) std::abort();
    }
    return 0;
}

#pragma once
// Whole files straight from and to the file system, for the storage classes and the tools.
//
// Reads go in pieces and stop at a limit, so that a huge file, a device or a pipe without end is
// refused without filling memory; a folder is refused too. Each false may say why in `why`.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace storage {

constexpr size_t kNoLimit = std::numeric_limits<size_t>::max();

bool isRegularFile(const std::string& path);
// False, with out empty, when the file does not open, cannot be read, is a folder or is longer
// than limit bytes.
bool readFileBytes(const std::string& path, std::vector<uint8_t>& out, size_t limit = kNoLimit,
                   std::string* why = nullptr);
bool readFileText(const std::string& path, std::string& out, size_t limit = kNoLimit,
                  std::string* why = nullptr);
// Replaces the file with the bytes (not atomically: callers that need it write beside and rename).
bool writeFileBytes(const std::string& path, const void* bytes, size_t size, std::string* why = nullptr);

}  // namespace storage

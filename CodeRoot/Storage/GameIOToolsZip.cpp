// Archive extraction of GameIOTools.
#include <minizip/unzip.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "Storage/GameIOTools.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace {
constexpr size_t kNameLimit = 4096;

// An entry may only name a place below the target folder.
bool isSafeEntryName(const std::string& name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

struct Entry {
    std::string name;
};

// Names of every entry, or false when the archive cannot be listed or holds an unsafe name.
bool listEntries(unzFile zip, std::vector<Entry>& entries) {
    entries.clear();
    int status = unzGoToFirstFile(zip);
    std::vector<char> buffer(kNameLimit + 1);
    while (status == UNZ_OK) {
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(zip, &info, buffer.data(), static_cast<uLong>(buffer.size()), nullptr, 0,
                                    nullptr, 0) != UNZ_OK ||
            info.size_filename > kNameLimit) {
            return false;
        }
        std::string name(buffer.data(), info.size_filename);
        if (name.find('\0') != std::string::npos || !isSafeEntryName(name)) {
            e2d::logError("unzip: refused entry \"%s\"", name.c_str());
            return false;
        }
        entries.push_back({name});
        status = unzGoToNextFile(zip);
    }
    return status == UNZ_END_OF_LIST_OF_FILE;
}

bool extractCurrent(unzFile zip, const std::string& target, const std::string& password) {
    int opened =
        password.empty() ? unzOpenCurrentFile(zip) : unzOpenCurrentFilePassword(zip, password.c_str());
    if (opened != UNZ_OK) return false;
    FILE* out = std::fopen(target.c_str(), "wb");
    bool ok = out != nullptr;
    char chunk[1024];
    while (ok) {
        int n = unzReadCurrentFile(zip, chunk, sizeof chunk);
        if (n < 0) ok = false;
        if (n <= 0) break;
        ok = std::fwrite(chunk, 1, static_cast<size_t>(n), out) == static_cast<size_t>(n);
    }
    if (out) ok = (std::fclose(out) == 0) && ok;
    // Closing checks the entry's CRC, which also catches a wrong password.
    ok = (unzCloseCurrentFile(zip) == UNZ_OK) && ok;
    return ok;
}
}  // namespace

bool GameIOTools::unzipFile(const std::string& zipRelativePath, const std::string& targetRelativeDir,
                            const std::string& password) {
    std::string zipPath = _dataRoot + zipRelativePath;
    std::string targetDir = _dataRoot + targetRelativeDir;
    if (!targetDir.empty() && targetDir.back() != '/') targetDir += '/';
    unzFile zip = unzOpen64(zipPath.c_str());
    if (!zip) return false;

    std::vector<Entry> entries;
    bool ok = listEntries(zip, entries) && createFolder(targetDir);
    size_t index = 0;
    for (int status = ok ? unzGoToFirstFile(zip) : UNZ_END_OF_LIST_OF_FILE;
         ok && status == UNZ_OK && index < entries.size(); status = unzGoToNextFile(zip), ++index) {
        const std::string& name = entries[index].name;
        std::string target = targetDir + name;
        if (name.back() == '/' || name.back() == '\\') {
            ok = createFolder(target);
            continue;
        }
        std::string parent = e2d::pathDirectory(target);
        ok = (parent.empty() || createFolder(parent)) && extractCurrent(zip, target, password);
    }
    unzClose(zip);
    if (!ok) return false;
    return ::unlink(zipPath.c_str()) == 0;
}

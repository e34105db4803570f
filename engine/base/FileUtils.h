#pragma once
// Resource lookup and file access.
//
// Relative names are looked up along the search paths, first to last, then in the resource root; a
// relative search path is taken relative to the resource root. The writable path is where the game
// keeps its own files. All functions report failure by return value and one log line; none throws.
// Main thread only, except the plain read functions, which are safe on the texture loader thread.

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Value.h"

namespace e2d {

using Bytes = std::vector<uint8_t>;

class FileUtils {
  public:
    static FileUtils* getInstance();
    static void destroyInstance();

    void setResourceRoot(const std::string& dir);
    const std::string& getResourceRoot() const { return _resourceRoot; }

    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const { return _searchPaths; }
    void addSearchPath(const std::string& path, bool front = false);
    // Puts the path first in the search order (moving it there if already present).
    void insertSearchPathToTop(const std::string& path);

    // Always ends with '/'. Created on first set when missing.
    void setWritablePath(const std::string& dir);
    std::string getWritablePath() const;

    // The full path of an existing file, or "" when no search location has it.
    std::string fullPathForFilename(const std::string& filename) const;
    bool isFileExist(const std::string& filename) const;
    bool isDirectoryExist(const std::string& path) const;
    static bool isAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }

    // Whole-file reads through the lookup. Empty on failure.
    Bytes getDataFromFile(const std::string& filename) const;
    std::string getStringFromFile(const std::string& filename) const;
    bool readFile(const std::string& filename, Bytes& out) const;
    ValueMap getValueMapFromFile(const std::string& filename) const;
    ValueVector getValueVectorFromFile(const std::string& filename) const;

    // Writes go to the exact path given (no lookup). The atomic form writes a temporary file in the
    // same folder, flushes it to disk and renames it over the target, so a crash leaves either the old
    // or the new file, never a torn one.
    bool writeDataToFile(const Bytes& data, const std::string& fullPath, bool atomic = false) const;
    bool writeStringToFile(const std::string& data, const std::string& fullPath, bool atomic = false) const;
    bool writeValueMapToFile(const ValueMap& map, const std::string& fullPath) const;

    // Folder helpers; createDirectory makes the missing parents too.
    bool createDirectory(const std::string& path, unsigned mode = 0755) const;
    bool removeDirectory(const std::string& path) const;
    bool removeFile(const std::string& path) const;
    bool renameFile(const std::string& from, const std::string& to) const;
    int64_t getFileSize(const std::string& filename) const;
    // Names (not paths) of the entries of a folder, sorted; folders end with '/'.
    std::vector<std::string> listDirectory(const std::string& path) const;

    void purgeCachedEntries();

  private:
    FileUtils();
    std::string resolve(const std::string& filename) const;

    std::string _resourceRoot;
    std::vector<std::string> _searchPaths;
    std::string _writablePath;
    mutable std::mutex _cacheMutex;
    mutable std::unordered_map<std::string, std::string> _fullPathCache;
};

// "a/b/c.png" -> "a/b/"; "c.png" -> "".
std::string pathDirectory(const std::string& path);
// "a/b/c.png" -> "c.png".
std::string pathFileName(const std::string& path);
// "a/b/c.pvr.ccz" -> ".ccz".
std::string pathExtension(const std::string& path);
// Joins with exactly one '/' between the parts.
std::string pathJoin(const std::string& a, const std::string& b);

}  // namespace e2d

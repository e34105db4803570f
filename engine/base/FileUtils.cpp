/*
 * Finds resource files by trying folders in order, and does whole-file reads, writes and folder
 * work with POSIX calls. Reads go through fullPathForFilename, which asks a mutex-guarded cache
 * first and resolve second; the two property list loaders pass the text they read on to
 * PropertyList. Changing the root or the search paths empties the cache, since a stored answer may
 * no longer be the first match. Writes, removals and renames skip the lookup and use the path as
 * given.
 */
#include "engine/base/FileUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/base/PropertyList.h"

namespace e2d {

namespace {
FileUtils* g_instance = nullptr;

// Stored folders end in a slash so that a name can be appended directly. An empty string stays
// empty, as a slash would turn it into the file system root.
std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

// A folder named from the working directory, named from the root instead: the full paths made from it
// are absolute then, and a full path handed back to the resolver is never put under the resource root
// a second time.
std::string anchored(const std::string& dir) {
    if (dir.empty() || FileUtils::isAbsolutePath(dir)) return dir;
    char cwd[4096];
    if (!::getcwd(cwd, sizeof cwd)) return dir;
    std::string rest = dir;
    // In the working directory /opt/game, "././res" becomes "/opt/game/res", while "." and "./"
    // both become "/opt/game/".
    while (rest.rfind("./", 0) == 0)
        rest.erase(0, 2);
    return withSlash(cwd) + (rest == "." ? std::string() : rest);
}

bool statFile(const std::string& path, struct stat& st) {
    return ::stat(path.c_str(), &st) == 0;
}

// write may take fewer bytes than asked, so the loop moves on by what was taken; a call
// interrupted by a signal is repeated.
bool writeAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}
}  // namespace

FileUtils* FileUtils::getInstance() {
    if (!g_instance) g_instance = new FileUtils();
    return g_instance;
}

// Pointers from earlier getInstance calls dangle after this; the next call makes a new object with
// no root or search paths set.
void FileUtils::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

FileUtils::FileUtils() = default;

void FileUtils::setResourceRoot(const std::string& dir) {
    _resourceRoot = withSlash(anchored(dir));
    purgeCachedEntries();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    _searchPaths.clear();
    for (const auto& p : paths)
        _searchPaths.push_back(withSlash(p));
    purgeCachedEntries();
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::string p = withSlash(path);
    if (front) {
        _searchPaths.insert(_searchPaths.begin(), p);
    } else {
        _searchPaths.push_back(p);
    }
    purgeCachedEntries();
}

void FileUtils::insertSearchPathToTop(const std::string& path) {
    // The slash is added before comparing, so "hd" also removes an existing "hd/" and the path is
    // listed once.
    std::string p = withSlash(path);
    _searchPaths.erase(std::remove(_searchPaths.begin(), _searchPaths.end(), p), _searchPaths.end());
    _searchPaths.insert(_searchPaths.begin(), p);
    purgeCachedEntries();
}

void FileUtils::setWritablePath(const std::string& dir) {
    _writablePath = withSlash(anchored(dir));
    // Anchoring the path first makes both calls look at the same place: isDirectoryExist puts a
    // relative path under the resource root, createDirectory does not.
    if (!_writablePath.empty() && !isDirectoryExist(_writablePath)) createDirectory(_writablePath, 0700);
}

// Without a path set, falls back to XDG_DATA_HOME, then HOME, then /tmp. This builds the name but
// creates no folder.
std::string FileUtils::getWritablePath() const {
    if (!_writablePath.empty()) return _writablePath;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return withSlash(std::string(xdg)) + "orvane/";
    const char* home = std::getenv("HOME");
    return withSlash(std::string(home ? home : "/tmp")) + ".local/share/orvane/";
}

// Only regular files match, so a folder of the same name in an earlier search path does not hide a
// file in a later one. With root "/g/" and search path "hd/", "a.png" is tried as "/g/hd/a.png",
// then as "/g/a.png".
std::string FileUtils::resolve(const std::string& filename) const {
    struct stat st {};
    if (isAbsolutePath(filename))
        return statFile(filename, st) && S_ISREG(st.st_mode) ? filename : std::string();
    for (const auto& sp : _searchPaths) {
        std::string base = isAbsolutePath(sp) ? sp : _resourceRoot + sp;
        std::string candidate = base + filename;
        if (statFile(candidate, st) && S_ISREG(st.st_mode)) return candidate;
    }
    std::string candidate = _resourceRoot + filename;
    if (statFile(candidate, st) && S_ISREG(st.st_mode)) return candidate;
    return {};
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty()) return {};
    {
        // The lock covers the map access but not the stat calls in resolve, so two threads may
        // look up the same name at once and both store the result.
        std::lock_guard<std::mutex> lock(_cacheMutex);
        auto it = _fullPathCache.find(filename);
        if (it != _fullPathCache.end()) return it->second;
    }
    std::string full = resolve(filename);
    // Only hits are cached: a file written later must still be found.
    if (!full.empty()) {
        std::lock_guard<std::mutex> lock(_cacheMutex);
        _fullPathCache[filename] = full;
    }
    return full;
}

void FileUtils::purgeCachedEntries() {
    std::lock_guard<std::mutex> lock(_cacheMutex);
    _fullPathCache.clear();
}

bool FileUtils::isFileExist(const std::string& filename) const {
    return !fullPathForFilename(filename).empty();
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
    struct stat st {};
    std::string p = isAbsolutePath(path) ? path : _resourceRoot + path;
    return statFile(p, st) && S_ISDIR(st.st_mode);
}

bool FileUtils::readFile(const std::string& filename, Bytes& out) const {
    out.clear();
    std::string full = fullPathForFilename(filename);
    if (full.empty()) return false;
    FILE* f = std::fopen(full.c_str(), "rb");
    if (!f) return false;
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        out.insert(out.end(), buffer, buffer + n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    // A read error partway drops the bytes already collected, so the caller never gets a truncated
    // file.
    if (!ok) out.clear();
    return ok;
}

Bytes FileUtils::getDataFromFile(const std::string& filename) const {
    Bytes out;
    readFile(filename, out);
    return out;
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    Bytes data;
    if (!readFile(filename, data)) return {};
    return {data.begin(), data.end()};
}

ValueMap FileUtils::getValueMapFromFile(const std::string& filename) const {
    std::string text = getStringFromFile(filename);
    // An unreadable or empty file stops here, before the parser would log it as a bad document.
    if (text.empty()) return {};
    return PropertyList::parseDictionary(text, filename);
}

ValueVector FileUtils::getValueVectorFromFile(const std::string& filename) const {
    std::string text = getStringFromFile(filename);
    if (text.empty()) return {};
    Value v = PropertyList::parse(text, filename);
    if (v.getType() != Value::Type::VECTOR) return {};
    return std::move(v.asValueVector());
}

bool FileUtils::writeDataToFile(const Bytes& data, const std::string& fullPath, bool atomic) const {
    std::string target = atomic ? fullPath + ".tmp" : fullPath;
    int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        logError("cannot write %s: %s", fullPath.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = writeAll(fd, data.data(), data.size());
    // The data must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    if (ok && atomic) ok = ::fsync(fd) == 0;
    // close comes first in the expression so that the descriptor is released even after a failed
    // write; its own error counts as a failure too.
    ok = (::close(fd) == 0) && ok;
    if (ok && atomic) {
        ok = ::rename(target.c_str(), fullPath.c_str()) == 0;
        if (ok) {
            // Make the rename itself durable.
            std::string dir = pathDirectory(fullPath);
            int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (dfd >= 0) {
                ::fsync(dfd);
                ::close(dfd);
            }
        }
    }
    if (!ok) {
        logError("writing %s failed: %s", fullPath.c_str(), std::strerror(errno));
        // Only the temporary file is deleted. In the plain form the target was already truncated
        // by open and stays as the failure left it.
        if (atomic) ::unlink(target.c_str());
    }
    return ok;
}

bool FileUtils::writeStringToFile(const std::string& data, const std::string& fullPath, bool atomic) const {
    return writeDataToFile(Bytes(data.begin(), data.end()), fullPath, atomic);
}

bool FileUtils::writeValueMapToFile(const ValueMap& map, const std::string& fullPath) const {
    return writeStringToFile(PropertyList::write(Value(map)), fullPath, true);
}

bool FileUtils::createDirectory(const std::string& path, unsigned mode) const {
    if (path.empty()) return false;
    std::string p = withSlash(path);
    // Each slash ends one folder to check: "/a/b" gets a final slash and yields "/a", then "/a/b".
    // Starting at 1 skips the empty name before a leading slash.
    for (size_t pos = 1; pos < p.size(); ++pos) {
        if (p[pos] != '/') continue;
        std::string part = p.substr(0, pos);
        struct stat st {};
        if (statFile(part, st)) {
            if (!S_ISDIR(st.st_mode)) return false;
            continue;
        }
        // EEXIST is accepted because something else may create the folder between the stat and
        // this call.
        if (::mkdir(part.c_str(), mode) != 0 && errno != EEXIST) {
            logError("cannot create folder %s: %s", part.c_str(), std::strerror(errno));
            return false;
        }
    }
    return true;
}

bool FileUtils::removeDirectory(const std::string& path) const {
    struct stat st {};
    std::string p = path;
    // With a trailing slash lstat would follow a symbolic link to its target; without it the link
    // itself is seen and unlinked.
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    if (::lstat(p.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode)) return ::unlink(p.c_str()) == 0;
    DIR* dir = ::opendir(p.c_str());
    if (!dir) return false;
    bool ok = true;
    while (dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        std::string child = p + "/" + e->d_name;
        struct stat cst {};
        if (::lstat(child.c_str(), &cst) != 0) continue;
        if (S_ISDIR(cst.st_mode)) {
            // The call stands before ok so that it runs even after an earlier failure: the rest of
            // the tree is still removed, and the result is false.
            ok = removeDirectory(child) && ok;
        } else {
            ok = (::unlink(child.c_str()) == 0) && ok;
        }
    }
    ::closedir(dir);
    return (::rmdir(p.c_str()) == 0) && ok;
}

bool FileUtils::removeFile(const std::string& path) const {
    return ::unlink(path.c_str()) == 0;
}

bool FileUtils::renameFile(const std::string& from, const std::string& to) const {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

int64_t FileUtils::getFileSize(const std::string& filename) const {
    std::string full = fullPathForFilename(filename);
    struct stat st {};
    if (full.empty() || !statFile(full, st)) return -1;
    return st.st_size;
}

std::vector<std::string> FileUtils::listDirectory(const std::string& path) const {
    std::vector<std::string> names;
    std::string p = isAbsolutePath(path) ? path : _resourceRoot + path;
    DIR* dir = ::opendir(p.c_str());
    if (!dir) return names;
    while (dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        struct stat st {};
        std::string child = withSlash(p) + e->d_name;
        bool isDir = statFile(child, st) && S_ISDIR(st.st_mode);
        names.push_back(std::string(e->d_name) + (isDir ? "/" : ""));
    }
    ::closedir(dir);
    // The added slash takes part in the order: "a.txt" comes before "a/", since '.' sorts before
    // '/'.
    std::sort(names.begin(), names.end());
    return names;
}

std::string pathDirectory(const std::string& path) {
    size_t pos = path.find_last_of('/');
    return pos == std::string::npos ? std::string() : path.substr(0, pos + 1);
}

std::string pathFileName(const std::string& path) {
    size_t pos = path.find_last_of('/');
    return pos == std::string::npos ? path : path.substr(pos + 1);
}

std::string pathExtension(const std::string& path) {
    std::string name = pathFileName(path);
    // Searching the bare file name keeps folder dots out: "v1.2/readme" has no extension. A name
    // such as ".cfg" is all extension.
    size_t pos = name.find_last_of('.');
    return pos == std::string::npos ? std::string() : name.substr(pos);
}

std::string pathJoin(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    if (a.back() == '/' && b.front() == '/') return a + b.substr(1);
    if (a.back() == '/' || b.front() == '/') return a + b;
    return a + "/" + b;
}

}  // namespace e2d

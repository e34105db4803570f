/*
 * Tests the folders a run depends on and turns a failure into one line of text for the caller. The
 * three checks do not depend on each other: a false return comes with error filled in, a true one
 * leaves error untouched. The two that may create folders share makeFolder.
 */
#include "desktop/StartChecks.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace orvane {

namespace fs = std::filesystem;

namespace {
// Makes a folder with its parents; false with a reason when it cannot be or a file is in its place.
bool makeFolder(const std::string& folder, std::string& why) {
    std::error_code ec;
    // The result is ignored because it is also false for a folder that already exists; the check
    // below decides.
    fs::create_directories(fs::path(folder), ec);
    if (fs::is_directory(fs::path(folder), ec)) return true;
    why = ec ? ec.message() : "it is not a folder";
    return false;
}
}  // namespace

bool prepareDataFolder(const std::string& folder, std::string& error) {
    std::string why;
    if (!makeFolder(folder, why)) {
        error = "cannot make the data folder " + folder + " (" + why + ")";
        return false;
    }
    // Root passes every permission check, so only a real write tells.
    const std::string probe =
        (fs::path(folder) / (".orvane-write-test-" + std::to_string(::getpid()))).string();
    // O_EXCL refuses a name already taken, so the test cannot overwrite or remove a file that was
    // there before.
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    bool written = fd >= 0 && ::write(fd, "ok", 2) == 2;
    // Saved here because close and unlink may change errno before the message is built.
    const int writeErrno = errno;
    if (fd >= 0) {
        written = ::close(fd) == 0 && written;
        ::unlink(probe.c_str());
    }
    if (!written) {
        error = "the data folder " + folder + " cannot be written (" + std::strerror(writeErrno) +
                "); saves would be lost, so the game does not start";
        return false;
    }
    return true;
}

bool checkResourceFolder(const std::string& folder, std::string& error) {
    std::error_code ec;
    const fs::path root(folder);
    if (!fs::is_directory(root, ec)) {
        error = "the resource folder " + folder + " does not exist";
        return false;
    }
    // An empty folder would fail the next check too; catching it first gives a more exact reason.
    if (fs::is_empty(root, ec)) {
        error = "the resource folder " + folder + " is empty (make build fills build/resources)";
        return false;
    }
    if (!fs::is_directory(root / "Data", ec) && !fs::is_directory(root / "fonts", ec)) {
        error = "the resource folder " + folder + " holds no game resources (no Data/ or fonts/ folder)";
        return false;
    }
    return true;
}

bool prepareFolderOf(const std::string& filePath, std::string& error) {
    const fs::path folder = fs::path(filePath).parent_path();
    std::string why;
    // A bare name such as shot.png has no parent path, so nothing needs making; out/shot.png makes
    // out.
    if (folder.empty() || makeFolder(folder.string(), why)) return true;
    error = "cannot make the folder " + folder.string() + " for " + filePath + " (" + why + ")";
    return false;
}

}  // namespace orvane

/*
 * Holds the list of command groups, reports errors and reads input files for the commands. Groups
 * add themselves to the list during static initialization and are later looked up by name.
 * Failures are printed to standard error and come back as an exit status that a command can return
 * directly.
 */
#include "Command.h"

#include <unistd.h>

#include <cstdio>

#include "Platform/DesktopDeviceCode.h"
#include "Storage/FileBytes.h"
#include "engine/base/FileUtils.h"

const std::string& ToolContext::deviceCode() {
    if (_deviceCode.empty()) _deviceCode = DesktopDeviceCode::get(dataDir);
    return _deviceCode;
}

std::vector<CommandGroup>& CommandRegistry::groups() {
    // Built on the first call, so registrars in other files can use it whatever order they are
    // initialized in.
    static std::vector<CommandGroup> all;
    return all;
}

const CommandGroup* CommandRegistry::find(const std::string& name) {
    for (const auto& group : groups()) {
        if (group.name == name) return &group;
    }
    return nullptr;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "orvane-tool: %s\n", message.c_str());
    return kExitFailed;
}

int usageError(const CommandGroup& group, const std::string& message) {
    std::fprintf(stderr, "orvane-tool: %s\n", message.c_str());
    for (const auto& line : group.usage)
        std::fprintf(stderr, "  usage: orvane-tool %s\n", line.c_str());
    return kExitUsage;
}

bool readWholeFile(const std::string& path, std::string& out, size_t limit, const std::string& limitNote) {
    std::string why;
    if (storage::readFileText(path, out, limit, &why)) return true;
    // Depends on the wording of the reader's message: one that starts with "longer" means the
    // limit was passed.
    const bool tooLong = why.rfind("longer", 0) == 0;
    fail(path + ": " + why + (tooLong && !limitNote.empty() ? " (" + limitNote + ")" : ""));
    return false;
}

std::string defaultResourceRoot() {
    char buffer[4096];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return "resources/";
    // readlink() adds no terminating zero, so the length must be given.
    std::string exe(buffer, static_cast<size_t>(n));
    // Cuts twice: "/x/build/bin/orvane-tool" becomes "/x/build/bin" and then "/x/build/".
    std::string prefix = exe.substr(0, exe.rfind('/'));
    prefix = prefix.substr(0, prefix.rfind('/') + 1);
    auto* fu = e2d::FileUtils::getInstance();
    if (fu->isDirectoryExist(prefix + "resources/Data")) return prefix + "resources/";
    return prefix + "share/orvane/";
}

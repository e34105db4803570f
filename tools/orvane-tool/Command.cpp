#include "Command.h"

#include <cstdio>

#include "Platform/DesktopDeviceCode.h"
#include "Storage/FileBytes.h"

const std::string& ToolContext::deviceCode() {
    if (_deviceCode.empty()) _deviceCode = DesktopDeviceCode::get(dataDir);
    return _deviceCode;
}

std::vector<CommandGroup>& CommandRegistry::groups() {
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
    const bool tooLong = why.rfind("longer", 0) == 0;
    fail(path + ": " + why + (tooLong && !limitNote.empty() ? " (" + limitNote + ")" : ""));
    return false;
}

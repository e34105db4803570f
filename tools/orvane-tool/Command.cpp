#include "Command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "Platform/DesktopDeviceCode.h"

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

bool readWholeFile(const std::string& path, std::string& out) {
    out.clear();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        fail(path + ": " + std::strerror(errno));
        return false;
    }
    char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        out.append(chunk, n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    if (!ok) fail(path + ": read error");
    return ok;
}

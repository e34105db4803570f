/*
 * Produces a 32-digit device code and keeps it in a small file. A valid stored code is returned as
 * it is; otherwise the machine id and user id are hashed with a salt, and the result is written
 * back for later starts.
 */
#include "Platform/DesktopDeviceCode.h"

#include <unistd.h>

#include <cctype>
#include <random>

#include "Platform/Sha256.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace {
constexpr const char* kFileName = "device.id";
// Keeps the code unrelated to any other hash of the machine id.
constexpr const char* kSalt = "orvane-device-code/1";

std::string trimmed(std::string text) {
    // The cast matters: isspace is undefined for negative char values.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.pop_back();
    size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])))
        ++start;
    return text.substr(start);
}

std::string readSmallFile(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return {};
    // At most 256 bytes are read, ample for a 32-digit code with its line break.
    char buffer[256];
    size_t n = std::fread(buffer, 1, sizeof buffer, f);
    std::fclose(f);
    return std::string(buffer, n);
}

std::string machineId() {
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::string id = trimmed(readSmallFile(path));
        if (!id.empty()) return id;
    }
    // No machine id: a random one, made stable by the stored code.
    std::random_device device;
    std::string id;
    for (int i = 0; i < 4; ++i)
        id += std::to_string(device());
    return id;
}
}  // namespace

bool DesktopDeviceCode::isValidCode(const std::string& code) {
    if (code.size() != 32) return false;
    for (char c : code) {
        // isxdigit also accepts A to F, so uppercase needs its own test.
        if (!std::isxdigit(static_cast<unsigned char>(c)) || std::isupper(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

std::string DesktopDeviceCode::derive(const std::string& id, unsigned userId) {
    // The line breaks keep the fields apart: without them id "ab1" with user 0 and id "ab" with
    // user 10 would hash the same text.
    std::string input = std::string(kSalt) + "\n" + id + "\n" + std::to_string(userId);
    // The hash has 64 hex digits; the first 32 of them, 128 bits, form the code.
    return Sha256::hex(Sha256::hash(input)).substr(0, 32);
}

std::string DesktopDeviceCode::get(const std::string& writableDir) {
    std::string dir = writableDir;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    std::string path = dir + kFileName;
    std::string stored = trimmed(readSmallFile(path));
    if (isValidCode(stored)) return stored;

    std::string code = derive(machineId(), static_cast<unsigned>(::getuid()));
    auto* files = e2d::FileUtils::getInstance();
    // Mode 0700 asks for a folder that only its owner can enter.
    if (!files->createDirectory(dir, 0700) || !files->writeStringToFile(code + "\n", path, true)) {
        e2d::logWarning("device code: cannot store %s", path.c_str());
    }
    return code;
}

/*
 * Builds the byte table at compile time and uses it to scramble and unscramble texts, and wraps
 * the folder and file operations around the data root. Path lookup through getCorrectFilePath
 * comes first for JSON texts, and the bytes it leads to then pass through
 * readSecretFromDataBuffer. Encoding and decoding are mirror images, so secretFromText and
 * readSecretFromDataBuffer must change together. The shared instance holds only the data root and
 * the device code, both set in its constructor; the static helpers work without it.
 */
#include "Storage/GameIOTools.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>

#include "Platform/HostServices.h"
#include "Platform/SystemManager.h"
#include "Storage/DirDelete.h"
#include "Storage/FileBytes.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Random.h"

namespace {
GameIOTools* g_tools = nullptr;

// Advances state in place and returns a mixed value; the unsigned arithmetic wraps modulo 2^64, so
// the sequence is the same on each platform.
constexpr uint64_t splitmix(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The byte substitution table: 256 coded values, then their inverse. Save files and scrambled
// texts depend on it: never change the seed.
constexpr std::array<uint8_t, 512> kByteTable = [] {
    std::array<uint8_t, 512> t{};
    for (int i = 0; i < 256; ++i)
        t[i] = static_cast<uint8_t>(i);
    uint64_t state = 0x6A4D3E10C0DEB17Eull;
    // Shuffles by swapping each position with one at or below it. Swaps only move values, so the
    // first half stays a permutation of 0..255, which is what lets the second half invert it.
    for (int i = 255; i > 0; --i) {
        int j = static_cast<int>(splitmix(state) % static_cast<uint64_t>(i + 1));
        uint8_t tmp = t[i];
        t[i] = t[j];
        t[j] = tmp;
    }
    // If t[5] were 9, t[265] would become 5, so looking up 256 + 9 leads back to 5.
    for (int i = 0; i < 256; ++i)
        t[256 + t[i]] = static_cast<uint8_t>(i);
    return t;
}();

}  // namespace

GameIOTools* GameIOTools::getInstance() {
    if (!g_tools) g_tools = new GameIOTools();
    return g_tools;
}

// Pointers and references taken from the old instance dangle after this; a later getInstance()
// builds a new one and reads the paths and device code again.
void GameIOTools::destoryInstance() {
    delete g_tools;
    g_tools = nullptr;
}

// Runs on the first getInstance() call, so the engine's FileUtils and SystemManager must be usable
// by then. The save paths lie in "UserData", which is made here.
GameIOTools::GameIOTools() {
    _dataRoot = e2d::FileUtils::getInstance()->getWritablePath() + "Data/";
    createFolder(_dataRoot);
    createFolder(_dataRoot + "UserData");
    _deviceCode = SystemManager::getInstance()->getDeviceCode();
}

uint8_t GameIOTools::getCodedByte(uint8_t b) {
    return kByteTable[b];
}
uint8_t GameIOTools::getUncodedByte(uint8_t b) {
    return kByteTable[256 + b];
}

// ---------------------------------------------------------------------------------------------------
// Lookup and scrambled texts

std::string GameIOTools::getCorrectFilePath(const std::string& relativePath) const {
    if (relativePath.empty()) return {};
    std::string local = _dataRoot + relativePath;
    if (storage::isRegularFile(local)) return local;
    if (e2d::FileUtils::getInstance()->isFileExist(relativePath)) return relativePath;
    return {};
}

void GameIOTools::readJsonBuffer(std::string& out, const std::string& pathWithoutExtension) const {
    out.clear();
    auto* files = e2d::FileUtils::getInstance();
    std::string scrambled = getCorrectFilePath(pathWithoutExtension + ".xson");
    // An existing ".xson" settles the matter: even if it decodes to nothing, the ".json" is not
    // tried.
    if (!scrambled.empty()) {
        e2d::Bytes data;
        files->readFile(scrambled, data);
        readSecretFromDataBuffer(out, data.data(), data.size());
        return;
    }
    std::string plain = getCorrectFilePath(pathWithoutExtension + ".json");
    if (!plain.empty()) out = files->getStringFromFile(plain);
}

// Undoes the chain: the inverse table gives the sum of the character and the previous coded byte,
// and subtracting that byte modulo 256 leaves the character. If the table turned 75 into 200, a
// seed of 10 and a coded 200 would give 75 - 10 = 65, "A". A lone seed byte yields an empty text.
void GameIOTools::readSecretFromDataBuffer(std::string& out, const uint8_t* bytes, size_t length) {
    out.clear();
    if (!bytes || length == 0) return;
    out.resize(length - 1);
    uint8_t previous = bytes[0];
    for (size_t i = 1; i < length; ++i) {
        out[i - 1] = static_cast<char>(static_cast<uint8_t>(getUncodedByte(bytes[i]) - previous));
        // The chain runs over coded bytes, not decoded characters, so the raw input byte is
        // carried forward.
        previous = bytes[i];
    }
}

// The result tells only whether the file was read; an empty file gives true with an empty text.
bool GameIOTools::readSecretFromFullPath(std::string& out, const std::string& fullPath) {
    out.clear();
    std::vector<uint8_t> data;
    if (!storage::readFileBytes(fullPath, data)) return false;
    readSecretFromDataBuffer(out, data.data(), data.size());
    return true;
}

// The random seed makes the same text encode differently from call to call, and the output is one
// byte longer than the text. Sums wrap modulo 256: character 10 after coded byte 250 looks up
// entry 4.
std::string GameIOTools::secretFromText(const std::string& text) {
    std::string out(text.size() + 1, '\0');
    auto previous = static_cast<uint8_t>(e2d::Random::range(0, 255));
    out[0] = static_cast<char>(previous);
    for (size_t i = 0; i < text.size(); ++i) {
        previous = getCodedByte(static_cast<uint8_t>(static_cast<uint8_t>(text[i]) + previous));
        out[i + 1] = static_cast<char>(previous);
    }
    return out;
}

bool GameIOTools::writeSecretToFullPath(const std::string& text, const std::string& fullPath) {
    std::string bytes = secretFromText(text);
    return storage::writeFileBytes(fullPath, bytes.data(), bytes.size());
}

// ---------------------------------------------------------------------------------------------------
// Text, folder and file helpers

void GameIOTools::cutStringByFlag(const std::string& text, std::vector<std::string>& out, char separator,
                                  const std::string& drop) {
    out.clear();
    std::string part;
    for (char c : text) {
        // The separator is tested before drop, so a character in both still splits. With ',' and a
        // drop of " ", the text "a,, b" gives "a" and "b".
        if (c == separator) {
            if (!part.empty()) out.push_back(part);
            part.clear();
        } else if (!isCharInStr(c, drop)) {
            part += c;
        }
    }
    if (!part.empty()) out.push_back(part);
}

bool GameIOTools::isCharInStr(char c, const std::string& text) {
    return text.find(c) != std::string::npos;
}

bool GameIOTools::createFolder(const std::string& path) {
    return e2d::FileUtils::getInstance()->createDirectory(path, 0700);
}

bool GameIOTools::createFolderInDataRoot(const std::string& relativePath) const {
    return createFolder(_dataRoot + relativePath);
}

bool GameIOTools::removeFolder(const std::string& path) {
    return DirDelete::delete_dir(path) == 0;
}

bool GameIOTools::removeFolderInDataRoot(const std::string& relativePath) const {
    return removeFolder(_dataRoot + relativePath);
}

void GameIOTools::getFoldersFromPath(const std::string& path, std::vector<std::string>& out) {
    out.clear();
    for (size_t i = 0; i < path.size(); ++i) {
        // Prefixes come out shortest first, so parents precede their children. The i > 0 test
        // skips the empty prefix of a leading slash, and the part after the last slash is left out
        // as the file name.
        if (path[i] == '/' && i > 0) out.push_back(path.substr(0, i));
    }
}

bool GameIOTools::cheateAllNeededFolders(const std::string& relativePath) const {
    std::vector<std::string> folders;
    getFoldersFromPath(relativePath, folders);
    bool ok = true;
    for (const auto& folder : folders)
        ok = createFolderInDataRoot(folder) && ok;
    return ok;
}

bool GameIOTools::copyFileToDataRoot(const std::string& sourcePath, const std::string& relativeTarget) const {
    e2d::Bytes data;
    // An empty source counts as a failure, and the target is then left untouched.
    if (!e2d::FileUtils::getInstance()->readFile(sourcePath, data) || data.empty()) return false;
    return storage::writeFileBytes(_dataRoot + relativeTarget, data.data(), data.size());
}

// Works by copying, so the two paths may be on different file systems. On failure the source
// stays, while the target may already have been replaced by a partial copy.
bool GameIOTools::moveFile(const std::string& from, const std::string& to) {
    FILE* in = std::fopen(from.c_str(), "rb");
    if (!in) return false;
    FILE* out = std::fopen(to.c_str(), "wb");
    if (!out) {
        std::fclose(in);
        return false;
    }
    bool ok = true;
    uint8_t chunk[16384];
    size_t n;
    while (ok && (n = std::fread(chunk, 1, sizeof chunk, in)) > 0)
        ok = std::fwrite(chunk, 1, n, out) == n;
    ok = !std::ferror(in) && ok;
    std::fclose(in);
    // Closing flushes the last buffered bytes, so its result must be known before the source is
    // unlinked.
    ok = (std::fclose(out) == 0) && ok;
    // The source goes only once the copy is whole.
    if (ok) ok = ::unlink(from.c_str()) == 0;
    return ok;
}

bool GameIOTools::writeBufferToFullPath(const std::string& text, const std::string& fullPath) {
    return storage::writeFileBytes(fullPath, text.data(), text.size());
}

bool GameIOTools::readBufferFromFullPath(std::string& out, const std::string& fullPath) {
    std::vector<uint8_t> data;
    bool ok = storage::readFileBytes(fullPath, data);
    out.assign(data.begin(), data.end());
    return ok;
}

bool GameIOTools::readSecretScript(std::string& out, const std::string& dottedName) const {
    std::string name = dottedName;
    for (char& c : name) {
        if (c == '.') c = '/';
    }
    // The read result is not needed: a failed read leaves out empty, which the return value
    // reports. "ui.menu" leads to "UIS/ui/menu.xua".
    readSecretFromFullPath(out, _dataRoot + "UIS/" + name + ".xua");
    return !out.empty();
}

void GameIOTools::logEvent(const std::string& text) {
    if (auto activity = HostServices::activity()) activity->logEvent(text);
}

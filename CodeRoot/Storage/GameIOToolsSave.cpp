// The save files of GameIOTools: format, crash-safe writing with a backup, and checked reading.
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <string_view>

#include "Storage/FileBytes.h"
#include "Storage/GameIOTools.h"
#include "Storage/JsonText.h"
#include "engine/base/Clock.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"

namespace {
// Part of the save format: writeSavingData stores the member and checkSaveText looks it up, so
// renaming it would make existing saves read as damaged.
constexpr const char* kDeviceMember = "user device";
}  // namespace

std::string GameIOTools::getSavingPath(const std::string& saveName) const {
    return _dataRoot + "UserData/" + saveName + ".sav";
}

std::string GameIOTools::getBackupPath(const std::string& saveName) const {
    return getSavingPath(saveName) + ".bak";
}

// Compresses first and substitutes afterwards. The substitution works byte by byte and keeps the
// length, so unzipSecretFromBytes can undo it before inflating.
std::vector<uint8_t> GameIOTools::zipSecret(const std::string& text) {
    uLongf length = compressBound(static_cast<uLong>(text.size()));
    std::vector<uint8_t> bytes(length);
    // length goes in as the room available, sized by compressBound for the worst case, and comes
    // out as the bytes used, hence the resize below.
    if (compress(bytes.data(), &length, reinterpret_cast<const Bytef*>(text.data()),
                 static_cast<uLong>(text.size())) != Z_OK) {
        return {};
    }
    bytes.resize(length);
    for (auto& b : bytes)
        b = getCodedByte(b);
    return bytes;
}

bool GameIOTools::zipSecretToFullPath(const std::string& text, const std::string& fullPath) {
    std::vector<uint8_t> bytes = zipSecret(text);
    // Even an empty text compresses to a few bytes of zlib framing, so an empty result can only
    // mean failure.
    if (bytes.empty()) return false;
    return e2d::FileUtils::getInstance()->writeDataToFile(bytes, fullPath, true);
}

// Decodes a copy of the input through the inverse table, then inflates it. out is filled only
// after the stream has ended properly, so a failure leaves it empty.
bool GameIOTools::unzipSecretFromBytes(std::string& out, const uint8_t* bytes, size_t length) {
    out.clear();
    if (!bytes || length == 0) return false;
    std::vector<uint8_t> input(length);
    for (size_t i = 0; i < length; ++i)
        input[i] = getUncodedByte(bytes[i]);

    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return false;
    stream.next_in = input.data();
    stream.avail_in = static_cast<uInt>(input.size());
    // The output grows by doubling from 256 bytes, up to the cap.
    std::string text(256, '\0');
    size_t produced = 0;
    int result = Z_OK;
    while (true) {
        // The output pointer is set anew each round because the resize may have moved the text.
        // produced is both the offset to continue at and, in the end, the text's length.
        stream.next_out = reinterpret_cast<Bytef*>(text.data() + produced);
        stream.avail_out = static_cast<uInt>(text.size() - produced);
        result = inflate(&stream, Z_NO_FLUSH);
        produced = text.size() - stream.avail_out;
        if (result == Z_STREAM_END) break;
        // Z_BUF_ERROR only says that no progress was possible, so it is not final by itself: the
        // next test tells a full output from exhausted input.
        if (result != Z_OK && result != Z_BUF_ERROR) break;
        if (stream.avail_out != 0) {
            // Input exhausted without the end of the stream: truncated.
            result = Z_DATA_ERROR;
            break;
        }
        // Fifteen doublings take 256 to the cap of 8388608; a stream that still has not ended with
        // that much output is given up.
        if (text.size() >= kMaxSaveTextBytes) {
            result = Z_MEM_ERROR;
            break;
        }
        text.resize(std::min(text.size() * 2, kMaxSaveTextBytes));
    }
    // The loop's exits all arrive here, so zlib's state is released before the result is judged.
    inflateEnd(&stream);
    if (result != Z_STREAM_END) return false;
    text.resize(produced);
    out = std::move(text);
    return true;
}

bool GameIOTools::unzipSecretFromFullPath(std::string& out, const std::string& fullPath) {
    out.clear();
    std::vector<uint8_t> bytes;
    if (!storage::readFileBytes(fullPath, bytes, kMaxSaveFileBytes)) return false;
    return unzipSecretFromBytes(out, bytes.data(), bytes.size());
}

bool GameIOTools::unzipSecretFromPath(std::string& out, const std::string& relativePath) const {
    out.clear();
    std::string path = getCorrectFilePath(relativePath);
    if (path.empty()) return false;
    // The path may name a packaged resource that only the engine's reader can find, so the size
    // limit is applied after loading rather than during it.
    e2d::Bytes bytes;
    if (!e2d::FileUtils::getInstance()->readFile(path, bytes) || bytes.size() > kMaxSaveFileBytes)
        return false;
    return unzipSecretFromBytes(out, bytes.data(), bytes.size());
}

GameIOTools::SaveCheck GameIOTools::checkSaveText(const std::string& text, rapidjson::Document& document,
                                                  const std::string& deviceCode) {
    if (!parseJsonText(document, text) || !document.IsObject() || document.MemberCount() == 0) {
        return SaveCheck::Damaged;
    }
    const rapidjson::Value* device = jsonMember(document, kDeviceMember);
    // A text without a usable device string is Damaged rather than Foreign, which lets
    // readSavingData go on to the backup.
    if (!device || !device->IsString()) return SaveCheck::Damaged;
    std::string_view stored(device->GetString(), device->GetStringLength());
    // The document already holds the parsed content even when the answer is Foreign;
    // readSavingData empties it in that case.
    return stored == deviceCode ? SaveCheck::Good : SaveCheck::Foreign;
}

GameIOTools::SaveCheck GameIOTools::checkSaveFile(const std::string& fullPath,
                                                  rapidjson::Document& document) const {
    std::string text;
    if (!unzipSecretFromFullPath(text, fullPath)) return SaveCheck::Damaged;
    return checkSaveText(text, document, _deviceCode);
}

// Runs before the main file is replaced. It reports nothing, so a backup that could not be made
// does not stop the save.
void GameIOTools::keepBackup(const std::string& saveName) const {
    std::string main = getSavingPath(saveName);
    if (!storage::isRegularFile(main)) return;
    // Only a good file may replace the backup: a damaged main file must not wipe the last good copy.
    rapidjson::Document probe;
    if (checkSaveFile(main, probe) != SaveCheck::Good) return;
    std::string backup = getBackupPath(saveName);
    // link() fails if its new name exists, so a leftover staging file is removed first. Linking
    // beside the backup and renaming over it keeps the old backup in place until the new one takes
    // its name.
    std::string staging = backup + ".tmp";
    ::unlink(staging.c_str());
    // A hard link costs nothing and the main file's later rename leaves it pointing at the old bytes.
    if (::link(main.c_str(), staging.c_str()) == 0) {
        if (::rename(staging.c_str(), backup.c_str()) != 0) ::unlink(staging.c_str());
        return;
    }
    // Reached when the link could not be made, for instance on a file system without hard links;
    // the bytes are copied instead.
    std::vector<uint8_t> bytes;
    if (storage::readFileBytes(main, bytes, kMaxSaveFileBytes))
        e2d::FileUtils::getInstance()->writeDataToFile(bytes, backup, true);
}

// Adds the device member to the caller's own document, which therefore stays changed after the
// call.
bool GameIOTools::writeSavingData(const std::string& saveName, rapidjson::Document& document) {
    if (!document.IsObject()) return false;
    auto& allocator = document.GetAllocator();
    document.AddMember(
        rapidjson::Value(kDeviceMember, allocator),
        rapidjson::Value(_deviceCode.data(), static_cast<rapidjson::SizeType>(_deviceCode.size()), allocator),
        allocator);
    // Compression comes before any file is touched, so its failure leaves both the save and its
    // backup as they were. The backup must then be taken while the main file still holds the old
    // save.
    std::vector<uint8_t> bytes = zipSecret(jsonToCompactText(document));
    if (bytes.empty()) return false;
    keepBackup(saveName);
    return e2d::FileUtils::getInstance()->writeDataToFile(bytes, getSavingPath(saveName), true);
}

bool GameIOTools::readSavingData(const std::string& saveName, rapidjson::Document& document) {
    const std::string main = getSavingPath(saveName);
    const std::string backup = getBackupPath(saveName);
    const bool mainIsFile = storage::isRegularFile(main);
    // A main file of another device is a save we may not use; neither is its backup.
    const SaveCheck check = mainIsFile ? checkSaveFile(main, document) : SaveCheck::Damaged;
    if (check == SaveCheck::Good) return true;
    // Stopping here keeps a foreign main file from being bypassed through its backup.
    if (check == SaveCheck::Foreign) {
        document.SetObject();
        return false;
    }
    // Whatever happened to the main file (damaged, gone, a folder in its place), a good backup is the
    // player's progress.
    if (storage::isRegularFile(backup) && checkSaveFile(backup, document) == SaveCheck::Good) {
        e2d::logWarning("save %s is %s; loaded its backup", saveName.c_str(),
                        mainIsFile ? "damaged" : "missing");
        return true;
    }
    // A failed check may have left parsed content behind; the caller gets an empty object instead.
    document.SetObject();
    // With nothing at the main path, as before a first save, the failure is not logged.
    if (mainIsFile || e2d::FileUtils::getInstance()->isDirectoryExist(main))
        e2d::logWarning("save %s cannot be read and has no good backup", saveName.c_str());
    return false;
}

// Digits are collected lowest first, random ones are appended, and the reversal puts the random
// part in front. A time of 46 gives "a1", and with length 5 the result is three random characters
// followed by "1a". The time is never cut, so a small length yields a longer code.
std::string GameIOTools::createIdentifyCode(int length) {
    static const char* kDigits = "0123456789abcdefghijklmnopqrstuvwxyz";
    auto millis = static_cast<uint64_t>(e2d::Clock::wallMillis());
    std::string work;
    // Testing after the step gives a time of 0 its single digit "0".
    do {
        work += kDigits[millis % 36];
        millis /= 36;
    } while (millis > 0);
    while (static_cast<int>(work.size()) < length)
        work += kDigits[e2d::Random::range(0, 35)];
    return std::string(work.rbegin(), work.rend());
}

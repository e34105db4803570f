#pragma once
// Where the game's writable files live and how they are read and written.
//
// The data root is the engine's writable path followed by "Data/"; a file of the same relative path
// there overrides the packaged resource. The class reads JSON texts that may be stored scrambled
// (".xson", ".xua": a seed byte, then each byte chained to the previous one through a fixed byte
// table), offers folder and file helpers, and keeps the save files: compact JSON, zlib-compressed,
// every byte through the same table, bound to this device by a "user device" member.
//
// Saves are crash-safe: the new file is written beside the old one, synced and renamed over it, and
// the previous good file is kept as a backup that loads whenever the main file cannot be read. A save of
// another device counts as absent. Every reader accepts any bytes: decompression is capped at
// kMaxSaveTextBytes, and JSON is parsed without recursion. Main thread only.

#include <rapidjson/document.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace e2d {
class Texture2D;
class SpriteFrame;
}  // namespace e2d

class GameIOTools {
  public:
    // A save text larger than this reads as damaged.
    static constexpr size_t kMaxSaveTextBytes = size_t(8) << 20;
    // zlib expands no input by more than this much, so a longer file cannot hold a save we accept.
    static constexpr size_t kMaxSaveFileBytes = kMaxSaveTextBytes + (kMaxSaveTextBytes >> 8) + 1024;

    static GameIOTools* getInstance();
    static void destoryInstance();

    const std::string& getDataRootPath() const { return _dataRoot; }
    // Fixed when the instance is created; every save file carries it.
    const std::string& getDeviceCode() const { return _deviceCode; }

    // ---- Lookup and scrambled texts ----
    // The data-root copy when it exists, else the relative path when the packaged resources have
    // it, else "".
    std::string getCorrectFilePath(const std::string& relativePath) const;
    // The ".xson" form (unscrambled) when it exists, else the ".json" text, else "".
    void readJsonBuffer(std::string& out, const std::string& pathWithoutExtension) const;
    static void readSecretFromDataBuffer(std::string& out, const uint8_t* bytes, size_t length);
    static bool readSecretFromFullPath(std::string& out, const std::string& fullPath);
    static bool writeSecretToFullPath(const std::string& text, const std::string& fullPath);
    static std::string secretFromText(const std::string& text);
    static uint8_t getCodedByte(uint8_t b);
    static uint8_t getUncodedByte(uint8_t b);

    // ---- Sprite sheets (need the engine's sprite-frame cache) ----
    e2d::Texture2D* loadFrameRes(const std::string& sheetPathWithoutExtension);
    void releaseFrameRes(const std::string& sheetPathWithoutExtension);
    e2d::SpriteFrame* getIconSpriteFrame(const std::string& pathWithoutExtension);

    // ---- Text, folder and file helpers ----
    // Pieces between separators, without the characters of drop; empty pieces never appear.
    static void cutStringByFlag(const std::string& text, std::vector<std::string>& out, char separator,
                                const std::string& drop = "");
    static bool isCharInStr(char c, const std::string& text);
    // Folders are made with mode 0700, parents included.
    static bool createFolder(const std::string& path);
    bool createFolderInDataRoot(const std::string& relativePath) const;
    static bool removeFolder(const std::string& path);
    bool removeFolderInDataRoot(const std::string& relativePath) const;
    // Every non-empty prefix before a '/': "a/b/c" gives "a" and "a/b".
    static void getFoldersFromPath(const std::string& path, std::vector<std::string>& out);
    // Creates, in the data root, the folders a file at relativePath needs.
    bool cheateAllNeededFolders(const std::string& relativePath) const;
    bool copyFileToDataRoot(const std::string& sourcePath, const std::string& relativeTarget) const;
    // Copies, then removes the source only when the copy is complete.
    static bool moveFile(const std::string& from, const std::string& to);
    static bool writeBufferToFullPath(const std::string& text, const std::string& fullPath);
    static bool readBufferFromFullPath(std::string& out, const std::string& fullPath);
    // Extracts the archive (relative to the data root) below targetRelativeDir and deletes it when
    // every entry succeeded. An archive with an entry that would land outside the target (an absolute
    // path or a ".." part) is refused before anything is written.
    bool unzipFile(const std::string& zipRelativePath, const std::string& targetRelativeDir,
                   const std::string& password);
    // data root + "UIS/" + name with '.' as '/' + ".xua"; true when the text is not empty.
    bool readSecretScript(std::string& out, const std::string& dottedName) const;

    // ---- Save files ----
    std::string getSavingPath(const std::string& saveName) const;
    std::string getBackupPath(const std::string& saveName) const;
    bool writeSavingData(const std::string& saveName, rapidjson::Document& document);
    // True only for a readable save of this device: the main file, or its backup whenever the main
    // file cannot be read (damaged, missing, or not a file). A main file of another device is no save.
    bool readSavingData(const std::string& saveName, rapidjson::Document& document);
    static bool zipSecretToFullPath(const std::string& text, const std::string& fullPath);
    static bool unzipSecretFromFullPath(std::string& out, const std::string& fullPath);
    static bool unzipSecretFromBytes(std::string& out, const uint8_t* bytes, size_t length);
    bool unzipSecretFromPath(std::string& out, const std::string& relativePath) const;
    // The compressed, coded bytes of a save text; empty when compression fails.
    static std::vector<uint8_t> zipSecret(const std::string& text);

    enum class SaveCheck { Good, Foreign, Damaged };
    // Parses a decoded save text and checks its "user device" against deviceCode.
    static SaveCheck checkSaveText(const std::string& text, rapidjson::Document& document,
                                   const std::string& deviceCode);
    SaveCheck checkSaveFile(const std::string& fullPath, rapidjson::Document& document) const;

    // Random characters of [0-9a-z] followed by the current milliseconds in base 36.
    static std::string createIdentifyCode(int length);
    // A plain text event for the host activity; nothing without a host.
    static void logEvent(const std::string& text);

    GameIOTools(const GameIOTools&) = delete;
    GameIOTools& operator=(const GameIOTools&) = delete;

  private:
    GameIOTools();
    ~GameIOTools() = default;

    void keepBackup(const std::string& saveName) const;

    std::string _dataRoot;
    std::string _deviceCode;
};

#pragma once
// The process-wide encoded file store and conversion helper.
//
// Encoded files pass their bytes through fixed substitution tables (binary files byte by byte, text
// files by the position rule, where the character at position i goes through the table 1 to 6
// times). A per-key value store keeps one file per key in getUserDataPath(), listed in a registry
// file; store writes replace files atomically so that a crash never tears a value or the registry.
// The class also converts between JSON documents and the engine's value maps and offers number and
// colour to-text conversions into one shared buffer. Not thread-safe: main thread only.

#include <rapidjson/document.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Compiler.h"

#include "Storage/DataIO.h"
#include "engine/base/Value.h"
#include "engine/math/Color.h"

// The JNI types, for hosts with a Java side (jni.h declares them so in C++).
class _jstring;
struct JNIEnv_;

class DataCoder {
  public:
    // Results of the key store's status check.
    enum KeyStatus : int {
        kKeyPresent = 0,       // registered and its file exists
        kKeyAbsent = 1,        // not registered (or no registry) and no file
        kKeyUnregistered = 2,  // not registered (or no registry) but its file exists
        kKeyFileMissing = 3,   // registered but its file is missing (binary reads: or unreadable)
    };

    static DataCoder* getInstance();
    // Forgets the instance; the next getInstance() binds to the writable path of that moment.
    static void destroyInstance();

    // The engine's writable path followed by "userdata/".
    const std::string& getUserDataPath() const { return _userDataPath; }
    // The tag that tail-flagged files carry at their end; empty unless a caller fills it.
    std::string& refreshDeviceID() { return _deviceTag; }

    // ---- Encoded text files ----
    // Plain write, truncating; false when the file cannot be opened.
    bool writeStringToFile(const std::string& text, const std::string& path);
    // Scrambled write; with tail the device tag follows, its positions continuing after the text.
    bool writeStringToEncodeFile(const std::string& path, const std::string& text, bool tail);
    bool writeValueMapToEncodeFile(const std::string& path, const e2d::ValueMap& map, bool tail, bool encode);
    // package: read through the engine's file access, where newlines are kept as they are and do not
    // advance the position, and a missing file gives true with an empty text. Otherwise the file is
    // read straight and every byte counts. With tail the device tag must end the text and is removed.
    bool readStringFromEncodeFile(const std::string& path, std::string& out, bool tail, bool package);
    bool readJsonDocFromEncodeFile(const std::string& path, rapidjson::Document& doc, bool tail, bool encode,
                                   bool package);
    // Parses a store key's file as an encoded JSON document when the key is present; returns its status.
    int loadJsonDoc(const std::string& key, rapidjson::Document& doc);
    static bool getJsonDocFromString(const std::string& text, rapidjson::Document& doc);
    // Walks a path of member names, ended by nullptr; *found is the value at its end, or nullptr.
    static bool getJsonMapFromStringByKey(const std::string& text, rapidjson::Document& doc,
                                          const rapidjson::Value** found, ...) E2D_SENTINEL;
    static bool getJsonMapFromJsonMapByKey(const rapidjson::Value& value, const rapidjson::Value** found,
                                           ...) E2D_SENTINEL;
    static bool getJsonMapFromJsonMapByKeys(const rapidjson::Value& value, const rapidjson::Value** found,
                                            const std::vector<const char*>& keys);
    // JSON object text whose scalars are all strings, in the map's iteration order.
    std::string writeValueMapToJsonString(const e2d::ValueMap& map);
    // False when json is not an object. Objects become maps, integers integers, the rest text values.
    static bool convertJsonMapToValueMap(const rapidjson::Value& json, e2d::ValueMap& out);

    // ---- Encoded binary files ----
    bool writeDataToEncodeBinFile(const std::string& path, const void* bytes, size_t size, bool tail,
                                  bool encode);
    bool readDataFromEncodeBinFile(const std::string& path, DataIO& out, bool tail, bool encode);
    // One streamed writer and one streamed reader at a time; calls without an open stream return 0.
    bool startWriteDataToEncodeBinFile(const std::string& path, bool tail, bool encode);
    size_t continueWriteDataToEncodeBinFile(const void* bytes, size_t size);
    bool endWriteDataToEncodeBinFile();
    // Payload length (the tag excluded), 0 when the file does not open or is empty.
    size_t startReadDataFromEncodeBinFile(const std::string& path, bool tail, bool encode);
    // Reads up to size payload bytes; never hands out the tag.
    size_t continueReadDataFromEncodeBinFile(void* buffer, size_t size);
    size_t continueReadDataFromEncodeBinFile(DataIO& out, size_t size);
    // Whether the tag matched (true without tail); closes the reader.
    bool endReadDataFromEncodeBinFile();

    // ---- Per-key value store ----
    // Keys must be non-empty, without '/', and neither "." nor "..": others are refused and absent.
    int checkUserFileDefaultKey(const std::string& key);
    int checkKey(const std::string& key) { return checkUserFileDefaultKey(key); }
    // The key's file name, registering the key first when needed; empty when that failed.
    std::string getAndCreateUserFileNameByKey(const std::string& key);
    bool setUserFileDefault(const std::string& key, const e2d::Value& value);
    bool setUserFileDefault(const std::string& key, const DataIO& data);
    int getUserFileDefault(const std::string& key, DataIO& out);
    int getUserFileDefault(const std::string& key, e2d::Value& out, const e2d::Value& ifAbsent,
                           const e2d::Value& ifDamaged);
    int getUserFileDefaultAsInt(const std::string& key, int fallback);
    std::string getUserFileDefaultAsString(const std::string& key, const std::string& fallback);

    void saveValue(const std::string& key, const std::string& text);
    void saveValue(const std::string& key, const char* text) {
        saveValue(key, std::string(text ? text : ""));
    }
    void saveValue(const std::string& key, int value);
    void saveValue(const std::string& key, bool value);
    void saveValue(const std::string& key, float value);
    int loadValue(const std::string& key, std::string& text);
    // out gets the stored number, or 0; the result is 0 on success.
    int loadValue(const std::string& key, int* out);
    int loadValue(const std::string& key, bool* out);
    int loadValue(const std::string& key, float* out);
    void saveSet(const std::string& key, const std::set<int>& values);
    int loadSet(const std::string& key, std::set<int>& values);

    void removeKey(const std::string& key);
    void deleteUserFileDefault(const std::string& key) { removeKey(key); }
    void getAllKeys(std::vector<std::string>& keys);
    void removeAllKeys();

    // ---- Scramblers ----
    static std::string encodeFileName(const std::string& name);
    static std::string decodeFileName(const std::string& name);
    static std::string encodeNumStr(const std::string& digits);
    static std::string decodeNumStr(const std::string& digits);
    static char encodeChar(char c);
    static char decodeChar(char c);
    static std::string encodeString(const std::string& text);
    static std::string decodeString(const std::string& text);
    // The position rule with the string tables; firstPosition lets a tail continue a text.
    static std::string deepEncodeString(const std::string& text, size_t firstPosition = 0);
    static std::string deepDecodeString(const std::string& text, size_t firstPosition = 0);
    static std::string deepEncodeStringForHttp(const std::string& text);
    static std::string deepDecodeStringForHttp(const std::string& text);
    // How many times the character at position i passes through its table (1 to 6).
    static int passesAt(size_t position);

    // ---- Conversions ----
    // Pieces between separators; empty pieces are dropped.
    void cutStringByFlag(const std::string& text, std::vector<std::string>& out, char separator);
    // These four return the shared conversion buffer, valid until the next such call.
    const char* fastConvertIntToString(int value);
    const char* fastConvertFloatToString(float value, int decimals);
    const char* fastConvertColor4BToString(const e2d::Color4B& color);
    const char* fastConvertColor3BToString(const e2d::Color3B& color);
    static int fastConvertStringToInt(const char* text);
    // With decimals > 0 the text is cut after that many digits behind the point before parsing.
    float fastConvertStringToFloat(const char* text, int decimals = 0);
    static e2d::Color4B fastConvertStringToColor4B(const char* text);
    static e2d::Color3B fastConvertStringToColor3B(const char* text);
    // Replaces "%d" by the next int and "%s" by the next C string; any other "%x" stays as it is.
    static std::string formatString(const char* format, ...);
    // The UTF-8 text of a Java string, through its getBytes("utf-8"); "" for null or an empty string.
    // Built into hosts with a Java side only; on a thread attached to the Java VM.
    static std::string convertJavaStrToCStr(_jstring* javaString);
    static std::string convertJavaStrToCStr(JNIEnv_* env, _jstring* javaString);
    // The in-house library's text of a text id ("" when it has none); valid until the next call.
    static const std::string& getStringByTextID(const std::string& id);

    // The substitution tables: each encode table is a permutation of its alphabet (as byte values,
    // in alphabet order) and each decode table its inverse. Files depend on them: never change them.
    static const std::array<uint8_t, 256> m_binEncodeKey;
    static const std::array<uint8_t, 256> m_binDecodeKey;
    static const std::array<uint8_t, 94> m_stringEncodeKey;  // 33..126
    static const std::array<uint8_t, 94> m_stringDecodeKey;
    static const std::array<uint8_t, 75> m_fileNameEncodeKey;  // 48..122
    static const std::array<uint8_t, 75> m_fileNameDecodeKey;
    static const std::array<uint8_t, 10> m_numEncodeKey;  // 48..57
    static const std::array<uint8_t, 10> m_numDecodeKey;
    static const std::array<uint8_t, 86> m_stringEncodeKeyHttp;  // 39..126 without '+' and '='
    static const std::array<uint8_t, 86> m_stringDecodeKeyHttp;

    DataCoder(const DataCoder&) = delete;
    DataCoder& operator=(const DataCoder&) = delete;

  private:
    struct Stream {
        FILE* file = nullptr;
        bool encode = false;
        bool tail = false;
        size_t remaining = 0;  // reader: payload bytes not yet handed out
    };

    DataCoder();
    ~DataCoder();

    static bool isValidKey(const std::string& key);
    static void refuseKey(const std::string& key);
    std::string keyPath(const std::string& key) const;
    std::string registryPath() const;
    bool readRegistry(std::string& decoded) const;
    bool writeRegistry(const std::string& decoded) const;
    bool writeStoreFile(const std::string& key, const std::vector<uint8_t>& bytes);
    bool readStoreFile(const std::string& key, std::vector<uint8_t>& bytes) const;
    bool writeNumberRecord(const std::string& key, char kind, uint32_t bits);
    bool readNumberRecord(const std::string& key, char& kind, uint32_t& bits) const;
    bool stripTail(std::string& text) const;

    std::string _userDataPath;
    std::string _deviceTag;
    Stream _writer;
    Stream _reader;
    char _buffer[64] = {};
    int _floatPrecision = 2;
    char _floatFormat[16] = "%.2f";
};

/*
 * Turns texts, numbers, sets and binary data into scrambled files and back, and converts between
 * JSON, value maps, colours and text. Text uses tables chosen by byte position, binary data one
 * table for all positions, so content must be read by the counterpart of what wrote it. Files may
 * end with the device tag, which readers asked for a tail require and remove. The key store has
 * one file per key and a registry of keys; its writers register the key before writing the file,
 * and its readers check both first. Streamed files need start, continue and end calls, with one
 * writer and one reader at a time.
 */
#include "Storage/DataCoder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "Storage/DataCoderKeys.h"
#include "Storage/FileBytes.h"
#include "Storage/JsonText.h"
#include "Text/LanguageManager.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace {
DataCoder* g_coder = nullptr;

// registryPath() scrambles this name as keyPath() does a key, so the registry lies in the same
// folder as the value files.
constexpr const char* kRegistryName = "CHECKD";

// The scrambled form of text at positions first.. through the given tables.
std::string scramble(const std::string& text, size_t first, const datacoder_keys::Powers& p, bool encode) {
    // The table depends on first + i, so a piece scrambled separately fits behind earlier text
    // when first is the length of that text.
    std::string out(text.size(), '\0');
    const auto& maps = encode ? p.encode : p.decode;
    for (size_t i = 0; i < text.size(); ++i) {
        auto b = static_cast<uint8_t>(text[i]);
        out[i] = static_cast<char>(maps[DataCoder::passesAt(first + i)][b]);
    }
    return out;
}

// Uses the same table at every position, so equal bytes give equal results and the length is kept.
std::string mapBytes(const std::string& text, const datacoder_keys::ByteMap& map) {
    std::string out(text.size(), '\0');
    for (size_t i = 0; i < text.size(); ++i)
        out[i] = static_cast<char>(map[static_cast<uint8_t>(text[i])]);
    return out;
}

// A byte's result does not depend on its position. That lets the streaming methods split the data
// into chunks of any size and still produce the same file.
void encodeBinaryInPlace(uint8_t* bytes, size_t size) {
    for (size_t i = 0; i < size; ++i)
        bytes[i] = DataCoder::m_binEncodeKey[bytes[i]];
}

void decodeBinaryInPlace(uint8_t* bytes, size_t size) {
    for (size_t i = 0; i < size; ++i)
        bytes[i] = DataCoder::m_binDecodeKey[bytes[i]];
}

// JSON string body with the characters that would end or break the string escaped.
void appendJsonEscaped(std::string& out, const std::string& text) {
    // Bytes from 0x80 up pass through unchanged, so UTF-8 text stays as it is.
    static const char* kHex = "0123456789abcdef";
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 15];
                } else {
                    out += ch;
                }
        }
    }
}

// Nested maps stay objects, while every other value is written as a quoted string. A number 5
// therefore comes back from the JSON as the text "5".
void appendValueMapJson(std::string& out, const e2d::ValueMap& map) {
    out += '{';
    bool first = true;
    for (const auto& [key, value] : map) {
        if (!first) out += ',';
        first = false;
        out += '"';
        appendJsonEscaped(out, key);
        out += "\":";
        if (value.getType() == e2d::Value::Type::MAP) {
            appendValueMapJson(out, value.asValueMap());
        } else {
            out += '"';
            appendJsonEscaped(out, value.asString());
            out += '"';
        }
    }
    out += '}';
}

e2d::Value jsonScalarToValue(const rapidjson::Value& v) {
    // Integers are tested before IsNumber(), which is true for them too and would turn them into
    // doubles. 3000000000 fails IsInt() and is kept by IsInt64().
    if (v.IsInt()) return e2d::Value(v.GetInt());
    if (v.IsInt64()) return e2d::Value(static_cast<int64_t>(v.GetInt64()));
    if (v.IsString()) return e2d::Value(std::string(v.GetString(), v.GetStringLength()));
    if (v.IsBool()) return e2d::Value(v.GetBool());
    if (v.IsNumber()) return e2d::Value(v.GetDouble());
    // JSON null ends here and becomes an empty string.
    return e2d::Value(std::string());
}

// Declared ahead because fillValueMap() and jsonToValue() call each other.
e2d::Value jsonToValue(const rapidjson::Value& v, int depth);

void fillValueMap(const rapidjson::Value& json, e2d::ValueMap& out, int depth) {
    for (auto it = json.MemberBegin(); it != json.MemberEnd(); ++it) {
        std::string key(it->name.GetString(), it->name.GetStringLength());
        // When a key occurs twice in the JSON object, the first one wins.
        if (out.count(key)) continue;
        if (it->value.IsObject() || it->value.IsArray()) {
            // Content nested beyond the limit is dropped: it cannot come from any file of the game.
            if (depth >= kMaxJsonDepth) continue;
            out.emplace(std::move(key), jsonToValue(it->value, depth + 1));
        } else {
            out.emplace(std::move(key), jsonScalarToValue(it->value));
        }
    }
}

// depth is the level of v itself, the root object being 1. The limit bounds the recursion and with
// it the stack that deeply nested input can use.
e2d::Value jsonToValue(const rapidjson::Value& v, int depth) {
    if (v.IsObject()) {
        e2d::ValueMap map;
        fillValueMap(v, map, depth);
        return e2d::Value(std::move(map));
    }
    if (v.IsArray()) {
        e2d::ValueVector vector;
        for (auto it = v.Begin(); it != v.End(); ++it) {
            // A dropped element leaves no gap: those after it move up one place.
            if ((it->IsObject() || it->IsArray()) && depth >= kMaxJsonDepth) continue;
            vector.push_back(jsonToValue(*it, depth + 1));
        }
        return e2d::Value(std::move(vector));
    }
    return jsonScalarToValue(v);
}

// Follows the keys one object deeper each time. It fails on an empty list, a missing key or a
// value on the way that is not an object, and found is then null. On success found points into
// start's document, so it is valid only while that document lives unchanged. A null found merely
// tests whether the path exists.
bool walkMembers(const rapidjson::Value& start, const rapidjson::Value** found,
                 const std::vector<const char*>& keys) {
    if (found) *found = nullptr;
    if (keys.empty()) return false;
    const rapidjson::Value* current = &start;
    for (const char* key : keys) {
        if (!current->IsObject()) return false;
        auto it = current->FindMember(key);
        if (it == current->MemberEnd()) return false;
        current = &it->value;
    }
    if (found) *found = current;
    return true;
}

std::vector<const char*> collectKeys(va_list args) {
    std::vector<const char*> keys;
    // The caller must end the list with a null pointer; without it the loop would read past the
    // arguments.
    while (const char* key = va_arg(args, const char*))
        keys.push_back(key);
    return keys;
}

// Fixes the byte order in the file whatever the processor uses: 0x01020304 is stored as 04 03 02
// 01.
void putLittleEndian(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint32_t getLittleEndian(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// The number record: a kind byte ('I' int, 'F' float), the value's 32 bits little-endian and a check
// byte, so that a damaged record reads as damaged instead of as a wrong number.
constexpr size_t kNumberRecordSize = 6;
// Covers the five bytes before the check byte, in their unscrambled form. The multiplication makes
// the order count too. For 'I' the first step is 0xA5 ^ 0x49 = 236, then 236 * 31 + 7 = 7323, of
// which the low byte 155 is kept.
uint8_t recordCheck(const uint8_t* bytes) {
    uint8_t sum = 0xA5;
    for (size_t i = 0; i < kNumberRecordSize - 1; ++i)
        sum = static_cast<uint8_t>((sum ^ bytes[i]) * 31 + 7);
    return sum;
}

// The integer set's trailer: the member count mixed with a constant.
constexpr uint32_t kSetTrailerMix = 0x53455421u;

// A character that is no hex digit counts as 0, so bad colour text yields a colour instead of an
// error.
uint8_t hexNibble(char c) {
    if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<uint8_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<uint8_t>(c - 'A' + 10);
    return 0;
}

uint8_t hexPair(const char* p) {
    return static_cast<uint8_t>((hexNibble(p[0]) << 4) | hexNibble(p[1]));
}
}  // namespace

// ---------------------------------------------------------------------------------------------------
// Instance

DataCoder* DataCoder::getInstance() {
    if (!g_coder) g_coder = new DataCoder();
    return g_coder;
}

void DataCoder::destroyInstance() {
    delete g_coder;
    g_coder = nullptr;
}

DataCoder::DataCoder() {
    // The closing slash is needed because file names are appended to this path directly.
    _userDataPath = e2d::FileUtils::getInstance()->getWritablePath() + "userdata/";
    e2d::FileUtils::getInstance()->createDirectory(_userDataPath, 0700);
}

DataCoder::~DataCoder() {
    // Only closes the file. The device tag is added by endWriteDataToEncodeBinFile(), so a write
    // that should carry it must be ended before the instance is destroyed.
    if (_writer.file) std::fclose(_writer.file);
    if (_reader.file) std::fclose(_reader.file);
}

// ---------------------------------------------------------------------------------------------------
// Scramblers

int DataCoder::passesAt(size_t i) {
    // The order of the tests decides, since many positions divide by several numbers: 12 stops at
    // the first and gives 1, not 3 or 4. Positions 0 to 6 give 1, 6, 5, 4, 3, 2, 1. The result
    // picks the table in scramble(), so any change here makes existing scrambled files unreadable.
    if (i % 6 == 0) return 1;
    if (i % 5 == 0) return 2;
    if (i % 4 == 0) return 3;
    if (i % 3 == 0) return 4;
    if (i % 2 == 0) return 5;
    return 6;
}

// The name keeps its length and a key always leads to the same file name, which is how keyPath()
// finds a value again.
std::string DataCoder::encodeFileName(const std::string& name) {
    return mapBytes(name, datacoder_keys::fileNameEncode());
}
std::string DataCoder::decodeFileName(const std::string& name) {
    return mapBytes(name, datacoder_keys::fileNameDecode());
}
std::string DataCoder::encodeNumStr(const std::string& digits) {
    return mapBytes(digits, datacoder_keys::numEncode());
}
std::string DataCoder::decodeNumStr(const std::string& digits) {
    return mapBytes(digits, datacoder_keys::numDecode());
}

// Uses table 1 as encodeString() does, so both agree. deepEncodeString() uses that table only at
// positions divisible by 6, so the two forms cannot be mixed.
char DataCoder::encodeChar(char c) {
    return static_cast<char>(datacoder_keys::stringPowers().encode[1][static_cast<uint8_t>(c)]);
}
char DataCoder::decodeChar(char c) {
    return static_cast<char>(datacoder_keys::stringPowers().decode[1][static_cast<uint8_t>(c)]);
}
std::string DataCoder::encodeString(const std::string& text) {
    return mapBytes(text, datacoder_keys::stringPowers().encode[1]);
}
std::string DataCoder::decodeString(const std::string& text) {
    return mapBytes(text, datacoder_keys::stringPowers().decode[1]);
}

// firstPosition must be the place of the text's first byte in the whole file; decoding needs the
// same number.
std::string DataCoder::deepEncodeString(const std::string& text, size_t firstPosition) {
    return scramble(text, firstPosition, datacoder_keys::stringPowers(), true);
}
std::string DataCoder::deepDecodeString(const std::string& text, size_t firstPosition) {
    return scramble(text, firstPosition, datacoder_keys::stringPowers(), false);
}
// Has its own tables, separate from those for files, so neither form can be read with the other's
// decoder.
std::string DataCoder::deepEncodeStringForHttp(const std::string& text) {
    return scramble(text, 0, datacoder_keys::httpPowers(), true);
}
std::string DataCoder::deepDecodeStringForHttp(const std::string& text) {
    return scramble(text, 0, datacoder_keys::httpPowers(), false);
}

// ---------------------------------------------------------------------------------------------------
// Encoded text files

bool DataCoder::writeStringToFile(const std::string& text, const std::string& path) {
    // Takes the text first and the path second, the reverse of writeStringToEncodeFile(); both are
    // strings, so the compiler does not notice a swap.
    return storage::writeFileBytes(path, text.data(), text.size());
}

bool DataCoder::writeStringToEncodeFile(const std::string& path, const std::string& text, bool tail) {
    std::string out = deepEncodeString(text);
    // The tag continues at the position where the text ends, so a reader can decode the file in
    // one run and then cut off the tag. After a text of 10 bytes its first byte uses passesAt(10),
    // which is 2.
    if (tail) out += deepEncodeString(_deviceTag, text.size());
    return storage::writeFileBytes(path, out.data(), out.size());
}

bool DataCoder::writeValueMapToEncodeFile(const std::string& path, const e2d::ValueMap& map, bool tail,
                                          bool encode) {
    std::string text = writeValueMapToJsonString(map);
    // The tail applies to the scrambled form only; plain JSON is written without the tag.
    return encode ? writeStringToEncodeFile(path, text, tail) : writeStringToFile(text, path);
}

bool DataCoder::stripTail(std::string& text) const {
    // Compared from the last character backwards, as the tag was appended.
    if (_deviceTag.size() > text.size()) return false;
    for (size_t i = 0; i < _deviceTag.size(); ++i) {
        if (text[text.size() - 1 - i] != _deviceTag[_deviceTag.size() - 1 - i]) return false;
    }
    // Reached only after a full match, so on failure the text is unchanged. An empty tag matches
    // everything and removes nothing.
    text.resize(text.size() - _deviceTag.size());
    return true;
}

bool DataCoder::readStringFromEncodeFile(const std::string& path, std::string& out, bool tail, bool package) {
    out.clear();
    auto* files = e2d::FileUtils::getInstance();
    std::string full = files->fullPathForFilename(path);
    // Package files are read through the engine's file layer. One that is not found gives empty
    // text and still returns true when no tail is wanted, while the other branch returns false.
    if (package) {
        e2d::Bytes data;
        if (!full.empty()) files->readFile(full, data);
        const auto& maps = datacoder_keys::stringPowers().decode;
        out.resize(data.size());
        size_t position = 0;
        for (size_t i = 0; i < data.size(); ++i) {
            // Line breaks in package files are stored as they are and take no position. In "ab",
            // line break, "cd" the letters have positions 0, 1, 2 and 3.
            if (data[i] == '\n') {
                out[i] = '\n';
                continue;
            }
            out[i] = static_cast<char>(maps[passesAt(position++)][data[i]]);
        }
    } else {
        std::vector<uint8_t> data;
        if (full.empty() || !storage::readFileBytes(full, data)) return false;
        out = deepDecodeString(std::string(data.begin(), data.end()));
    }
    // On a wrong or missing tag the text is emptied as well, so a caller who ignores the result
    // gets no content.
    if (tail && !stripTail(out)) {
        out.clear();
        return false;
    }
    return true;
}

bool DataCoder::readJsonDocFromEncodeFile(const std::string& path, rapidjson::Document& doc, bool tail,
                                          bool encode, bool package) {
    std::string text;
    if (encode) {
        // The result can be ignored because every failure leaves the text empty, which the test
        // below catches.
        readStringFromEncodeFile(path, text, tail, package);
    } else {
        text = e2d::FileUtils::getInstance()->getStringFromFile(path);
    }
    if (text.empty()) return false;
    return parseJsonText(doc, text);
}

int DataCoder::loadJsonDoc(const std::string& key, rapidjson::Document& doc) {
    int status = checkUserFileDefaultKey(key);
    if (status != kKeyPresent) return status;
    std::vector<uint8_t> data;
    if (storage::readFileBytes(keyPath(key), data)) {
        // The returned status speaks only of the key and its file. Whether the content could be
        // parsed has to be seen from doc.
        parseJsonText(doc, deepDecodeString(std::string(data.begin(), data.end())));
    }
    return status;
}

bool DataCoder::getJsonDocFromString(const std::string& text, rapidjson::Document& doc) {
    return parseJsonText(doc, text);
}

bool DataCoder::getJsonMapFromStringByKey(const std::string& text, rapidjson::Document& doc,
                                          const rapidjson::Value** found, ...) {
    va_list args;
    va_start(args, found);
    // The keys are collected before anything can return, so va_end() runs on every path.
    std::vector<const char*> keys = collectKeys(args);
    va_end(args);
    if (found) *found = nullptr;
    if (!parseJsonText(doc, text)) return false;
    // found points into doc, so the caller must keep doc alive and unchanged while using it.
    return walkMembers(doc, found, keys);
}

bool DataCoder::getJsonMapFromJsonMapByKey(const rapidjson::Value& value, const rapidjson::Value** found,
                                           ...) {
    va_list args;
    va_start(args, found);
    std::vector<const char*> keys = collectKeys(args);
    va_end(args);
    return walkMembers(value, found, keys);
}

bool DataCoder::getJsonMapFromJsonMapByKeys(const rapidjson::Value& value, const rapidjson::Value** found,
                                            const std::vector<const char*>& keys) {
    return walkMembers(value, found, keys);
}

std::string DataCoder::writeValueMapToJsonString(const e2d::ValueMap& map) {
    std::string out;
    appendValueMapJson(out, map);
    return out;
}

bool DataCoder::convertJsonMapToValueMap(const rapidjson::Value& json, e2d::ValueMap& out) {
    // Anything but an object leaves out untouched; otherwise its earlier content is replaced, not
    // merged.
    if (!json.IsObject()) return false;
    out.clear();
    fillValueMap(json, out, 1);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Encoded binary files

bool DataCoder::writeDataToEncodeBinFile(const std::string& path, const void* bytes, size_t size, bool tail,
                                         bool encode) {
    // A null pointer counts as empty content, whatever size says.
    std::vector<uint8_t> out(static_cast<const uint8_t*>(bytes),
                             static_cast<const uint8_t*>(bytes) + (bytes ? size : 0));
    // The tag goes in before the encoding, so it is scrambled together with the content.
    if (tail) out.insert(out.end(), _deviceTag.begin(), _deviceTag.end());
    if (encode) encodeBinaryInPlace(out.data(), out.size());
    return storage::writeFileBytes(path, out.data(), out.size());
}

bool DataCoder::readDataFromEncodeBinFile(const std::string& path, DataIO& out, bool tail, bool encode) {
    out.clear();
    std::vector<uint8_t> data;
    // An empty file counts as a failure, with or without a tail.
    if (!storage::readFileBytes(path, data) || data.empty()) return false;
    out.resize(data.size());
    std::memcpy(out.data(), data.data(), data.size());
    if (encode) decodeBinaryInPlace(out.data(), out.size());
    if (tail) {
        // stripTail() works on a string, so the tag is compared in a copy and then cut from out by
        // its length.
        std::string content(reinterpret_cast<const char*>(out.data()), out.size());
        if (!stripTail(content)) {
            out.clear();
            return false;
        }
        out.dropTail(_deviceTag.size());
    }
    return true;
}

bool DataCoder::startWriteDataToEncodeBinFile(const std::string& path, bool tail, bool encode) {
    // There is only one writer, so a write still open is finished first, including its tag. The
    // reader is separate and may stay open.
    endWriteDataToEncodeBinFile();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    _writer = Stream{f, encode, tail, 0};
    return true;
}

size_t DataCoder::continueWriteDataToEncodeBinFile(const void* bytes, size_t size) {
    if (!_writer.file || !bytes || size == 0) return 0;
    const auto* in = static_cast<const uint8_t*>(bytes);
    if (!_writer.encode) return std::fwrite(in, 1, size, _writer.file);
    // The caller's bytes are const, so they are encoded in a copy, piece by piece: 10000 bytes go
    // out as 4096, 4096 and 1808.
    uint8_t chunk[4096];
    size_t written = 0;
    while (written < size) {
        size_t n = std::min(sizeof chunk, size - written);
        std::memcpy(chunk, in + written, n);
        encodeBinaryInPlace(chunk, n);
        size_t w = std::fwrite(chunk, 1, n, _writer.file);
        written += w;
        // A short write ends the loop; the caller sees the failure as a result smaller than size.
        if (w != n) break;
    }
    return written;
}

bool DataCoder::endWriteDataToEncodeBinFile() {
    if (!_writer.file) return false;
    bool ok = true;
    if (_writer.tail && !_deviceTag.empty()) {
        std::vector<uint8_t> tag(_deviceTag.begin(), _deviceTag.end());
        if (_writer.encode) encodeBinaryInPlace(tag.data(), tag.size());
        ok = std::fwrite(tag.data(), 1, tag.size(), _writer.file) == tag.size();
    }
    // fclose() writes out what is still buffered, so its result counts too. It stands before the
    // && so that the file is closed even when the tag failed.
    ok = (std::fclose(_writer.file) == 0) && ok;
    _writer = Stream{};
    return ok;
}

// Returns the length of the content without the tag: 4096 bytes with a tag of 16 give 4080. A file
// that holds nothing but the tag also returns 0, yet stays open until the end call.
size_t DataCoder::startReadDataFromEncodeBinFile(const std::string& path, bool tail, bool encode) {
    if (_reader.file) {
        std::fclose(_reader.file);
        _reader = Stream{};
    }
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return 0;
    struct stat st {};
    // Anything that is not a regular file gets length 0 and is refused below.
    size_t length =
        (::fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode)) ? static_cast<size_t>(st.st_size) : 0;
    size_t tagLength = tail ? _deviceTag.size() : 0;
    if (length == 0 || length < tagLength) {
        std::fclose(f);
        return 0;
    }
    _reader = Stream{f, encode, tail, length - tagLength};
    return _reader.remaining;
}

size_t DataCoder::continueReadDataFromEncodeBinFile(void* buffer, size_t size) {
    if (!_reader.file || !buffer) return 0;
    // The limit of what remains keeps the tag from reaching the caller as content; once it is used
    // up, further calls return 0.
    size_t n = std::fread(buffer, 1, std::min(size, _reader.remaining), _reader.file);
    _reader.remaining -= n;
    if (_reader.encode) decodeBinaryInPlace(static_cast<uint8_t*>(buffer), n);
    return n;
}

size_t DataCoder::continueReadDataFromEncodeBinFile(DataIO& out, size_t size) {
    out.clear();
    if (!_reader.file) return 0;
    // Limits the buffer to what the file can still give: asking for 1000 bytes with 300 left
    // allocates 300.
    size_t n = std::min(size, _reader.remaining);
    out.resize(n);
    size_t got = continueReadDataFromEncodeBinFile(out.data(), n);
    out.dropTail(n - got);
    return got;
}

// The tag is checked only here, after the content was handed out, so callers should not rely on
// the content before this returns true.
bool DataCoder::endReadDataFromEncodeBinFile() {
    if (!_reader.file) return false;
    bool matched = true;
    if (_reader.tail && !_deviceTag.empty()) {
        // Seeks from the end of the file, so the check works even when the caller stopped reading
        // early.
        matched = std::fseek(_reader.file, -static_cast<long>(_deviceTag.size()), SEEK_END) == 0;
        std::vector<uint8_t> tag(_deviceTag.size());
        matched = matched && std::fread(tag.data(), 1, tag.size(), _reader.file) == tag.size();
        if (matched && _reader.encode) decodeBinaryInPlace(tag.data(), tag.size());
        for (size_t i = 0; matched && i < tag.size(); ++i) {
            matched = tag[tag.size() - 1 - i] == static_cast<uint8_t>(_deviceTag[_deviceTag.size() - 1 - i]);
        }
    }
    std::fclose(_reader.file);
    _reader = Stream{};
    return matched;
}

// ---------------------------------------------------------------------------------------------------
// Per-key value store

bool DataCoder::isValidKey(const std::string& key) {
    // A slash would split the key in the registry and point into another folder, "." and ".." name
    // folders, and a zero byte would cut the path short in the system calls.
    if (key.empty() || key == "." || key == ".." || key.find('/') != std::string::npos ||
        key.find('\0') != std::string::npos) {
        return false;
    }
    return true;
}

void DataCoder::refuseKey(const std::string& key) {
    e2d::logError("DataCoder: refused store key \"%s\"", key.c_str());
}

std::string DataCoder::keyPath(const std::string& key) const {
    return _userDataPath + encodeFileName(key);
}
std::string DataCoder::registryPath() const {
    return _userDataPath + encodeFileName(kRegistryName);
}

bool DataCoder::readRegistry(std::string& decoded) const {
    std::vector<uint8_t> data;
    decoded.clear();
    // False means that the registry could not be read; one that exists but is empty returns true.
    if (!storage::readFileBytes(registryPath(), data)) return false;
    decoded = deepDecodeString(std::string(data.begin(), data.end()));
    return true;
}

bool DataCoder::writeRegistry(const std::string& decoded) const {
    std::string scrambled = deepEncodeString(decoded);
    return e2d::FileUtils::getInstance()->writeStringToFile(scrambled, registryPath(), true);
}

// Combines two facts, whether the value file exists and whether the registry lists the key. Both
// give kKeyPresent, only the file kKeyUnregistered, only the entry kKeyFileMissing, neither
// kKeyAbsent. A registry that cannot be read counts as listing nothing.
int DataCoder::checkUserFileDefaultKey(const std::string& key) {
    if (!isValidKey(key)) {
        refuseKey(key);
        return kKeyAbsent;
    }
    bool exists = storage::isRegularFile(keyPath(key));
    std::string registry;
    if (!readRegistry(registry)) return exists ? kKeyUnregistered : kKeyAbsent;
    // The slashes on both sides make the match exact: looking for "gold" does not find "/gold2/".
    bool registered = registry.find("/" + key + "/") != std::string::npos;
    if (!registered) return exists ? kKeyUnregistered : kKeyAbsent;
    return exists ? kKeyPresent : kKeyFileMissing;
}

// Creates only the registry entry, not the value file. A file that exists without an entry is
// adopted by adding one.
std::string DataCoder::getAndCreateUserFileNameByKey(const std::string& key) {
    if (!isValidKey(key)) {
        refuseKey(key);
        return {};
    }
    int status = checkUserFileDefaultKey(key);
    if (status == kKeyAbsent || status == kKeyUnregistered) {
        std::string registry;
        readRegistry(registry);
        // Entries share their slashes. The first key "a" gives "/a/", and adding "b" makes
        // "/a/b/".
        if (registry.empty()) registry.push_back('/');
        registry += key + "/";
        if (!writeRegistry(registry)) return {};
    }
    return encodeFileName(key);
}

bool DataCoder::writeStoreFile(const std::string& key, const std::vector<uint8_t>& bytes) {
    // The encoded name is as long as the key, so an empty result can only mean a refused key or a
    // registry that was not written.
    if (getAndCreateUserFileNameByKey(key).empty()) return false;
    return e2d::FileUtils::getInstance()->writeDataToFile(bytes, keyPath(key), true);
}

bool DataCoder::readStoreFile(const std::string& key, std::vector<uint8_t>& bytes) const {
    return storage::readFileBytes(keyPath(key), bytes);
}

bool DataCoder::setUserFileDefault(const std::string& key, const e2d::Value& value) {
    // Values are stored as text with the scrambling by position, while the DataIO overload uses
    // the binary table. Each needs its own getter.
    std::string scrambled = deepEncodeString(value.asString());
    if (!writeStoreFile(key, std::vector<uint8_t>(scrambled.begin(), scrambled.end()))) {
        e2d::logError("DataCoder: set encode user file failed!");
        return false;
    }
    return true;
}

bool DataCoder::setUserFileDefault(const std::string& key, const DataIO& data) {
    std::vector<uint8_t> bytes(data.data(), data.data() + data.size());
    encodeBinaryInPlace(bytes.data(), bytes.size());
    if (!writeStoreFile(key, bytes)) {
        e2d::logError("DataCoder: set encode user file failed!");
        return false;
    }
    return true;
}

int DataCoder::getUserFileDefault(const std::string& key, DataIO& out) {
    out.clear();
    int status = checkUserFileDefaultKey(key);
    if (status != kKeyPresent) return status;
    // Store files carry no device tag, hence no tail. A value stored with no bytes is reported as
    // kKeyFileMissing, because the reader refuses empty files.
    return readDataFromEncodeBinFile(keyPath(key), out, false, true) ? kKeyPresent : kKeyFileMissing;
}

int DataCoder::getUserFileDefault(const std::string& key, e2d::Value& out, const e2d::Value& ifAbsent,
                                  const e2d::Value& ifDamaged) {
    int status = checkUserFileDefaultKey(key);
    if (status == kKeyAbsent) {
        out = ifAbsent;
        return status;
    }
    // A file without an entry and an entry without a file both count as damaged, so a caller can
    // tell them from a key never saved.
    if (status != kKeyPresent) {
        out = ifDamaged;
        return status;
    }
    std::vector<uint8_t> data;
    if (!readStoreFile(key, data)) {
        out = ifDamaged;
        return kKeyUnregistered;
    }
    // A stored value always comes back as a string, whatever type was saved.
    out = e2d::Value(deepDecodeString(std::string(data.begin(), data.end())));
    return kKeyPresent;
}

int DataCoder::getUserFileDefaultAsInt(const std::string& key, int fallback) {
    e2d::Value out;
    e2d::Value def(fallback);
    getUserFileDefault(key, out, def, def);
    // A string here is the stored text and has to be parsed; otherwise out is the integer
    // fallback.
    return out.getType() == e2d::Value::Type::STRING ? fastConvertStringToInt(out.asString().c_str())
                                                     : out.asInt();
}

std::string DataCoder::getUserFileDefaultAsString(const std::string& key, const std::string& fallback) {
    e2d::Value out;
    e2d::Value def(fallback);
    getUserFileDefault(key, out, def, def);
    return out.asString();
}

void DataCoder::saveValue(const std::string& key, const std::string& text) {
    setUserFileDefault(key, e2d::Value(text));
}

int DataCoder::loadValue(const std::string& key, std::string& text) {
    e2d::Value out;
    e2d::Value empty(std::string{});
    // A saved empty text and a missing key both give empty text; only the status tells them apart.
    int status = getUserFileDefault(key, out, empty, empty);
    text = out.asString();
    return status;
}

bool DataCoder::writeNumberRecord(const std::string& key, char kind, uint32_t bits) {
    std::vector<uint8_t> record{static_cast<uint8_t>(kind)};
    putLittleEndian(record, bits);
    // The check byte is computed before the scrambling, and readNumberRecord() decodes before
    // comparing. For 5 the record is 'I', 05 00 00 00 and the check byte.
    record.push_back(recordCheck(record.data()));
    encodeBinaryInPlace(record.data(), record.size());
    // A failed write is tried once more after a short pause; the second result is final.
    if (writeStoreFile(key, record)) return true;
    ::usleep(1);
    return writeStoreFile(key, record);
}

bool DataCoder::readNumberRecord(const std::string& key, char& kind, uint32_t& bits) const {
    std::vector<uint8_t> record;
    // The size is tested first because the lines below read fixed positions. kind and bits are set
    // only when the whole record is valid.
    if (!readStoreFile(key, record) || record.size() != kNumberRecordSize) return false;
    decodeBinaryInPlace(record.data(), record.size());
    if (record[5] != recordCheck(record.data()) || (record[0] != 'I' && record[0] != 'F')) return false;
    kind = static_cast<char>(record[0]);
    bits = getLittleEndian(record.data() + 1);
    return true;
}

void DataCoder::saveValue(const std::string& key, int value) {
    // A negative number keeps its bit pattern: -1 is stored as 0xFFFFFFFF and turned back by the
    // cast in loadValue().
    writeNumberRecord(key, 'I', static_cast<uint32_t>(value));
}

void DataCoder::saveValue(const std::string& key, bool value) {
    writeNumberRecord(key, 'I', value ? 1u : 0u);
}

void DataCoder::saveValue(const std::string& key, float value) {
    uint32_t bits;
    // Copies the bits instead of converting, so the float returns exactly as it was saved.
    std::memcpy(&bits, &value, sizeof bits);
    writeNumberRecord(key, 'F', bits);
}

int DataCoder::loadValue(const std::string& key, int* out) {
    // Set before anything can fail, so the caller gets 0 and not an old value. A null out asks for
    // the status only.
    if (out) *out = 0;
    int status = checkUserFileDefaultKey(key);
    if (status != kKeyPresent) return status;
    char kind;
    uint32_t bits;
    // A damaged record is reported like a missing file.
    if (!readNumberRecord(key, kind, bits)) return kKeyFileMissing;
    if (out) {
        if (kind == 'I') {
            *out = static_cast<int32_t>(bits);
        } else {
            // A number saved as float loses its fraction, 2.9 becoming 2. The range test comes
            // first because converting a float that does not fit is undefined; NaN fails both
            // comparisons and gives 0.
            float f;
            std::memcpy(&f, &bits, sizeof f);
            *out = (f > -2147483648.0f && f < 2147483648.0f) ? static_cast<int>(f) : 0;
        }
    }
    return kKeyPresent;
}

int DataCoder::loadValue(const std::string& key, bool* out) {
    int number = 0;
    int status = loadValue(key, &number);
    // Only exactly 1 is true, so a saved 2 reads as false, as does any failure.
    if (out) *out = number == 1;
    return status;
}

int DataCoder::loadValue(const std::string& key, float* out) {
    if (out) *out = 0.0f;
    int status = checkUserFileDefaultKey(key);
    if (status != kKeyPresent) return status;
    char kind;
    uint32_t bits;
    if (!readNumberRecord(key, kind, bits)) return kKeyFileMissing;
    if (out) {
        // An integer record is converted to the nearest float: above 16777216 not every integer
        // has one, so 16777217 reads as 16777216.
        if (kind == 'F') {
            std::memcpy(out, &bits, sizeof *out);
        } else {
            *out = static_cast<float>(static_cast<int32_t>(bits));
        }
    }
    return kKeyPresent;
}

void DataCoder::saveSet(const std::string& key, const std::set<int>& values) {
    std::vector<uint8_t> bytes;
    // Four bytes for each member and four for the trailer: three members take 16. An empty set
    // still writes its trailer and so differs from a key never saved.
    bytes.reserve(values.size() * 4 + 4);
    for (int v : values)
        putLittleEndian(bytes, static_cast<uint32_t>(v));
    putLittleEndian(bytes, static_cast<uint32_t>(values.size()) ^ kSetTrailerMix);
    encodeBinaryInPlace(bytes.data(), bytes.size());
    writeStoreFile(key, bytes);
}

int DataCoder::loadSet(const std::string& key, std::set<int>& values) {
    values.clear();
    int status = checkUserFileDefaultKey(key);
    if (status != kKeyPresent) return status;
    std::vector<uint8_t> bytes;
    // The trailer alone needs four bytes, so this test also keeps the count below from going under
    // zero. Damaged content leaves the set empty while the status stays kKeyPresent.
    if (!readStoreFile(key, bytes) || bytes.size() < 4 || bytes.size() % 4 != 0) return status;
    decodeBinaryInPlace(bytes.data(), bytes.size());
    size_t count = bytes.size() / 4 - 1;
    // The count derived from the size, 16 / 4 - 1 = 3, must equal the one in the trailer, which
    // exposes a file that was cut off.
    if ((getLittleEndian(bytes.data() + count * 4) ^ kSetTrailerMix) != count) return status;
    for (size_t i = 0; i < count; ++i)
        values.insert(static_cast<int32_t>(getLittleEndian(bytes.data() + i * 4)));
    return status;
}

void DataCoder::removeKey(const std::string& key) {
    if (!isValidKey(key)) {
        refuseKey(key);
        return;
    }
    ::unlink(keyPath(key).c_str());
    std::string registry;
    if (!readRegistry(registry)) return;
    std::string entry = "/" + key + "/";
    size_t d = registry.find(entry);
    if (d == std::string::npos) return;
    // Keeps the slash before the key, since the neighbours share it. Removing "b" from "/a/b/c/"
    // finds d = 2 and joins "/a/" with "c/" to "/a/c/".
    writeRegistry(registry.substr(0, d + 1) + registry.substr(d + entry.size()));
}

void DataCoder::getAllKeys(std::vector<std::string>& keys) {
    keys.clear();
    std::string registry;
    if (!readRegistry(registry)) return;
    // The empty pieces before the first slash and after the last are dropped, so "/a/b/" gives "a"
    // and "b". Files without an entry are not listed.
    cutStringByFlag(registry, keys, '/');
}

void DataCoder::removeAllKeys() {
    std::vector<std::string> keys;
    getAllKeys(keys);
    for (const auto& key : keys) {
        // The names come from a file and not from a caller, so they are checked again before
        // becoming paths. The registry goes last, as it is the only list of what to delete.
        if (isValidKey(key)) ::unlink(keyPath(key).c_str());
    }
    ::unlink(registryPath().c_str());
}

// ---------------------------------------------------------------------------------------------------
// Conversions

void DataCoder::cutStringByFlag(const std::string& text, std::vector<std::string>& out, char separator) {
    out.clear();
    size_t start = 0;
    // start may equal the size after a closing separator; the round then finds an empty piece and
    // ends the loop. "a//b" gives "a" and "b".
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos) end = text.size();
        if (end > start) out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

// The result lies in a buffer shared with the other conversions and is overwritten by the next
// one, so copy it before converting again.
const char* DataCoder::fastConvertIntToString(int value) {
    std::snprintf(_buffer, sizeof _buffer, "%d", value);
    return _buffer;
}

const char* DataCoder::fastConvertFloatToString(float value, int decimals) {
    if (decimals < 0) decimals = 0;
    // The format is rebuilt only when the number of decimals changes. Two decimals make "%.2f",
    // and 3.14159 becomes "3.14".
    if (decimals != _floatPrecision) {
        _floatPrecision = decimals;
        std::snprintf(_floatFormat, sizeof _floatFormat, "%%.%df", decimals);
    }
    std::snprintf(_buffer, sizeof _buffer, _floatFormat, static_cast<double>(value));
    return _buffer;
}

const char* DataCoder::fastConvertColor4BToString(const e2d::Color4B& c) {
    // The order red, green, blue, alpha is the one fastConvertStringToColor4B() reads. 255, 128,
    // 0, 255 gives "ff8000ff".
    std::snprintf(_buffer, sizeof _buffer, "%02x%02x%02x%02x", c.r, c.g, c.b, c.a);
    return _buffer;
}

const char* DataCoder::fastConvertColor3BToString(const e2d::Color3B& c) {
    std::snprintf(_buffer, sizeof _buffer, "%02x%02x%02x", c.r, c.g, c.b);
    return _buffer;
}

int DataCoder::fastConvertStringToInt(const char* text) {
    // atoi's result without its undefined overflow.
    return text ? static_cast<int>(std::strtol(text, nullptr, 10)) : 0;
}

float DataCoder::fastConvertStringToFloat(const char* text, int decimals) {
    if (!text) return 0.0f;
    // Zero or fewer decimals means no cutting; the whole number is read.
    if (decimals <= 0) return static_cast<float>(std::strtod(text, nullptr));
    // The text is cut in a copy, since the caller's is const. This overwrites the shared buffer,
    // and with it any earlier conversion result.
    std::snprintf(_buffer, sizeof _buffer, "%s", text);
    if (char* point = std::strchr(_buffer, '.')) {
        char* p = point + 1;
        // Extra digits are cut off, not rounded: "1.239" with two decimals gives 1.23.
        for (int i = 0; i < decimals && *p >= '0' && *p <= '9'; ++i)
            ++p;
        *p = '\0';
    }
    return static_cast<float>(std::strtod(_buffer, nullptr));
}

e2d::Color4B DataCoder::fastConvertStringToColor4B(const char* text) {
    e2d::Color4B c(0, 0, 0, 0);
    // Each channel needs its two digits and is otherwise left at 0, so "ff8000" gives alpha 0.
    // Null gives all zeros.
    size_t n = text ? std::strlen(text) : 0;
    if (n >= 2) c.r = hexPair(text);
    if (n >= 4) c.g = hexPair(text + 2);
    if (n >= 6) c.b = hexPair(text + 4);
    if (n >= 8) c.a = hexPair(text + 6);
    return c;
}

e2d::Color3B DataCoder::fastConvertStringToColor3B(const char* text) {
    e2d::Color3B c(0, 0, 0);
    size_t n = text ? std::strlen(text) : 0;
    if (n >= 2) c.r = hexPair(text);
    if (n >= 4) c.g = hexPair(text + 2);
    if (n >= 6) c.b = hexPair(text + 4);
    return c;
}

std::string DataCoder::formatString(const char* format, ...) {
    std::string out;
    if (!format) return out;
    va_list args;
    va_start(args, format);
    for (const char* p = format; *p; ++p) {
        // A percent sign at the very end has no kind and is copied, which also keeps the step
        // below from passing the end of the text.
        if (*p != '%' || p[1] == '\0') {
            out += *p;
            continue;
        }
        char kind = *++p;
        if (kind == 'd') {
            out += std::to_string(va_arg(args, int));
        } else if (kind == 's') {
            // The argument must be a C string, not a std::string; null adds nothing.
            const char* s = va_arg(args, const char*);
            if (s) out += s;
        } else {
            // Other kinds are copied with their percent sign and take no argument, so "%%" stays
            // two characters and widths such as "%5d" are not understood.
            out += '%';
            out += kind;
        }
    }
    va_end(args);
    return out;
}

const std::string& DataCoder::getStringByTextID(const std::string& id) {
    // Passes the language manager's reference on without copying the text.
    return LanguageManager::getInstance()->getStringByTextID(id);
}

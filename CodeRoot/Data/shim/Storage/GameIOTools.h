/*
 * Finds, reads and writes the game's data files. A relative path is tried under the writable data
 * folder first and then as given, and JSON text comes from a scrambled file before a plain one.
 * The scrambling is a byte chain in which each stored byte depends on the one before it. Saves use
 * neither step: their JSON text goes straight to the writable folder and is read back from there.
 */
#pragma once
// Stand-in for the file helpers until the storage folder lands: only the calls the tables and the
// economy make, with the same names and meaning (writable override, scrambled ".xson" before ".json",
// save files under "UserData/"). Its byte table is not the shipped one.

#include <rapidjson/document.h>
#include <rapidjson/writer.h>

#include <cstdint>
#include <string>

#include "engine/base/FileUtils.h"
#include "engine/base/Random.h"

class GameIOTools {
  public:
    static GameIOTools* getInstance() {
        static GameIOTools instance;
        return &instance;
    }

    std::string getDataRootPath() const { return e2d::FileUtils::getInstance()->getWritablePath() + "Data/"; }

    std::string getCorrectFilePath(const std::string& relativePath) const {
        auto* fu = e2d::FileUtils::getInstance();
        std::string own = getDataRootPath() + relativePath;
        if (fu->isFileExist(own)) return own;
        if (fu->isFileExist(relativePath)) return relativePath;
        return {};
    }

    // The two functions undo each other modulo 256, because 167 * 23 = 3841 = 15 * 256 + 1. Their
    // constants must change together.
    static uint8_t getCodedByte(uint8_t b) { return static_cast<uint8_t>(b * 167u + 13u); }
    static uint8_t getUncodedByte(uint8_t c) { return static_cast<uint8_t>((c - 13u) * 23u); }

    void readSecretFromDataBuffer(std::string& out, const uint8_t* bytes, size_t length) const {
        out.clear();
        if (length == 0) return;
        // The first byte only starts the chain, so n bytes give n - 1 characters and a single byte
        // gives an empty text.
        uint8_t previous = bytes[0];
        for (size_t i = 1; i < length; ++i) {
            out.push_back(static_cast<char>(static_cast<uint8_t>(getUncodedByte(bytes[i]) - previous)));
            previous = bytes[i];
        }
    }

    bool writeSecretToFullPath(const std::string& text, const std::string& fullPath) const {
        e2d::Bytes data;
        data.push_back(static_cast<uint8_t>(e2d::Random::below(256)));
        // With a first byte of 10, 'A' (65) becomes 75 * 167 + 13 = 12538, stored as 250; reading
        // gives (250 - 13) * 23 = 75 modulo 256, minus 10 is 65.
        for (char c : text)
            data.push_back(getCodedByte(static_cast<uint8_t>(static_cast<uint8_t>(c) + data.back())));
        return e2d::FileUtils::getInstance()->writeDataToFile(data, fullPath);
    }

    void readJsonBuffer(std::string& out, const std::string& path) const {
        out.clear();
        auto* fu = e2d::FileUtils::getInstance();
        std::string scrambled = getCorrectFilePath(path + ".xson");
        // A scrambled file in either place wins, even over a plain one in the writable folder.
        if (!scrambled.empty()) {
            e2d::Bytes data = fu->getDataFromFile(scrambled);
            readSecretFromDataBuffer(out, data.data(), data.size());
            return;
        }
        std::string plain = getCorrectFilePath(path + ".json");
        if (!plain.empty()) out = fu->getStringFromFile(plain);
    }

    std::string savePath(const std::string& saveName) const {
        return getDataRootPath() + "UserData/" + saveName + ".sav";
    }

    void writeSavingData(const std::string& saveName, rapidjson::Document& document) const {
        auto* fu = e2d::FileUtils::getInstance();
        fu->createDirectory(getDataRootPath() + "UserData", 0700);
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        document.Accept(writer);
        fu->writeStringToFile(std::string(buffer.GetString(), buffer.GetSize()), savePath(saveName), true);
    }

    bool readSavingData(const std::string& saveName, rapidjson::Document& document) const {
        std::string text = e2d::FileUtils::getInstance()->getStringFromFile(savePath(saveName));
        document.Parse(text.data(), text.size());
        // An empty text is a parse error, and "{}" is refused too, so true means at least one
        // member was read.
        return !document.HasParseError() && document.IsObject() && document.MemberCount() > 0;
    }
};

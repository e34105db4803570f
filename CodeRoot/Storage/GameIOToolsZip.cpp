// Archive extraction of GameIOTools.
#include <minizip/unzip.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "Storage/GameIOTools.h"
#include "Storage/ZipCrypto.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace {
// Longest entry name accepted, in bytes. The buffer in listEntries has one byte more, for the
// terminator.
constexpr size_t kNameLimit = 4096;

// An entry may only name a place below the target folder.
bool isSafeEntryName(const std::string& name) {
    // Refusing the empty name also matters to unzipFile, which calls back() on each name. Both
    // slash styles count as separators here and below.
    if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
    size_t start = 0;
    // The <= makes the last component count even though no separator follows it. For "a/.." the
    // parts are "a" at 0 to 1 and ".." at 2 to 4, so the name is refused, while "a..b" passes
    // because only a whole component of two dots matches.
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

struct Entry {
    std::string name;
};

// Names of every entry, or false when the archive cannot be listed or holds an unsafe name.
bool listEntries(unzFile zip, std::vector<Entry>& entries) {
    entries.clear();
    int status = unzGoToFirstFile(zip);
    std::vector<char> buffer(kNameLimit + 1);
    while (status == UNZ_OK) {
        unz_file_info64 info{};
        // size_filename is the length the archive states, which can exceed the buffer, so it is
        // checked before the name is built from that many bytes.
        if (unzGetCurrentFileInfo64(zip, &info, buffer.data(), static_cast<uLong>(buffer.size()), nullptr, 0,
                                    nullptr, 0) != UNZ_OK ||
            info.size_filename > kNameLimit) {
            return false;
        }
        std::string name(buffer.data(), info.size_filename);
        // The file calls take C strings and would stop at an embedded NUL, opening a shorter path
        // than the one checked here.
        if (name.find('\0') != std::string::npos || !isSafeEntryName(name)) {
            e2d::logError("unzip: refused entry \"%s\"", name.c_str());
            return false;
        }
        entries.push_back({name});
        status = unzGoToNextFile(zip);
    }
    // The loop stops on any status but UNZ_OK, and only the end-of-list status means that the list
    // is complete.
    return status == UNZ_END_OF_LIST_OF_FILE;
}

// Reads the current entry in chunks of 1024 bytes; write receives each chunk.
template <class Write>
bool readPlainEntry(unzFile zip, Write&& write) {
    if (unzOpenCurrentFile(zip) != UNZ_OK) return false;
    char chunk[1024];
    bool ok = true;
    while (ok) {
        int n = unzReadCurrentFile(zip, chunk, sizeof chunk);
        if (n < 0) ok = false;
        if (n <= 0) break;
        ok = write(chunk, static_cast<size_t>(n));
    }
    // Closing checks the entry's CRC.
    return (unzCloseCurrentFile(zip) == UNZ_OK) && ok;
}

// An encrypted entry: its raw bytes are decrypted, then inflated (or taken as stored), and the
// result must match the entry's CRC.
template <class Write>
bool readEncryptedEntry(unzFile zip, const unz_file_info64& info, const std::string& password,
                        Write&& write) {
    // Method 0 is stored data. This test comes before the open, so returning here leaves nothing
    // to close.
    if (password.empty() || (info.compression_method != 0 && info.compression_method != Z_DEFLATED))
        return false;
    int method = 0, level = 0;
    // The last argument, 1, asks for raw mode: minizip hands over the bytes as they lie in the
    // archive, leaving decryption, inflating and the CRC check to this function.
    if (unzOpenCurrentFile2(zip, &method, &level, 1) != UNZ_OK) return false;
    ZipCrypto crypto(password);
    uint8_t header[12];
    bool ok = unzReadCurrentFile(zip, header, sizeof header) == int(sizeof header);
    // With bit 3 the CRC is not known in advance and the check byte is the high byte of the time.
    uint8_t check = (info.flag & 8) ? uint8_t(info.dosDate >> 8) : uint8_t(info.crc >> 24);
    // Decrypting the header also moves the keys to the state in which the data was encrypted, so
    // it has to come before the first chunk.
    ok = ok && crypto.acceptHeader(header, check);

    z_stream stream{};
    bool inflating = info.compression_method == Z_DEFLATED;
    // Negative window bits select a bare deflate stream, as zip entries hold it, without zlib
    // header or trailer.
    if (ok && inflating) ok = inflateInit2(&stream, -MAX_WBITS) == Z_OK;
    uLong crc = crc32(0, nullptr, 0);
    // Stored data has no end marker, so it counts as ended from the start and the CRC alone
    // decides.
    bool ended = !inflating;
    uint8_t chunk[1024];
    uint8_t plain[1024];
    while (ok) {
        int n = unzReadCurrentFile(zip, chunk, sizeof chunk);
        if (n < 0) ok = false;
        if (n <= 0) break;
        crypto.decrypt(chunk, static_cast<size_t>(n));
        if (!inflating) {
            crc = crc32(crc, chunk, static_cast<uInt>(n));
            ok = write(reinterpret_cast<char*>(chunk), static_cast<size_t>(n));
            continue;
        }
        stream.next_in = chunk;
        stream.avail_in = static_cast<uInt>(n);
        // One chunk can inflate to more than plain holds, so the inflater runs until the input is
        // used up. Bytes after the end of the deflate stream are ignored.
        while (ok && stream.avail_in > 0 && !ended) {
            stream.next_out = plain;
            stream.avail_out = sizeof plain;
            int r = inflate(&stream, Z_NO_FLUSH);
            if (r != Z_OK && r != Z_STREAM_END) ok = false;
            size_t produced = sizeof plain - stream.avail_out;
            crc = crc32(crc, plain, static_cast<uInt>(produced));
            if (ok && produced > 0) ok = write(reinterpret_cast<char*>(plain), produced);
            ended = r == Z_STREAM_END;
        }
    }
    // Output still held back by the inflater.
    while (ok && inflating && !ended) {
        stream.next_out = plain;
        stream.avail_out = sizeof plain;
        int r = inflate(&stream, Z_FINISH);
        size_t produced = sizeof plain - stream.avail_out;
        crc = crc32(crc, plain, static_cast<uInt>(produced));
        if (produced > 0) ok = write(reinterpret_cast<char*>(plain), produced);
        ended = r == Z_STREAM_END;
        // Z_BUF_ERROR with output means that plain was full and more may follow. Without output
        // the data stopped short, so the loop ends with ended still false.
        if (r != Z_STREAM_END && (r != Z_BUF_ERROR || produced == 0)) break;
    }
    // After a refused header the stream is still zeroed, and inflateEnd then only returns an
    // error.
    if (inflating) inflateEnd(&stream);
    unzCloseCurrentFile(zip);
    // A wrong password that happens to match the check byte normally fails here, by a broken
    // deflate stream or a different CRC.
    return ok && ended && crc == info.crc;
}

// Writes the archive's current entry to target, replacing a file already there. The caller must
// have positioned the archive and created the parent folder.
bool extractCurrent(unzFile zip, const std::string& target, const std::string& password) {
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
    FILE* out = std::fopen(target.c_str(), "wb");
    if (!out) return false;
    auto write = [out](const char* bytes, size_t n) { return std::fwrite(bytes, 1, n, out) == n; };
    // Bit 0 of the flags marks an encrypted entry; for other entries the password is not used.
    bool ok = (info.flag & 1) ? readEncryptedEntry(zip, info, password, write) : readPlainEntry(zip, write);
    // fclose writes out buffered bytes, so a full disk may show up only here, and it runs whether
    // or not the entry was good.
    return (std::fclose(out) == 0) && ok;
}
}  // namespace

// Checks every name in a first pass, so one unsafe name refuses the whole archive before a folder
// or file is created. The archive is deleted after a successful extraction and kept after a failed
// one; true means that the deletion worked too.
bool GameIOTools::unzipFile(const std::string& zipRelativePath, const std::string& targetRelativeDir,
                            const std::string& password) {
    std::string zipPath = _dataRoot + zipRelativePath;
    std::string targetDir = _dataRoot + targetRelativeDir;
    if (!targetDir.empty() && targetDir.back() != '/') targetDir += '/';
    unzFile zip = unzOpen64(zipPath.c_str());
    if (!zip) return false;

    std::vector<Entry> entries;
    bool ok = listEntries(zip, entries) && createFolder(targetDir);
    size_t index = 0;
    // This second pass walks the archive in the same order as listEntries, so index and current
    // entry must advance together. That is why continue is usable below: the step in the loop
    // header still runs.
    for (int status = ok ? unzGoToFirstFile(zip) : UNZ_END_OF_LIST_OF_FILE;
         ok && status == UNZ_OK && index < entries.size(); status = unzGoToNextFile(zip), ++index) {
        const std::string& name = entries[index].name;
        std::string target = targetDir + name;
        if (name.back() == '/' || name.back() == '\\') {
            ok = createFolder(target);
            continue;
        }
        // An archive need not list its folders, or may list them after their files, so the parent
        // is created for each file.
        std::string parent = e2d::pathDirectory(target);
        ok = (parent.empty() || createFolder(parent)) && extractCurrent(zip, target, password);
    }
    unzClose(zip);
    if (!ok) return false;
    return ::unlink(zipPath.c_str()) == 0;
}

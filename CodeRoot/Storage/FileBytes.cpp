/*
 * Reads and writes whole files through C stdio, reporting failure as false plus an optional reason
 * set by failWith. The byte and text readers share one template, readInto, which differs only in
 * the container it fills.
 */
#include "Storage/FileBytes.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace storage {

namespace {
bool failWith(std::string* why, const std::string& reason) {
    if (why) *why = reason;
    return false;
}

// 8388608 gives "8 MiB", while 1048577 gives "1048577 bytes": only whole mebibytes are shortened.
std::string sizeText(size_t bytes) {
    if (bytes >= (size_t(1) << 20) && bytes % (size_t(1) << 20) == 0)
        return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

// Appends the whole file to out through a chunk at a time.
template <class Buffer>
bool readInto(const std::string& path, Buffer& out, size_t limit, std::string* why) {
    out.clear();
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return failWith(why, "is a folder, not a file");
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return failWith(why, std::strerror(errno));
    char chunk[65536];
    size_t n = 0;
    bool tooLong = false;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        // out.size() never passes limit, so this subtraction cannot wrap, while out.size() + n
        // could near the largest size_t. With a limit of 100000, a first chunk of 65536 leaves
        // room for 34464.
        if (n > limit - out.size()) {
            tooLong = true;
            break;
        }
        out.insert(out.end(), chunk, chunk + n);
    }
    // fread returns 0 both at the end and on an error; the flag must be read before fclose.
    const bool readError = std::ferror(f) != 0;
    std::fclose(f);
    if (tooLong || readError) {
        out.clear();
        return failWith(why, tooLong ? "longer than " + sizeText(limit) : std::string("read error"));
    }
    return true;
}
}  // namespace

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool readFileBytes(const std::string& path, std::vector<uint8_t>& out, size_t limit, std::string* why) {
    return readInto(path, out, limit, why);
}

bool readFileText(const std::string& path, std::string& out, size_t limit, std::string* why) {
    return readInto(path, out, limit, why);
}

bool writeFileBytes(const std::string& path, const void* bytes, size_t size, std::string* why) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return failWith(why, std::strerror(errno));
    bool ok = size == 0 || std::fwrite(bytes, 1, size, f) == size;
    // fclose flushes buffered bytes and can itself fail. It stands first in the expression so the
    // file is closed even after a short write.
    ok = (std::fclose(f) == 0) && ok;
    return ok || failWith(why, "write error");
}

}  // namespace storage

#pragma once
// Downloads of a file or a buffer over the engine's HTTP client (GET), each a task of its own whose
// success or error reaches its callback on the main thread. A download is capped at
// kMaxDownloadBytes. Files go only below the writable path: a relative storage path is taken from
// there, and any path that would leave it is refused. The game has no downloads at present.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class DownloadManager {
  public:
    static constexpr size_t kMaxDownloadBytes = 64 * 1024 * 1024;

    using ErrorCallback = std::function<void(int code, const std::string& error)>;
    using FileCallback = std::function<void(const std::string& fullPath)>;
    using BufferCallback = std::function<void(const std::vector<uint8_t>& bytes)>;

    static DownloadManager* getInstance();

    // The file is written whole (atomically) once all of it arrived.
    void downloadFile(const std::string& url, const std::string& storagePath, FileCallback onSuccess,
                      ErrorCallback onError);
    void downloadBuffer(const std::string& url, BufferCallback onSuccess, ErrorCallback onError);

    // The full path for a storage path inside the writable path, or "" when it would leave it.
    static std::string resolveStoragePath(const std::string& storagePath);

  private:
    DownloadManager() = default;
};

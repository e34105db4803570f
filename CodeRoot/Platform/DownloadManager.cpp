/*
 * Fetches a URL with a GET and delivers the body either as bytes or as a file below the writable
 * path. Both kinds of download share one helper that sorts responses into success and error. For a
 * file, the storage path is checked before the request is sent, and the write happens only after a
 * complete body has arrived.
 */
#include "Platform/DownloadManager.h"

#include <sstream>

#include "engine/base/FileUtils.h"
#include "engine/net/HttpClient.h"

namespace {
// Sends a GET and hands a complete 2xx body to onBody, anything else to onError.
void get(const std::string& url, std::function<void(std::string&)> onBody,
         DownloadManager::ErrorCallback onError) {
    e2d::HttpRequest request;
    request.type = e2d::HttpRequest::Type::GET;
    request.url = url;
    request.maxResponseBytes = DownloadManager::kMaxDownloadBytes;
    request.callback = [onBody = std::move(onBody),
                        onError = std::move(onError)](const e2d::HttpResponse& r) {
        if (r.succeed && r.responseCode >= 200 && r.responseCode < 300) {
            // The response is const, so the body is copied to give onBody a string it may change.
            std::string body = r.body;
            onBody(body);
        } else if (onError) {
            // A 404 reports code 404 with "HTTP status 404"; a failed transfer reports the
            // client's own error text.
            onError(static_cast<int>(r.responseCode),
                    r.succeed ? "HTTP status " + std::to_string(r.responseCode) : r.errorText);
        }
    };
    e2d::HttpClient::getInstance()->send(std::move(request));
}
}  // namespace

DownloadManager* DownloadManager::getInstance() {
    static DownloadManager instance;
    return &instance;
}

std::string DownloadManager::resolveStoragePath(const std::string& storagePath) {
    std::string root = e2d::FileUtils::getInstance()->getWritablePath();
    if (root.empty() || storagePath.empty()) return {};
    // The closing slash makes the prefix test stop at a folder boundary: with root "/data/app/",
    // the path "/data/app2/x" does not match.
    if (root.back() != '/') root += '/';
    std::string relative = storagePath;
    if (e2d::FileUtils::isAbsolutePath(storagePath)) {
        if (storagePath.rfind(root, 0) != 0) return {};
        relative = storagePath.substr(root.size());
    }
    // Every part must be a plain name: no "..", ".", empty parts or control characters.
    std::vector<std::string> parts;
    std::stringstream in(relative);
    std::string part;
    while (std::getline(in, part, '/')) {
        if (part.empty() || part == "." || part == "..") return {};
        for (unsigned char c : part) {
            if (c < 0x20) return {};
        }
        parts.push_back(part);
    }
    // getline yields no empty part after a final slash, so "a/" is refused here. An absolute path
    // equal to the root leaves no parts, and testing that first keeps back() off an empty string.
    if (parts.empty() || relative.back() == '/') return {};
    return root + relative;
}

void DownloadManager::downloadFile(const std::string& url, const std::string& storagePath,
                                   FileCallback onSuccess, ErrorCallback onError) {
    std::string path = resolveStoragePath(storagePath);
    if (path.empty()) {
        // Code 0 marks a failure that has no HTTP status; this one is reported at once, before
        // downloadFile returns.
        if (onError) onError(0, "the storage path " + storagePath + " is outside the writable folder");
        return;
    }
    get(
        url,
        [path, onSuccess = std::move(onSuccess), onError](std::string& body) {
            auto* files = e2d::FileUtils::getInstance();
            if (!files->createDirectory(e2d::pathDirectory(path)) ||
                !files->writeStringToFile(body, path, true)) {
                if (onError) onError(0, "cannot write " + path);
                return;
            }
            if (onSuccess) onSuccess(path);
        },
        onError);
}

void DownloadManager::downloadBuffer(const std::string& url, BufferCallback onSuccess,
                                     ErrorCallback onError) {
    get(
        url,
        [onSuccess = std::move(onSuccess)](std::string& body) {
            if (onSuccess) onSuccess(std::vector<uint8_t>(body.begin(), body.end()));
        },
        std::move(onError));
}

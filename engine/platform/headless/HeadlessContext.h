#pragma once
// A GLES2 context with no window and no display: EGL on Mesa's surfaceless platform, or on the first EGL
// device when that platform is missing.
//
// There is no default frame buffer; whoever draws binds a frame buffer object (HeadlessView makes one the
// size of its frame). Works under Mesa's software renderer with DISPLAY unset.

#include <string>

namespace e2d {

class HeadlessContext {
  public:
    HeadlessContext() = default;
    ~HeadlessContext();
    HeadlessContext(const HeadlessContext&) = delete;
    HeadlessContext& operator=(const HeadlessContext&) = delete;

    // False with a reason in getError() when no EGL display or GLES2 context can be had.
    bool create();
    bool makeCurrent();
    void destroy();
    bool isValid() const { return _context != nullptr; }
    const std::string& getError() const { return _error; }
    // "surfaceless" or "device", for the log.
    const char* getPlatformName() const { return _platform; }

  private:
    void* _display = nullptr;
    void* _context = nullptr;
    const char* _platform = "";
    std::string _error;
};

}  // namespace e2d

/*
 * Builds and tears down an OpenGL ES 2 context that is made current with no surface. create()
 * finds a display it can initialize, then creates a context on it and makes that current; a
 * failure on the way leaves a reason in _error and terminates a display already initialized. The
 * fields are filled only once a context exists, and a second create() on a valid context returns
 * at once.
 */
#include "engine/platform/headless/HeadlessContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>

#include "engine/base/Log.h"

namespace e2d {

namespace {
// The list is separated by spaces, so a hit counts only when it is bounded on both sides; a longer
// name that merely contains this one is passed over. A null list counts as not found.
bool hasClientExtension(const char* name) {
    const char* all = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!all) return false;
    size_t n = std::strlen(name);
    for (const char* p = std::strstr(all, name); p; p = std::strstr(p + 1, name))
        if ((p == all || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}
}  // namespace

HeadlessContext::~HeadlessContext() {
    destroy();
}

bool HeadlessContext::create() {
    if (_context) return true;
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        _error = "EGL has no eglGetPlatformDisplayEXT";
        return false;
    }
    EGLDisplay display = EGL_NO_DISPLAY;
    if (hasClientExtension("EGL_MESA_platform_surfaceless")) {
        display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        _platform = "surfaceless";
    }
    EGLint major = 0, minor = 0;
    // Resetting the display on failure is what lets the device branch below run.
    if (display != EGL_NO_DISPLAY && !eglInitialize(display, &major, &minor)) display = EGL_NO_DISPLAY;
    if (display == EGL_NO_DISPLAY && hasClientExtension("EGL_EXT_platform_device")) {
        auto queryDevices =
            reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
        EGLDeviceEXT devices[8];
        EGLint count = 0;
        if (queryDevices && queryDevices(8, devices, &count) && count > 0) {
            for (EGLint i = 0; i < count && display == EGL_NO_DISPLAY; ++i) {
                display = getPlatformDisplay(EGL_PLATFORM_DEVICE_EXT, devices[i], nullptr);
                if (display != EGL_NO_DISPLAY && !eglInitialize(display, &major, &minor))
                    display = EGL_NO_DISPLAY;
            }
            _platform = "device";
        }
    }
    if (display == EGL_NO_DISPLAY) {
        _error = "no EGL surfaceless or device display (is Mesa's EGL installed?)";
        return false;
    }
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        eglTerminate(display);
        _error = "EGL cannot bind the OpenGL ES API";
        return false;
    }
    // A surface type mask of 0 lets configs without any surface support match; the EGL default
    // asks for window support.
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    eglChooseConfig(display, configAttribs, &config, 1, &configs);
    const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context =
        eglCreateContext(display, configs > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT) {
        // The error code is read before eglTerminate, because a later EGL call replaces it.
        _error = stringFormat("EGL cannot create a GLES2 context (0x%x)", eglGetError());
        eglTerminate(display);
        return false;
    }
    // makeCurrent() and destroy() work on the fields, so these are set before either is called.
    _display = display;
    _context = context;
    if (!makeCurrent()) {
        _error = stringFormat("EGL cannot make the context current without a surface (0x%x)", eglGetError());
        destroy();
        return false;
    }
    return true;
}

bool HeadlessContext::makeCurrent() {
    if (!_context) return false;
    return eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, _context) == EGL_TRUE;
}

void HeadlessContext::destroy() {
    if (_display) {
        // Unbinding comes first, since EGL puts off destroying a context that is still current.
        eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (_context) eglDestroyContext(_display, _context);
        eglTerminate(_display);
    }
    _display = nullptr;
    _context = nullptr;
}

}  // namespace e2d

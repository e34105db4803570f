/*
 * Runs the game in an SDL window and turns SDL's events into the base view's touch and key calls
 * and the Director's background and foreground calls. init() has to succeed first: it starts the
 * video subsystem, opens the window and makes the context in that order, and the destructor undoes
 * them in reverse. pollEvents() drains the event queue and keeps _mouseDown and _minimised between
 * calls so that begin and end notifications pair up. Mouse positions are scaled from window units
 * to drawable pixels, the unit of the frame size.
 */
#include "engine/platform/sdl/SdlView.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/base/Log.h"
#include "engine/platform/KeyCodes.h"
#include "engine/render/GL.h"
#include "engine/render/GLStateCache.h"
#include "engine/scene/Director.h"

namespace e2d {

SdlView* SdlView::create(const std::string& title, int width, int height) {
    return createAutoreleased<SdlView>(title, width, height);
}

bool SdlView::init(const std::string& title, int width, int height) {
    // GLES through EGL, so that the libGLESv2 we link talks to the same context as SDL.
    const bool driverForced = std::getenv("SDL_VIDEODRIVER") != nullptr;
    // An SDL_VIDEODRIVER set in the environment skips this test and the later one for invisible
    // drivers, so such a driver can still be chosen on purpose.
    if (!driverForced && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        setCreateError("no display: DISPLAY and WAYLAND_DISPLAY are unset");
        return false;
    }
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        setCreateError(std::string("no display (") + SDL_GetError() + ")");
        return false;
    }
    // SDL falls back to drivers that show nothing; a window nobody can see is no window.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driverForced && driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy")) {
        setCreateError(std::string("no display (only SDL's ") + driver + " driver works)");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    // SDL uses these attributes when it creates the window and the context, so they are set before
    // both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    // Fit the window into the usable screen area, keeping its shape.
    SDL_Rect usable{0, 0, width, height};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && (width > usable.w || height > usable.h)) {
        // The smaller ratio wins, so both sides fit, and a twentieth of the usable height stays
        // free. For a 1000x1900 request on a usable 1920x1000, k = min(1.92, 950 / 1900) = 0.5 and
        // the window becomes 500x950. The lower bound of 1 keeps a very thin window from rounding
        // down to nothing.
        double k = std::min(double(usable.w) / width, double(usable.h) * 0.95 / height);
        width = std::max(1, int(width * k));
        height = std::max(1, int(height * k));
    }
    _window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!_window) {
        setCreateError(std::string("cannot open a window (") + SDL_GetError() + ")");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    _context = SDL_GL_CreateContext(_window);
    if (!_context) {
        setCreateError(std::string("no GLES2 context (") + SDL_GetError() + ")");
        // Undoes the steps so far in reverse; clearing _window keeps the destructor from
        // destroying it and quitting the subsystem a second time.
        SDL_DestroyWindow(_window);
        _window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_GL_MakeCurrent(_window, _context);
    SDL_GL_SetSwapInterval(1);
    glstate::invalidate();
    // Asks SDL for the drawable size, since on a high-density screen it can be larger than width
    // and height.
    updateFrameSize();
    return true;
}

SdlView::~SdlView() {
    // The context goes before the window it was made for. A remaining _window also means that
    // init() still holds the video subsystem, as its failure paths have already given it up.
    if (_context) SDL_GL_DeleteContext(_context);
    if (_window) {
        SDL_DestroyWindow(_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

void SdlView::updateFrameSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    // An empty drawable is skipped, so the last usable frame size stays in force.
    if (w > 0 && h > 0) View::setFrameSize(float(w), float(h));
}

void SdlView::swapBuffers() {
    runPreSwapHook();
    SDL_GL_SwapWindow(_window);
}

void SdlView::makeCurrent() {
    if (_window && _context) SDL_GL_MakeCurrent(_window, _context);
}

void SdlView::setTitle(const std::string& title) {
    if (_window) SDL_SetWindowTitle(_window, title.c_str());
}

void SdlView::pollEvents() {
    // Window coordinates and drawable pixels differ on high-density screens.
    int ww = 1, wh = 1;
    SDL_GetWindowSize(_window, &ww, &wh);
    // With a window 800 units wide and a drawable of 1600 pixels sx is 2, so a click at x = 100
    // becomes a touch at 200. The lower bound of 1 avoids dividing by zero.
    const float sx = getFrameSize().width / float(std::max(ww, 1));
    const float sy = getFrameSize().height / float(std::max(wh, 1));
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                _closed = true;
                break;
            case SDL_MOUSEBUTTONDOWN:
                // The flag lets one touch begin per press, and motion without the left button held
                // is dropped below.
                if (e.button.button == SDL_BUTTON_LEFT && !_mouseDown) {
                    _mouseDown = true;
                    handleTouchBegin(0, float(e.button.x) * sx, float(e.button.y) * sy);
                }
                break;
            case SDL_MOUSEMOTION:
                if (_mouseDown) handleTouchMove(0, float(e.motion.x) * sx, float(e.motion.y) * sy);
                break;
            case SDL_MOUSEBUTTONUP:
                // A release that comes after minimising has cancelled the touch finds _mouseDown
                // false and sends no second ending.
                if (e.button.button == SDL_BUTTON_LEFT && _mouseDown) {
                    _mouseDown = false;
                    handleTouchEnd(0, float(e.button.x) * sx, float(e.button.y) * sy);
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // Auto-repeat is dropped, so a held key gives one press and one release.
                if (e.key.repeat) break;
                int code = keyCodeFromSdl(e.key.keysym.sym);
                if (code != keycode::UNKNOWN) handleKey(code, e.type == SDL_KEYDOWN);
                break;
            }
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        updateFrameSize();
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        // _minimised makes repeated events harmless: the game is told once that it
                        // goes to the background, after an open touch has been cancelled.
                        if (!_minimised) {
                            _minimised = true;
                            if (_mouseDown) {
                                // A touch cannot go on while the game is away.
                                _mouseDown = false;
                                handleTouchCancel(0, 0, 0);
                            }
                            Director::getInstance()->applicationDidEnterBackground();
                        }
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                        // Restoring may bring both events; the first clears the flag and the
                        // second does nothing. Showing a window that was not minimised, as at
                        // startup, is ignored for the same reason.
                        if (_minimised) {
                            _minimised = false;
                            Director::getInstance()->applicationWillEnterForeground();
                        }
                        break;
                    default:
                        break;
                }
                break;
            default:
                break;
        }
    }
}

int keyCodeFromSdl(int key) {
    // The three ranges rely on both sides numbering these keys in unbroken runs: SDLK_c is SDLK_a
    // + 2 and so gives keycode::A + 2. Reordering the engine's letters, digits or function keys
    // would break this arithmetic.
    if (key >= SDLK_a && key <= SDLK_z) return keycode::A + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return keycode::NUM_0 + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12) return keycode::F1 + (key - SDLK_F1);
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return keycode::BACK;
        case SDLK_UP:
            return keycode::UP;
        case SDLK_DOWN:
            return keycode::DOWN;
        case SDLK_LEFT:
            return keycode::LEFT;
        case SDLK_RIGHT:
            return keycode::RIGHT;
        case SDLK_TAB:
            return keycode::TAB;
        case SDLK_SPACE:
            return keycode::SPACE;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return keycode::ENTER;
        case SDLK_BACKSPACE:
            return keycode::BACKSPACE;
        case SDLK_MENU:
            return keycode::MENU;
        case SDLK_PAGEUP:
            return keycode::PAGE_UP;
        case SDLK_PAGEDOWN:
            return keycode::PAGE_DOWN;
        case SDLK_HOME:
            return keycode::HOME;
        case SDLK_END:
            return keycode::END;
        default:
            return keycode::UNKNOWN;
    }
}

}  // namespace e2d

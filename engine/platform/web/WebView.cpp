/*
 * Ties one page canvas to the engine: init makes the WebGL context and registers the browser
 * handlers, and the destructor takes both down again. Input handlers only append to _events, with
 * positions already scaled to frame pixels; pollEvents first brings the drawing size up to date,
 * then passes the events on in order. Mouse and fingers share _touchSlots, whose index is the
 * touch id the engine sees. Going hidden does not wait for the next frame: visibilityChanged
 * cancels the touches, delivers the queue and tells the Director before the handler returns.
 */
#include "engine/platform/web/WebView.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/platform/KeyCodes.h"
#include "engine/platform/web/DomKeys.h"
#include "engine/render/GL.h"
#include "engine/render/GLStateCache.h"
#include "engine/scene/Director.h"

// js/view.js
extern "C" {
// Fills out[0..3] with the canvas's left, top, width and height in CSS pixels.
void e2d_view_canvas_rect(const char* selector, double* out);
void e2d_view_set_title(const char* title);
int e2d_view_page_hidden();
}

namespace e2d {

namespace {
// Two reserved values in _touchSlots, which otherwise holds the browser's touch identifiers.
constexpr long kFree = -2;
constexpr long kMouse = -1;
constexpr int kMaxTouches = 10;
// A drawing buffer larger than this (a big screen at a high pixel ratio) is scaled down: the
// picture gains little and the fill rate suffers.
constexpr double kMaxFramePixels = 1440.0 * 2560.0;

}  // namespace

// The HTML5 callbacks: each turns a browser event into queued view events.
struct WebView::Callbacks {
    static EM_BOOL mouse(int type, const EmscriptenMouseEvent* e, void* user) {
        auto* view = static_cast<WebView*>(user);
        // Presses and releases count for the main button only. A move is let through whatever its
        // button field says, since no button changes in a move.
        if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
        double rect[4];
        // Mouse positions are relative to the browser's viewport, so the canvas corner is
        // subtracted before scaling: clientX 150 with the canvas at 50 and a scale of 2 gives 200.
        // The corner is read anew for each event because the canvas can move on the page.
        e2d_view_canvas_rect(view->_canvas.c_str(), rect);
        const float x = float((e->clientX - rect[0]) * view->_cssToFrameX);
        const float y = float((e->clientY - rect[1]) * view->_cssToFrameY);
        // Only a first press may claim a slot; moves and releases just look it up, so hovering
        // takes none away from fingers.
        const int slot = view->touchSlot(kMouse, type == EMSCRIPTEN_EVENT_MOUSEDOWN && !view->_mouseDown);
        switch (type) {
            case EMSCRIPTEN_EVENT_MOUSEDOWN:
                if (view->_mouseDown || slot < 0) return EM_TRUE;
                view->_mouseDown = true;
                view->_events.push_back({Kind::BEGIN, slot, x, y});
                return EM_TRUE;
            case EMSCRIPTEN_EVENT_MOUSEMOVE:
                if (view->_mouseDown && slot >= 0) view->_events.push_back({Kind::MOVE, slot, x, y});
                return EM_FALSE;
            case EMSCRIPTEN_EVENT_MOUSEUP:
                if (!view->_mouseDown || slot < 0) return EM_FALSE;
                view->_mouseDown = false;
                view->_events.push_back({Kind::END, slot, x, y});
                // Freed once END is queued. A later press may reuse the number, as its BEGIN comes
                // after that END in the queue.
                view->_touchSlots[size_t(slot)] = kFree;
                return EM_FALSE;
            default:
                return EM_FALSE;
        }
    }

    static EM_BOOL touch(int type, const EmscriptenTouchEvent* e, void* user) {
        auto* view = static_cast<WebView*>(user);
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            // The list holds every finger on the screen, also those this event is not about.
            if (!t.isChanged) continue;
            const float x = float(double(t.targetX) * view->_cssToFrameX);
            const float y = float(double(t.targetY) * view->_cssToFrameY);
            if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
                // With all slots taken the new finger gets -1 and no BEGIN; its later moves and
                // release find no slot and are dropped too.
                int slot = view->touchSlot(t.identifier, true);
                if (slot >= 0) view->_events.push_back({Kind::BEGIN, slot, x, y});
                continue;
            }
            int slot = view->touchSlot(t.identifier, false);
            if (slot < 0) continue;
            if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                view->_events.push_back({Kind::MOVE, slot, x, y});
            } else {
                view->_events.push_back(
                    {type == EMSCRIPTEN_EVENT_TOUCHEND ? Kind::END : Kind::CANCEL, slot, x, y});
                view->_touchSlots[size_t(slot)] = kFree;
            }
        }
        // Handled here: no scrolling, zooming or emulated mouse events.
        return EM_TRUE;
    }

    static EM_BOOL key(int type, const EmscriptenKeyboardEvent* e, void* user) {
        auto* view = static_cast<WebView*>(user);
        // The browser's own shortcuts stay the browser's.
        if (e->ctrlKey || e->metaKey || e->altKey) return EM_FALSE;
        const int code = keyCodeFromDom(e->code);
        if (code == keycode::UNKNOWN) return EM_FALSE;
        // Auto-repeat is swallowed, so a held key gives one KEY_DOWN, yet the page does not react
        // to the repeats either.
        if (!e->repeat)
            view->_events.push_back(
                {type == EMSCRIPTEN_EVENT_KEYDOWN ? Kind::KEY_DOWN : Kind::KEY_UP, code, 0, 0});
        return EM_TRUE;
    }

    static EM_BOOL visibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
        static_cast<WebView*>(user)->visibilityChanged(!e->hidden);
        return EM_FALSE;
    }
};

WebView* WebView::create(const std::string& canvas, int width, int height) {
    return createAutoreleased<WebView>(canvas, width, height);
}

bool WebView::init(const std::string& canvas, int width, int height) {
    _canvas = canvas;
    _fixedWidth = std::max(0, width);
    _fixedHeight = std::max(0, height);
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    // The game's surface: RGBA 8 bits, depth 24, stencil 8. The page never shows through.
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_TRUE;
    attrs.stencil = EM_TRUE;
    attrs.antialias = EM_FALSE;
    attrs.premultipliedAlpha = EM_FALSE;
    // The buffer's content need not survive once the browser has shown it, so each frame has to be
    // drawn in full and read back before its callback returns.
    attrs.preserveDrawingBuffer = EM_FALSE;
    attrs.majorVersion = 1;
    attrs.minorVersion = 0;
    attrs.enableExtensionsByDefault = EM_TRUE;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(canvas.c_str(), &attrs);
    // Failure leaves _context at 0 with no handler registered, which is what the destructor's
    // early return relies on.
    if (context <= 0) {
        setCreateError("no WebGL context on the canvas " + canvas);
        return false;
    }
    _context = context;
    emscripten_webgl_make_context_current(context);
    // A new context starts from GL's default state, so anything the cache remembers from before no
    // longer holds.
    glstate::invalidate();
    _touchSlots.assign(kMaxTouches, kFree);
    // Read before the visibility handler is registered, so that the first change is compared with
    // the page's real state.
    _visible = !e2d_view_page_hidden();
    updateSize();

    const char* c = _canvas.c_str();
    emscripten_set_mousedown_callback(c, this, EM_TRUE, Callbacks::mouse);
    // Moves and the release are followed outside the canvas too, as a held touch would be.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, Callbacks::mouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, Callbacks::mouse);
    emscripten_set_touchstart_callback(c, this, EM_TRUE, Callbacks::touch);
    emscripten_set_touchmove_callback(c, this, EM_TRUE, Callbacks::touch);
    emscripten_set_touchend_callback(c, this, EM_TRUE, Callbacks::touch);
    emscripten_set_touchcancel_callback(c, this, EM_TRUE, Callbacks::touch);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, Callbacks::key);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, Callbacks::key);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, Callbacks::visibility);
    return true;
}

// The handlers hold a raw pointer to this view, so every one set in init must be removed here, on
// the same target; a handler added there needs its counterpart here.
WebView::~WebView() {
    if (!_context) return;
    const char* c = _canvas.c_str();
    emscripten_set_mousedown_callback(c, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchstart_callback(c, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchmove_callback(c, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchend_callback(c, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchcancel_callback(c, nullptr, EM_TRUE, nullptr);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, nullptr);
    emscripten_webgl_destroy_context(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE(_context));
}

void WebView::updateSize() {
    double rect[4];
    e2d_view_canvas_rect(_canvas.c_str(), rect);
    const double cssWidth = rect[2], cssHeight = rect[3];
    // The old size and scales stay in force; pollEvents tries again each time it is called.
    if (cssWidth <= 0 || cssHeight <= 0) return;  // not laid out (yet)
    int width = _fixedWidth, height = _fixedHeight;
    if (width <= 0 || height <= 0) {
        double ratio = std::max(1.0, emscripten_get_device_pixel_ratio());
        // A 400x800 canvas at ratio 3 needs 2,880,000 pixels and becomes 1200x2400. At ratio 4 it
        // would need 5,120,000, over the limit of 3,686,400, so the ratio drops to about 3.394 and
        // the buffer to 1358x2715. For a very large canvas this can go below 1.
        if (cssWidth * cssHeight * ratio * ratio > kMaxFramePixels)
            ratio = std::sqrt(kMaxFramePixels / (cssWidth * cssHeight));
        width = std::max(1, int(std::lround(cssWidth * ratio)));
        height = std::max(1, int(std::lround(cssHeight * ratio)));
    }
    int current[2] = {0, 0};
    emscripten_get_canvas_element_size(_canvas.c_str(), &current[0], &current[1]);
    // Setting a canvas size clears its drawing buffer even when the numbers are the same, hence
    // the comparison.
    if (current[0] != width || current[1] != height)
        emscripten_set_canvas_element_size(_canvas.c_str(), width, height);
    // Each axis has its own scale, because a fixed drawing size may have another shape than the
    // canvas and rounding differs per side.
    _cssToFrameX = width / cssWidth;
    _cssToFrameY = height / cssHeight;
    if (getFrameSize().width != float(width) || getFrameSize().height != float(height))
        View::setFrameSize(float(width), float(height));
}

// Looks for the identifier first even when allocating, so a repeated start keeps its slot.
// Otherwise the lowest free slot is taken: with fingers in 0 and 1, lifting the first lets the
// next one become touch 0.
int WebView::touchSlot(long identifier, bool allocate) {
    for (size_t i = 0; i < _touchSlots.size(); ++i)
        if (_touchSlots[i] == identifier) return int(i);
    if (!allocate) return -1;
    for (size_t i = 0; i < _touchSlots.size(); ++i) {
        if (_touchSlots[i] == kFree) {
            _touchSlots[i] = identifier;
            return int(i);
        }
    }
    return -1;
}

// Covers the mouse as well, as it sits in the same table. Later events of the cancelled fingers,
// or the button's release, find nothing to act on until a new press.
void WebView::cancelTouches() {
    for (size_t i = 0; i < _touchSlots.size(); ++i) {
        if (_touchSlots[i] != kFree) {
            _events.push_back({Kind::CANCEL, int(i), 0, 0});
            _touchSlots[i] = kFree;
        }
    }
    _mouseDown = false;
}

void WebView::pollEvents() {
    updateSize();
    std::vector<Event> events;
    // Swapped out before delivery, so events queued by a handler, or a nested pollEvents call,
    // cannot disturb this loop.
    events.swap(_events);
    for (const Event& e : events) {
        switch (e.kind) {
            case Kind::BEGIN:
                handleTouchBegin(e.id, e.x, e.y);
                break;
            case Kind::MOVE:
                handleTouchMove(e.id, e.x, e.y);
                break;
            case Kind::END:
                handleTouchEnd(e.id, e.x, e.y);
                break;
            case Kind::CANCEL:
                handleTouchCancel(e.id, e.x, e.y);
                break;
            case Kind::KEY_DOWN:
            case Kind::KEY_UP:
                handleKey(e.id, e.kind == Kind::KEY_DOWN);
                break;
        }
    }
}

void WebView::visibilityChanged(bool visible) {
    // A repeated report of the same state must not send the Director a second background or
    // foreground call.
    if (visible == _visible) return;
    _visible = visible;
    if (!visible) {
        // What was queued happened before; a touch cannot go on while the game is away.
        cancelTouches();
        // Delivered here since the next frame comes only after the page is shown again; the game
        // thus sees its touches end before it enters the background.
        pollEvents();
        Director::getInstance()->applicationDidEnterBackground();
    } else {
        Director::getInstance()->applicationWillEnterForeground();
    }
}

void WebView::swapBuffers() {
    // The browser shows the drawing buffer when the frame's callback returns; it can be read until then.
    runPreSwapHook();
}

void WebView::makeCurrent() {
    if (_context) emscripten_webgl_make_context_current(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE(_context));
}

void WebView::setTitle(const std::string& title) {
    e2d_view_set_title(title.c_str());
}

}  // namespace e2d

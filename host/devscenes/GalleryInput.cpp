#include "devscenes/GalleryInput.h"

#include "engine/platform/KeyCodes.h"
#include "engine/scene/Director.h"
#include "engine/scene/View.h"

namespace orvane {

using namespace e2d;

GalleryInput::GalleryInput(Node*, std::function<void(int)> turn, std::function<void(const Vec2&)> tap)
    : _turn(std::move(turn)), _tap(std::move(tap)) {
    View* view = Director::getInstance()->getOpenGLView();
    if (!view) return;
    _attached = true;
    view->setTouchSink([this](View::TouchPhase phase, int, const Vec2& p) {
        if (phase == View::TouchPhase::ENDED) _tap(p);
    });
    view->setKeySink([this](int code, bool pressed) {
        if (!pressed) return;
        if (code == keycode::RIGHT || code == keycode::DOWN || code == keycode::SPACE) _turn(1);
        if (code == keycode::LEFT || code == keycode::UP) _turn(-1);
    });
}

GalleryInput::~GalleryInput() {
    if (!_attached) return;
    if (View* view = Director::getInstance()->getOpenGLView()) {
        view->setTouchSink(nullptr);
        view->setKeySink(nullptr);
    }
}

}  // namespace orvane

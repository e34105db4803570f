#include "engine/platform/PlatformView.h"

#include "engine/render/GL.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTarget.h"

namespace e2d {

namespace {
std::string& createError() {
    static std::string reason;
    return reason;
}
}  // namespace

const std::string& PlatformView::getCreateError() {
    return createError();
}
void PlatformView::setCreateError(const std::string& reason) {
    createError() = reason;
}

Image* PlatformView::readFrame() const {
    const int w = int(getFrameSize().width), h = int(getFrameSize().height);
    Image* image = readFramebuffer(getDefaultFramebuffer(), 0, 0, w, h, false);
    if (!image) return nullptr;
    // A window's alpha channel means nothing on screen; a picture of it is opaque.
    uint8_t* p = image->getMutableData();
    for (size_t i = 3; i < image->getDataLen(); i += 4)
        p[i] = 255;
    return image;
}

}  // namespace e2d

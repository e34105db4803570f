/*
 * Draws one frame as a three by three grid of quads whose corners stay unscaled while the rest
 * stretches to the content size. The factories end in initWithSpriteFrame(), which takes texture
 * and rectangle from the frame, settles the centre and sizes the node to the frame. Picture, cap
 * inset and content size changes all go through rebuild(), which recomputes positions and texture
 * coordinates from _frameRect, _centre and _contentSize. Colours are left to draw(), which fills
 * them in just before queuing the nine quads as a single command.
 */
#include "engine/scene/Scale9Sprite.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/GLProgram.h"
#include "engine/render/ProgramState.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace e2d {

Scale9Sprite* Scale9Sprite::create() {
    return createAutoreleasedWith<Scale9Sprite>([](Scale9Sprite* s) { return s->init(); });
}

Scale9Sprite* Scale9Sprite::create(const std::string& imageFile, const Rect& capInsets) {
    Texture2D* texture = TextureCache::getInstance()->addImage(imageFile);
    if (!texture) return nullptr;
    return createWithSpriteFrame(SpriteFrame::createWithTexture(texture), capInsets);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!frame) return nullptr;
    return createAutoreleasedWith<Scale9Sprite>(
        [&](Scale9Sprite* s) { return s->initWithSpriteFrame(frame, capInsets); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    return createWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name), capInsets);
}

Scale9Sprite::Scale9Sprite() {
    _anchorPoint = Vec2::ANCHOR_MIDDLE;
}

Scale9Sprite::~Scale9Sprite() {
    if (_texture) _texture->release();
}

bool Scale9Sprite::init() {
    if (!Node::init()) return false;
    setProgramState(
        ProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR));
    return true;
}

// A null frame still succeeds and leaves a node without a texture, which draw() skips.
bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!init()) return false;
    if (!frame) return true;  // empty, as an empty sprite
    setSpriteFrame(frame, capInsets);
    // The qualified call bypasses this class's override, so rebuild() has to follow to fit the
    // grid to the new size.
    Node::setContentSize(_frameRect.size);
    rebuild();
    return true;
}

void Scale9Sprite::setSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!frame) return;
    Texture2D* texture = frame->getTexture();
    // Retaining the new texture before releasing the old keeps it alive when both are the same
    // object.
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
    _frameRect = frame->getRect();
    _rotated = frame->isRotated();
    // A blend function set by the caller survives a change of picture; otherwise blending and
    // colour premultiplication are chosen together to match the texture, and a missing texture
    // counts as premultiplied.
    if (!_blendSet) {
        bool premultiplied = !_texture || _texture->hasPremultipliedAlpha();
        _blend = premultiplied ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED;
        _opacityModifyRGB = premultiplied;
    }
    setCapInsets(capInsets);
}

void Scale9Sprite::setCapInsets(const Rect& capInsets) {
    _capInsets = capInsets;
    const float w = _frameRect.size.width, h = _frameRect.size.height;
    // For a 30 by 30 frame the zero rectangle gives a centre of (10, 10, 10, 10).
    if (capInsets == Rect::ZERO) {
        _centre = Rect(w / 3.0f, h / 3.0f, w / 3.0f, h / 3.0f);
    } else {
        // Clamp into the picture so a bad inset cannot read outside the frame.
        float x = std::clamp(capInsets.origin.x, 0.0f, w), y = std::clamp(capInsets.origin.y, 0.0f, h);
        _centre = Rect(x, y, std::clamp(capInsets.size.width, 0.0f, w - x),
                       std::clamp(capInsets.size.height, 0.0f, h - y));
    }
    rebuild();
}

void Scale9Sprite::setContentSize(const Size& size) {
    Node::setContentSize(size);
    rebuild();
}

void Scale9Sprite::rebuild() {
    const float w = _frameRect.size.width, h = _frameRect.size.height;
    float left = _centre.origin.x, top = _centre.origin.y;
    float right = w - _centre.getMaxX(), bottom = h - _centre.getMaxY();
    const float W = _contentSize.width, H = _contentSize.height;
    // Corners shrink together when the content cannot hold them.
    if (left + right > W && left + right > 0) {
        // With 10 pixel corners and a content width of 12, k is 0.6, both corners become 6 wide
        // and the middle column has no width.
        float k = W / (left + right);
        left *= k;
        right *= k;
    }
    if (top + bottom > H && top + bottom > 0) {
        float k = H / (top + bottom);
        top *= k;
        bottom *= k;
    }
    // Node space (y up) and picture space (y down) lines of the grid.
    const float xs[4] = {0, left, W - right, W};
    // Row 0 is the bottom one, so ys rises while pys falls from h to 0. The picture lines use the
    // unshrunk insets, so a shrunken corner shows its whole art scaled down instead of cropped.
    const float ys[4] = {0, bottom, H - top, H};
    const float pxs[4] = {0, _centre.origin.x, _centre.getMaxX(), w};
    const float pys[4] = {h, _centre.getMaxY(), _centre.origin.y, 0};
    int q = 0;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col, ++q) {
            V3F_C4B_T2F_Quad& quad = _quads[q];
            quad.bl.vertices = Vec3(xs[col], ys[row], 0);
            quad.br.vertices = Vec3(xs[col + 1], ys[row], 0);
            quad.tl.vertices = Vec3(xs[col], ys[row + 1], 0);
            quad.tr.vertices = Vec3(xs[col + 1], ys[row + 1], 0);
            quad.bl.texCoords = textureCoordOf(_texture, _frameRect, _rotated, pxs[col], pys[row]);
            quad.br.texCoords = textureCoordOf(_texture, _frameRect, _rotated, pxs[col + 1], pys[row]);
            quad.tl.texCoords = textureCoordOf(_texture, _frameRect, _rotated, pxs[col], pys[row + 1]);
            quad.tr.texCoords = textureCoordOf(_texture, _frameRect, _rotated, pxs[col + 1], pys[row + 1]);
        }
    }
}

void Scale9Sprite::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (!_texture || _contentSize.width <= 0 || _contentSize.height <= 0) return;
    Color4B c(_displayedColor, _displayedOpacity);
    // Premultiplied blending expects colour already scaled by opacity: red 200 at opacity 128
    // becomes 100. The product is computed as int, so it does not overflow a byte.
    if (_opacityModifyRGB) {
        c.r = uint8_t(c.r * c.a / 255);
        c.g = uint8_t(c.g * c.a / 255);
        c.b = uint8_t(c.b * c.a / 255);
    }
    for (auto& quad : _quads)
        quad.bl.colors = quad.br.colors = quad.tl.colors = quad.tr.colors = c;
    _command.init(_globalZOrder, _texture, _programState, _blend, _quads, 9, transform);
    renderer->addCommand(&_command);
}

}  // namespace e2d

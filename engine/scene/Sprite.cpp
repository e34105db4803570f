/*
 * Shows a rectangle of a texture as one quad, optionally trimmed, rotated or flipped. The init
 * variants end in the three-argument initWithTexture(), which sets the texture and then the
 * rectangle; frames add their trim offset and original size through setSpriteFrame(). From that
 * state updatePositions() derives the corners and updateTexCoords() the part of the texture they
 * read, so a change to the rectangle or a flip runs both. draw() refreshes the colours and queues
 * the quad.
 */
#include "engine/scene/Sprite.h"

#include "engine/base/Log.h"
#include "engine/render/GLProgram.h"
#include "engine/render/ProgramState.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace e2d {

Sprite* Sprite::create() {
    return createAutoreleasedWith<Sprite>([](Sprite* s) { return s->init(); });
}
Sprite* Sprite::create(const std::string& filename) {
    return createAutoreleasedWith<Sprite>([&](Sprite* s) { return s->initWithFile(filename); });
}
Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
    return createAutoreleasedWith<Sprite>([&](Sprite* s) { return s->initWithFile(filename, rect); });
}
Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return createAutoreleasedWith<Sprite>([&](Sprite* s) { return s->initWithTexture(texture); });
}
Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    return createAutoreleasedWith<Sprite>(
        [&](Sprite* s) { return s->initWithTexture(texture, rect, rotated); });
}
Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return createAutoreleasedWith<Sprite>([&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}
Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return createAutoreleasedWith<Sprite>([&](Sprite* s) { return s->initWithSpriteFrameName(name); });
}

Sprite::Sprite() {
    _anchorPoint = Vec2::ANCHOR_MIDDLE;
}

Sprite::~Sprite() {
    if (_texture) _texture->release();
}

// An empty sprite is valid: it has no texture and zero size, and draw() skips it until a picture
// is set.
bool Sprite::init() {
    return initWithTexture(nullptr, Rect::ZERO, false);
}

bool Sprite::initWithTexture(Texture2D* texture) {
    Rect rect = texture ? Rect(Vec2::ZERO, texture->getContentSize()) : Rect::ZERO;
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    // A program state that is already present is kept, so running init again does not replace it.
    if (!_programState)
        setProgramState(
            ProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR));
    _flippedX = _flippedY = false;
    // Flips and offset are cleared before setTextureRect(), because the positions and texture
    // coordinates computed there depend on them.
    _unflippedOffset = Vec2::ZERO;
    setTexture(texture);
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        logError("Sprite: no sprite frame");
        return false;
    }
    if (!initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated())) return false;
    // initWithTexture() treated the rectangle as the whole picture with no offset; this second
    // pass brings in the frame's trim offset and original size.
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    // A null frame stops here and makes init fail.
    return frame && initWithSpriteFrame(frame);
}

bool Sprite::initWithFile(const std::string& filename) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    return texture && initWithTexture(texture);
}

bool Sprite::initWithFile(const std::string& filename, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    return texture && initWithTexture(texture, rect, false);
}

// Swaps the retained texture but leaves the rectangle and texture coordinates alone, so a caller
// changing to a texture with another layout must set the rectangle afterwards. Passing the current
// texture touches no reference counts but still refreshes blending and marks the colours dirty.
void Sprite::setTexture(Texture2D* texture) {
    if (texture != _texture) {
        if (texture) texture->retain();
        if (_texture) _texture->release();
        _texture = texture;
    }
    updateBlendFunc();
    _colorsDirty = true;
}

void Sprite::setTexture(const std::string& filename) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    // When loading fails the sprite keeps its current picture.
    if (!texture) return;
    setTexture(texture);
    setTextureRect(Rect(Vec2::ZERO, texture->getContentSize()));
}

// Matches blending and colour premultiplication to the texture, with no texture counting as
// premultiplied. Once _blendSet is true, neither is changed here.
void Sprite::updateBlendFunc() {
    if (_blendSet) return;
    const bool premultiplied = !_texture || _texture->hasPremultipliedAlpha();
    _blend = premultiplied ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED;
    _opacityModifyRGB = premultiplied;
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    _rect = rect;
    _rectRotated = rotated;
    _untrimmedSize = untrimmedSize;
    // The base version is called because the override would run updatePositions() an extra time;
    // both updates follow once all the fields are set.
    Node::setContentSize(untrimmedSize);
    updatePositions();
    updateTexCoords();
}

// Moves the picture within the new size without stretching it, since the quad takes its size from
// _rect: a 40 wide picture in a content width of 100, with no offset, spans 30 to 70.
void Sprite::setContentSize(const Size& size) {
    Node::setContentSize(size);
    updatePositions();
}

void Sprite::updatePositions() {
    // The trimmed picture sits at the frame's offset from the centre of the untrimmed original.
    const Size& content = _contentSize;
    // Flipping mirrors the offset as well. A picture trimmed from 100 to 60 wide with offset 5
    // spans 25 to 85; flipped in x the offset is -5 and it spans 15 to 75, the mirror image within
    // the same 100.
    Vec2 offset = _unflippedOffset;
    if (_flippedX) offset.x = -offset.x;
    if (_flippedY) offset.y = -offset.y;
    _offsetPosition = Vec2(offset.x + (content.width - _rect.size.width) / 2.0f,
                           offset.y + (content.height - _rect.size.height) / 2.0f);
    const float x1 = _offsetPosition.x, y1 = _offsetPosition.y;
    const float x2 = x1 + _rect.size.width, y2 = y1 + _rect.size.height;
    _quad.bl.vertices = Vec3(x1, y1, 0);
    _quad.br.vertices = Vec3(x2, y1, 0);
    _quad.tl.vertices = Vec3(x1, y2, 0);
    _quad.tr.vertices = Vec3(x2, y2, 0);
}

// Flips are done by reading the texture backwards, not by moving vertices: at width 60, a sprite
// flipped in x reads 60 at its left edge and 0 at its right.
void Sprite::updateTexCoords() {
    const float w = _rect.size.width, h = _rect.size.height;
    // Picture coordinates have y down from the top; flipping swaps the sides read.
    const float left = _flippedX ? w : 0, right = _flippedX ? 0 : w;
    const float top = _flippedY ? h : 0, bottom = _flippedY ? 0 : h;
    Rect texRect(_rect.origin, _rect.size);
    _quad.tl.texCoords = textureCoordOf(_texture, texRect, _rectRotated, left, top);
    _quad.tr.texCoords = textureCoordOf(_texture, texRect, _rectRotated, right, top);
    _quad.bl.texCoords = textureCoordOf(_texture, texRect, _rectRotated, left, bottom);
    _quad.br.texCoords = textureCoordOf(_texture, texRect, _rectRotated, right, bottom);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    // The texture goes first, because setTextureRect() computes texture coordinates against
    // _texture.
    if (frame->getTexture() != _texture) setTexture(frame->getTexture());
    _unflippedOffset = frame->getOffset();
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& name) {
    // If the lookup gives null, the current picture stays.
    setSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name));
}

// Describes the current picture from the sprite's own fields instead of handing back the frame
// object that was set, so compare frames with isFrameDisplayed() and not by pointer.
SpriteFrame* Sprite::getSpriteFrame() const {
    if (!_texture) return nullptr;
    return SpriteFrame::createWithTexture(_texture, _rect, _rectRotated, _unflippedOffset, _untrimmedSize);
}

// Compares by value, so a different frame object with the same texture, rectangle, rotation and
// offset matches. The original size takes no part.
bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    return frame && frame->getTexture() == _texture && frame->getRect() == _rect &&
           frame->isRotated() == _rectRotated && frame->getOffset() == _unflippedOffset;
}

void Sprite::setFlippedX(bool flipped) {
    if (_flippedX == flipped) return;
    _flippedX = flipped;
    // Positions change too, because a trimmed picture's offset is mirrored along with its texture.
    updatePositions();
    updateTexCoords();
}

void Sprite::setFlippedY(bool flipped) {
    if (_flippedY == flipped) return;
    _flippedY = flipped;
    updatePositions();
    updateTexCoords();
}

void Sprite::setOpacityModifyRGB(bool modify) {
    _opacityModifyRGB = modify;
    _colorsDirty = true;
}

void Sprite::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    // A sprite with _batchNode set queues no command of its own.
    if (!_texture || _batchNode || _rect.size.width <= 0 || _rect.size.height <= 0) return;
    updateColors();
    _command.init(_globalZOrder, _texture, _programState, _blend, &_quad, 1, transform);
    renderer->addCommand(&_command);
}

}  // namespace e2d

/*
 * Draws a rectangle filled with the node's displayed colour and opacity. The create functions and
 * shorter init overloads end in the initWithColor that takes a size, which stores colour, size and
 * shader state in the node. draw then builds four vertices from those values and queues the
 * layer's own command.
 */
#include "engine/scene/LayerColor.h"

#include "engine/render/GLProgram.h"
#include "engine/render/ProgramState.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace e2d {

namespace {
const uint16_t kIndices[6] = {0, 1, 2, 3, 2, 1};

}  // namespace

LayerColor* LayerColor::create() {
    return createAutoreleasedWith<LayerColor>([](LayerColor* l) { return l->init(); });
}
LayerColor* LayerColor::create(const Color4B& color) {
    return createAutoreleasedWith<LayerColor>([&](LayerColor* l) { return l->initWithColor(color); });
}
LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return createAutoreleasedWith<LayerColor>(
        [&](LayerColor* l) { return l->initWithColor(color, width, height); });
}

LayerColor::LayerColor() {
    // The position then places the lower left corner whatever the anchor is, while rotation and
    // scale still turn about the anchor.
    _ignoreAnchorPointForPosition = true;
}

bool LayerColor::init() {
    return initWithColor(Color4B(0, 0, 0, 0));
}

bool LayerColor::initWithColor(const Color4B& color) {
    Size s = Director::getInstance()->getVisibleSize();
    return initWithColor(color, s.width, s.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Node::init()) return false;
    setColor(Color3B(color.r, color.g, color.b));
    // The colour's alpha becomes the node's opacity, so fading the node fades the layer.
    setOpacity(color.a);
    setContentSize(Size(width, height));
    setProgramState(ProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_COLOR));
    return true;
}

void LayerColor::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    const float w = _contentSize.width, h = _contentSize.height;
    if (w <= 0 || h <= 0) return;
    // Weighted by its own alpha of zero it adds nothing; a full-screen flash at rest costs no fill.
    if (_displayedOpacity == 0 && _blend.src == blend::SRC_ALPHA &&
        (_blend.dst == blend::ONE || _blend.dst == blend::ONE_MINUS_SRC_ALPHA))
        return;
    const Color4B c(_displayedColor, _displayedOpacity);
    // Order tl, bl, tr, br as quads use, drawn as (0,1,2) and (3,2,1).
    _verts[0] = {Vec3(0, h, 0), c, Tex2F()};
    _verts[1] = {Vec3(0, 0, 0), c, Tex2F()};
    _verts[2] = {Vec3(w, h, 0), c, Tex2F()};
    _verts[3] = {Vec3(w, 0, 0), c, Tex2F()};
    // Vertices and command are members because the renderer gets a pointer here, and
    // Director::drawScene calls render only after the whole tree has been visited.
    _command.init(_globalZOrder, nullptr, _programState, _blend, {_verts, kIndices, 4, 6}, transform);
    renderer->addCommand(&_command);
}

}  // namespace e2d

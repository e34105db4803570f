#include "Effects/RenderViewEffect.h"

#include "Effects/GLProgramFree.h"
#include "Effects/GLProgramStateFree.h"
#include "Effects/RenderViewSprite.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

RenderViewEffect* RenderViewEffect::create() {
    return e2d::createAutoreleased<RenderViewEffect>();
}

RenderViewEffect::~RenderViewEffect() {
    if (_programState) _programState->release();
    if (_program) _program->release();
}

bool RenderViewEffect::init() {
    return initWithFragment(GLProgramFree::_GL_None);
}

bool RenderViewEffect::initWithFragment(const char* fragmentSource) {
    _program = GLProgramFree::createFreeWithFragment(fragmentSource);
    if (!_program) return false;
    _programState = GLProgramStateFree::createFree(_program);
    return _programState != nullptr;
}

void RenderViewEffect::bindNormalMap() {
    // Without the picture the programs sample an unbound unit; the picture only shapes the wobble.
    e2d::Texture2D* normals = e2d::TextureCache::getInstance()->addImage("Shader/water0.pvr.ccz");
    if (normals) _programState->setUniformTexture("u_normalMap", normals);
}

void RenderViewEffect::startEffect(RenderViewSprite* sprite) {
    _sprite = sprite;
    if (!sprite) return;
    sprite->setColor(_tint);
    sprite->setProgramState(_programState);
}

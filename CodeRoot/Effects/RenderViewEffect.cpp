/*
 * Gives each screen effect its own program and program state, and puts them on a sprite when the
 * effect starts. Subclasses choose the fragment source in init and extend startEffect with their
 * own uniforms.
 */
#include "Effects/RenderViewEffect.h"

#include "Effects/GLProgramFree.h"
#include "Effects/GLProgramStateFree.h"
#include "Effects/RenderViewSprite.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

RenderViewEffect* RenderViewEffect::create() {
    return e2d::createAutoreleased<RenderViewEffect>();
}

RenderViewEffect::~RenderViewEffect() = default;

bool RenderViewEffect::init() {
    return initWithFragment(GLProgramFree::_GL_None);
}

bool RenderViewEffect::initWithFragment(const char* fragmentSource) {
    // adopt takes over the one reference createFree returns; retaining it again would leak the
    // program.
    _program = e2d::RefPtr<e2d::GLProgram>::adopt(GLProgramFree::createFreeWithFragment(fragmentSource));
    if (!_program) return false;
    _programState = e2d::RefPtr<e2d::ProgramState>::adopt(GLProgramStateFree::createFree(_program.get()));
    return static_cast<bool>(_programState);
}

void RenderViewEffect::bindNormalMap() {
    // Without the picture the programs sample an unbound unit; the picture only shapes the wobble.
    e2d::Texture2D* normals = e2d::TextureCache::getInstance()->addImage("Shader/water0.pvr.ccz");
    if (normals) _programState->setUniformTexture("u_normalMap", normals);
}

void RenderViewEffect::startEffect(RenderViewSprite* sprite) {
    _sprite = sprite;
    // A null sprite is still stored, which detaches the effect from its former sprite.
    if (!sprite) return;
    sprite->setColor(_tint);
    sprite->setProgramState(_programState.get());
}

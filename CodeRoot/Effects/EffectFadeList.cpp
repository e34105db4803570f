/*
 * Fades the bottom and top of a list picture with uniforms that are set once and stay constant.
 */
#include "Effects/EffectFadeList.h"

#include "Effects/GLProgramFree.h"
#include "engine/render/ProgramState.h"

EffectFadeList* EffectFadeList::create() {
    return e2d::createAutoreleased<EffectFadeList>();
}

bool EffectFadeList::init() {
    if (!initWithFragment(GLProgramFree::_GL_FadeList)) return false;
    _programState->setUniformFloat("bt0", 1.0f);
    _programState->setUniformFloat("bb0", 0.0f);
    _programState->setUniformFloat("bb1", 0.1666667f);
    _programState->setUniformFloat("bt1", 0.8333333f);
    // The divisors are bb1 - bb0 and bt1 - bt0, so y = 0.0833 and y = 0.9167 both give half
    // strength.
    _programState->setUniformFloat("bbm", 0.1666667f);
    _programState->setUniformFloat("btm", -0.1666667f);
    return true;
}

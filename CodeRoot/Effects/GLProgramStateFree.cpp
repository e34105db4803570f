/*
 * Makes a program state whose single reference belongs to the caller.
 */
#include "Effects/GLProgramStateFree.h"

GLProgramStateFree* GLProgramStateFree::createFree(e2d::GLProgram* program) {
    auto* state = new GLProgramStateFree();
    if (!state->init(program)) {
        state->release();
        return nullptr;
    }
    return state;
}

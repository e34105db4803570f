/*
 * Gives a node its light factor and grey look by swapping the program state it draws with, and
 * hands both on through a graph of shining children. The set functions stop the pulse first and
 * then call the view functions, which change the look and leave the schedule alone. Parent and
 * child lists mirror each other, so a link must be made or cut on both sides. A light value set
 * before createGLProgram is stored and applied once the state exists.
 */
#include "Effects/ShiningObject.h"

#include <algorithm>
#include <string>

#include "Effects/GLProgramFree.h"
#include "Effects/GLProgramStateFree.h"
#include "engine/scene/Node.h"

e2d::GLProgram* ShiningObject::_gl_program_light = nullptr;
int ShiningObject::_gl_location_multiple = -1;
e2d::ProgramState* ShiningObject::_gl_state_grey = nullptr;

namespace {
const std::string kMultiple = "_multiple";

void eraseOne(std::vector<ShiningObject*>& list, const ShiningObject* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
}
}  // namespace

// Each loop edits the other object's list and not the one being walked, which holds because an
// object cannot be its own child.
ShiningObject::~ShiningObject() {
    for (ShiningObject* parent : _shiningParents)
        eraseOne(parent->_shiningChildren, this);
    for (ShiningObject* child : _shiningChildren)
        eraseOne(child->_shiningParents, this);
    // The node's own destructor drops its reference; this is ours.
    if (_shiningState) _shiningState->release();
}

e2d::GLProgram* ShiningObject::getLightProgram() {
    // Kept for the process on purpose: releasing at exit would need the GL context that is gone then.
    if (!_gl_program_light) {
        _gl_program_light = GLProgramFree::createFreeWithFragment(GLProgramFree::_GL_MultipleLightRGBA);
        if (_gl_program_light) _gl_location_multiple = _gl_program_light->getUniformLocation(kMultiple);
    }
    return _gl_program_light;
}

e2d::ProgramState* ShiningObject::getGreyProgramState() {
    if (!_gl_state_grey) {
        e2d::GLProgram* grey = GLProgramFree::createFreeWithFragment(GLProgramFree::_GL_Grey);
        if (grey) {
            _gl_state_grey = GLProgramStateFree::createFree(grey);
            grey->release();
        }
    }
    return _gl_state_grey;
}

void ShiningObject::createGLProgram() {
    e2d::GLProgram* light = getLightProgram();
    getGreyProgramState();
    // An existing state is kept, so init and onEnter can both call this without losing the light
    // value.
    if (!_shiningState && light) {
        _shiningState = GLProgramStateFree::createFree(light);
        if (_shiningState) _shiningState->setUniformFloat(kMultiple, _lightMultiple);
    }
    if (_shiningNode) _shiningNode->setProgramState(_grey ? _gl_state_grey : _shiningState);
}

void ShiningObject::deleteGLProgram() {
    if (!_shiningState) return;
    // A grey node is showing the shared state and is left as it is; the own state has to come off
    // the node before its reference is dropped.
    if (_shiningNode && _shiningNode->getProgramState() == _shiningState)
        _shiningNode->setProgramState(nullptr);
    _shiningState->release();
    _shiningState = nullptr;
}

// The recursion ends because addShiningChild refuses loops. Children's own pulses keep running
// here, whereas setGrey stops them.
void ShiningObject::viewLightMultiple(float value) {
    viewGrey(false);
    _lightMultiple = value;
    if (_shiningState) _shiningState->setUniformFloat(kMultiple, value);
    for (ShiningObject* child : _shiningChildren)
        child->viewLightMultiple(value);
}

void ShiningObject::setLightMultiple(float value) {
    stopShining();
    viewLightMultiple(value);
}

void ShiningObject::setGrey(bool grey) {
    stopShining();
    viewGrey(grey);
    for (ShiningObject* child : _shiningChildren)
        child->setGrey(grey);
}

void ShiningObject::showGrey(bool grey) {
    // Pulse steps arrive here every frame through viewLightMultiple, so an unchanged look must not
    // touch the node.
    if (_grey == grey) return;
    // The node shows its own state unless grey; a node that has left the scene has no state to show.
    if (_shiningNode) _shiningNode->setProgramState(grey ? getGreyProgramState() : _shiningState);
    _grey = grey;
}

bool ShiningObject::passesLightTo(const ShiningObject* other) const {
    for (const ShiningObject* child : _shiningChildren)
        if (child == other || child->passesLightTo(other)) return true;
    return false;
}

// If A lights B and B lights C, adding A under C is refused, because A already reaches C through
// B.
void ShiningObject::addShiningChild(ShiningObject* child) {
    if (!child || child == this || child->passesLightTo(this)) return;
    if (std::find(_shiningChildren.begin(), _shiningChildren.end(), child) != _shiningChildren.end()) return;
    _shiningChildren.push_back(child);
    child->_shiningParents.push_back(this);
}

void ShiningObject::removeShiningChild(ShiningObject* child) {
    auto it = std::find(_shiningChildren.begin(), _shiningChildren.end(), child);
    // The child is dereferenced only after it was found in the list, so null or a stranger does
    // nothing.
    if (it == _shiningChildren.end()) return;
    _shiningChildren.erase(it);
    eraseOne(child->_shiningParents, this);
}

void ShiningObject::removeShiningChildren() {
    for (ShiningObject* child : _shiningChildren)
        eraseOne(child->_shiningParents, this);
    _shiningChildren.clear();
}

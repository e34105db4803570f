#pragma once
// What every shining picture shares: a light factor drawn through a program state of its own, a grey
// look through one shared grey state, pulsing, and shining children that follow its light and grey.
//
// The light program and the grey state are compiled on first use and kept for the process; each object
// owns one state of the light program, so light values are per object while nodes still batch when
// their values agree. Grey and light are exclusive: showing a light value leaves grey first. Children
// are not owned; an object that is destroyed leaves every list it is in, so no parent is left holding a
// dangling child. A child that would make a loop (itself, or an object that already passes its light on
// to this one) is refused. Main thread only.

#include <vector>

namespace e2d {
class GLProgram;
class Node;
class ProgramState;
}  // namespace e2d

class ShiningObject {
  public:
    // Leaves grey, shows the value on this object and passes it to every child in order.
    virtual void viewLightMultiple(float value);
    // The node classes switch between their own state and the shared grey state.
    virtual void viewGrey(bool grey) {}
    virtual ~ShiningObject();
    // Stops shining, then shows the value.
    virtual void setLightMultiple(float value);
    virtual void startShining(float speed) {}
    virtual void stopShining() {}

    // Stops shining, shows grey or normal, and does the same on every child.
    void setGrey(bool grey);
    bool isGrey() const { return _grey; }
    float getLightMultiple() const { return _lightMultiple; }

    void addShiningChild(ShiningObject* child);
    void removeShiningChild(ShiningObject* child);
    void removeShiningChildren();
    const std::vector<ShiningObject*>& getShiningChildren() const { return _shiningChildren; }

    void setMaxLightMultiple(float value) { _maxLightMultiple = value; }
    float getMaxLightMultiple() const { return _maxLightMultiple; }
    void setMaxDarkMultiple(float value) { _maxDarkMultiple = value; }
    float getMaxDarkMultiple() const { return _maxDarkMultiple; }

    // Makes this object's own light state (with the light last shown) and puts it, or the grey state
    // when grey, on the node. Compiles the shared programs on first use.
    void createGLProgram();
    // Takes the own state off the node and releases it; the shared program and grey state stay.
    void deleteGLProgram();
    e2d::ProgramState* getShiningProgramState() const { return _shiningState; }

    // The process-wide light program and grey state (made on first use; null without a GL context).
    static e2d::GLProgram* getLightProgram();
    static e2d::ProgramState* getGreyProgramState();

  protected:
    ShiningObject() = default;
    ShiningObject(const ShiningObject&) = delete;
    ShiningObject& operator=(const ShiningObject&) = delete;

    // The grey switch shared by the node classes' viewGrey.
    void showGrey(bool grey);
    bool passesLightTo(const ShiningObject* other) const;

    // The node that draws with the states; set by the node classes.
    e2d::Node* _shiningNode = nullptr;
    e2d::ProgramState* _shiningState = nullptr;  // one reference, owned
    float _maxLightMultiple = 1.6f;
    float _maxDarkMultiple = 1.0f;
    float _shiningTime = 0.0f;
    float _shiningSpeed = 0.0f;
    bool _grey = false;
    float _lightMultiple = 1.0f;
    std::vector<ShiningObject*> _shiningChildren;
    // Objects that hold this one as a child, so that it can leave their lists when it goes.
    std::vector<ShiningObject*> _shiningParents;

  private:
    static e2d::GLProgram* _gl_program_light;
    static int _gl_location_multiple;
    static e2d::ProgramState* _gl_state_grey;
};

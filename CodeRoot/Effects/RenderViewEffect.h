#pragma once
// A screen effect: a fragment program on the render view sprite whose uniforms move for a while.
//
// The base effect is the plain picture (white tint, texture times vertex colour); it is every sprite's
// default. Starting an effect sets the sprite's colour to its tint and puts the effect's own program
// state on the sprite. A timed effect that has run its course hands the sprite back to the default with
// setEffect(nullptr). Each effect compiles its own program when it is made; effects are made only at
// the few events that play them. Main thread only.

#include "engine/base/Ref.h"
#include "engine/math/Color.h"

namespace e2d {
class GLProgram;
class ProgramState;
}  // namespace e2d

class RenderViewSprite;

class RenderViewEffect : public e2d::Ref {
  public:
    static RenderViewEffect* create();

    ~RenderViewEffect() override;
    virtual bool init();
    virtual void startEffect(RenderViewSprite* sprite);
    virtual void update(float dt) {}

    RenderViewSprite* getSprite() const { return _sprite; }
    const e2d::Color3B& getTint() const { return _tint; }
    e2d::GLProgram* getProgram() const { return _program.get(); }
    e2d::ProgramState* getProgramState() const { return _programState.get(); }

  protected:
    RenderViewEffect() = default;
    template <class T, class... Args>
    friend T* e2d::createAutoreleased(Args&&... args);

    // Compiles the fragment source with the standard vertex source and makes the effect's own state.
    bool initWithFragment(const char* fragmentSource);
    // Binds the tiling normal map of the wave programs, when it can be loaded.
    void bindNormalMap();

    RenderViewSprite* _sprite = nullptr;  // not retained: the sprite holds the effect
    e2d::Color3B _tint = e2d::Color3B::WHITE;
    e2d::RefPtr<e2d::GLProgram> _program;
    e2d::RefPtr<e2d::ProgramState> _programState;
};

#pragma once
// Shader programs by name: the built-in ones (compiled on first request) and any the game adds.
//
// Also keeps one shared ProgramState per program name, so that nodes that use a program without own
// uniform values share one state object. Main thread only; destroyInstance() must run before the GL
// context goes away.

#include <string>
#include <unordered_map>

#include "engine/base/Ref.h"
#include "engine/render/GLProgram.h"
#include "engine/render/ProgramState.h"

namespace e2d {

class GLProgramCache {
  public:
    static GLProgramCache* getInstance();
    static void destroyInstance();

    // The program of that name; built-in ones are compiled on first request. nullptr when unknown.
    GLProgram* getGLProgram(const std::string& name);
    void addGLProgram(GLProgram* program, const std::string& name);
    // The shared state of the named program.
    ProgramState* getProgramState(const std::string& name);

  private:
    GLProgramCache() = default;
    ~GLProgramCache();
    GLProgram* compileBuiltin(const std::string& name);

    std::unordered_map<std::string, RefPtr<GLProgram>> _programs;
    std::unordered_map<std::string, RefPtr<ProgramState>> _states;
};

}  // namespace e2d

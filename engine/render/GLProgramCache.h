#pragma once
// Shader programs by name: the built-in ones (compiled on first request) and any the game adds.
//
// Also keeps one shared ProgramState per program name, so that nodes that use a program without own
// uniform values share one state object. Main thread only; destroyInstance() must run before the GL
// context goes away.

#include <string>
#include <string_view>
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
    GLProgram* getGLProgram(std::string_view name);
    void addGLProgram(GLProgram* program, const std::string& name);
    // The shared state of the named program.
    // Looked up without building a string: nodes without a state of their own ask every frame.
    ProgramState* getProgramState(std::string_view name);

  private:
    GLProgramCache() = default;
    ~GLProgramCache();
    GLProgram* compileBuiltin(std::string_view name);

    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    template <class T>
    using ByName = std::unordered_map<std::string, T, NameHash, std::equal_to<>>;
    ByName<RefPtr<GLProgram>> _programs;
    ByName<RefPtr<ProgramState>> _states;
};

}  // namespace e2d

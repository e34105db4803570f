/*
 * Hands out programs and their shared states by name, creating each on first request.
 * getProgramState builds on getGLProgram, which falls back to compileBuiltin when the name is not
 * in the table. Both tables hold references, so the raw pointers returned are borrowed from the
 * cache. Adding a program under a name also drops the state kept for that name.
 */
#include "engine/render/GLProgramCache.h"

#include "engine/base/Log.h"

namespace e2d {

namespace {
GLProgramCache* g_cache = nullptr;
}

GLProgramCache* GLProgramCache::getInstance() {
    if (!g_cache) g_cache = new GLProgramCache();
    return g_cache;
}

void GLProgramCache::destroyInstance() {
    delete g_cache;
    g_cache = nullptr;
}

// States go first, since each was initialised with a program from the other table.
GLProgramCache::~GLProgramCache() {
    _states.clear();
    _programs.clear();
}

GLProgram* GLProgramCache::compileBuiltin(std::string_view name) {
    const char* vs = nullptr;
    const char* fs = nullptr;
    // Both names use the same sources, but each gets its own program object under its own key.
    if (name == GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR ||
        name == GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP) {
        vs = GLProgram::POSITION_TEXTURE_COLOR_VERT;
        fs = GLProgram::POSITION_TEXTURE_COLOR_FRAG;
    } else if (name == GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST) {
        vs = GLProgram::POSITION_TEXTURE_COLOR_VERT;
        fs = GLProgram::POSITION_TEXTURE_ALPHA_TEST_FRAG;
    } else if (name == GLProgram::SHADER_NAME_POSITION_COLOR) {
        vs = GLProgram::POSITION_COLOR_VERT;
        fs = GLProgram::POSITION_COLOR_FRAG;
    } else if (name == GLProgram::SHADER_NAME_POSITION_TEXTURE_A8_COLOR) {
        vs = GLProgram::POSITION_TEXTURE_COLOR_VERT;
        fs = GLProgram::POSITION_TEXTURE_A8_COLOR_FRAG;
    } else if (name == GLProgram::SHADER_NAME_GREY) {
        vs = GLProgram::POSITION_TEXTURE_COLOR_VERT;
        fs = GLProgram::GREY_FRAG;
    } else {
        return nullptr;
    }
    auto* program = new GLProgram();
    if (!program->initWithByteArrays(vs, fs)) {
        program->release();
        return nullptr;
    }
    // The key is copied into a string, because the view need not outlive the call.
    _programs[std::string(name)] = program;
    program->release();  // the cache's RefPtr holds it now
    return program;
}

GLProgram* GLProgramCache::getGLProgram(std::string_view name) {
    auto it = _programs.find(name);
    if (it != _programs.end()) return it->second.get();
    GLProgram* p = compileBuiltin(name);
    // A built-in that fails to compile ends here too. Nothing is stored for it, so the next
    // request tries again.
    if (!p) logError("GLProgramCache: no program named \"%.*s\"", int(name.size()), name.data());
    return p;
}

void GLProgramCache::addGLProgram(GLProgram* program, const std::string& name) {
    if (!program) return;
    _programs[name] = program;
    // The old state was built on the replaced program. The next getProgramState call makes a new
    // one.
    _states.erase(name);
}

ProgramState* GLProgramCache::getProgramState(std::string_view name) {
    auto it = _states.find(name);
    if (it != _states.end()) return it->second.get();
    GLProgram* program = getGLProgram(name);
    if (!program) return nullptr;
    auto* state = new ProgramState();
    state->init(program);
    _states[std::string(name)] = state;
    state->release();
    return state;
}

}  // namespace e2d

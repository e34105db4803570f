/*
 * Builds a GL program from two source strings and serves its uniforms from a table read once after
 * linking. Sources come in as text or through FileUtils, and both ways end in initWithByteArrays,
 * which compiles, binds the attribute slots, links and calls readUniforms. A failed compile or
 * link leaves its reason in _errorLog and makes the init return false. Binding and deleting go
 * through glstate, so that its record of the current program stays right. Uniform uploads land in
 * whichever program is current, so use() has to come before them.
 */
#include "engine/render/GLProgram.h"

#include <cstring>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/GL.h"
#include "engine/render/GLStateCache.h"

namespace e2d {

GLProgram::~GLProgram() {
    // glstate forgets the name if it is the current one. GL may give the same number to a later
    // program, whose useProgram call would otherwise be skipped.
    if (_program) glstate::deleteProgram(_program);
}

GLProgram* GLProgram::createWithByteArrays(const std::string& vertexSource,
                                           const std::string& fragmentSource) {
    auto* program = new GLProgram();
    if (!program->initWithByteArrays(vertexSource, fragmentSource)) {
        program->release();
        return nullptr;
    }
    program->autorelease();
    return program;
}

std::string GLProgram::prepareFragmentSource(const std::string& source) {
    if (source.find("precision ") != std::string::npos) return source;
    static const char* header = "precision mediump float;\n";
    // A #version line must stay first.
    size_t start = source.find_first_not_of(" \t\r\n");
    if (start != std::string::npos && source.compare(start, 8, "#version") == 0) {
        size_t eol = source.find('\n', start);
        // With no line end after the directive, one is added so that the header does not become
        // part of it.
        if (eol == std::string::npos) return source + "\n" + header;
        return source.substr(0, eol + 1) + header + source.substr(eol + 1);
    }
    return header + source;
}

bool GLProgram::compile(uint32_t type, const std::string& source, uint32_t& shader) {
    shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return true;
    GLint len = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &len);
    // The reported length includes the closing NUL, so a 40-character message gives 41.
    std::string log(size_t(len > 1 ? len : 1), '\0');
    glGetShaderInfoLog(shader, len, nullptr, log.data());
    log.resize(std::strlen(log.c_str()));  // the driver's text ends at its NUL
    _errorLog = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
    glDeleteShader(shader);
    // Zero tells initWithByteArrays that this shader is already gone and needs no delete.
    shader = 0;
    return false;
}

bool GLProgram::initWithByteArrays(const std::string& vertexSource, const std::string& fragmentSource) {
    _errorLog.clear();
    clearGLErrors();
    GLuint vs = 0, fs = 0;
    // A failed vertex shader skips the fragment compile. If only the fragment shader fails, vs is
    // still live and is deleted here.
    if (!compile(GL_VERTEX_SHADER, vertexSource, vs) ||
        !compile(GL_FRAGMENT_SHADER, prepareFragmentSource(fragmentSource), fs)) {
        if (vs) glDeleteShader(vs);
        logError("GLProgram: %s", _errorLog.c_str());
        return false;
    }
    _program = glCreateProgram();
    glAttachShader(_program, vs);
    glAttachShader(_program, fs);
    // Attribute locations take effect at the next link, so these calls must stay before
    // glLinkProgram.
    glBindAttribLocation(_program, VERTEX_ATTRIB_POSITION, ATTRIBUTE_NAME_POSITION);
    glBindAttribLocation(_program, VERTEX_ATTRIB_COLOR, ATTRIBUTE_NAME_COLOR);
    glBindAttribLocation(_program, VERTEX_ATTRIB_TEX_COORD, ATTRIBUTE_NAME_TEX_COORD);
    glLinkProgram(_program);
    // The program keeps its compiled code; the shader objects can go now.
    glDetachShader(_program, vs);
    glDetachShader(_program, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(_program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(_program, GL_INFO_LOG_LENGTH, &len);
        std::string log(size_t(len > 1 ? len : 1), '\0');
        glGetProgramInfoLog(_program, len, nullptr, log.data());
        log.resize(std::strlen(log.c_str()));
        _errorLog = "link: " + log;
        logError("GLProgram: %s", _errorLog.c_str());
        glstate::deleteProgram(_program);
        _program = 0;
        return false;
    }
    readUniforms();
    // glUniform1i writes to the current program, so this one has to be bound first.
    use();
    if (const Uniform* s = getUniform(UNIFORM_NAME_SAMPLER0)) glUniform1i(s->location, 0);
    return checkGLError("GLProgram::initWithByteArrays");
}

bool GLProgram::initWithFilenames(const std::string& vertexFile, const std::string& fragmentFile) {
    auto* fu = FileUtils::getInstance();
    std::string vs = fu->getStringFromFile(vertexFile);
    std::string fs = fu->getStringFromFile(fragmentFile);
    if (vs.empty() || fs.empty()) {
        // When both sources are empty, the vertex file is the one named.
        logError("GLProgram: cannot read shader \"%s\"",
                 vs.empty() ? vertexFile.c_str() : fragmentFile.c_str());
        return false;
    }
    return initWithByteArrays(vs, fs);
}

void GLProgram::readUniforms() {
    _uniforms.clear();
    GLint count = 0, maxLen = 0;
    glGetProgramiv(_program, GL_ACTIVE_UNIFORMS, &count);
    glGetProgramiv(_program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &maxLen);
    std::vector<char> name(size_t(maxLen > 0 ? maxLen : 1) + 1);
    for (GLint i = 0; i < count; ++i) {
        GLint size = 0;
        GLenum type = 0;
        GLsizei len = 0;
        glGetActiveUniform(_program, GLuint(i), GLsizei(name.size()), &len, &size, &type, name.data());
        // "u_lights[0]" (11 characters) is stored as "u_lights" (8). The size test keeps the
        // subtraction from wrapping on short names.
        std::string n(name.data(), size_t(len));
        // Arrays are reported as "name[0]"; callers use the bare name.
        if (n.size() > 3 && n.compare(n.size() - 3, 3, "[0]") == 0) n.resize(n.size() - 3);
        Uniform u;
        u.location = glGetUniformLocation(_program, n.c_str());
        u.type = type;
        u.size = size;
        _uniforms[n] = u;
    }
    const Uniform* mvp = getUniform(UNIFORM_NAME_MVP_MATRIX);
    // A location of -1 makes setUniformsForBuiltins return without touching GL.
    _mvpLocation = mvp ? mvp->location : -1;
}

// The pointer leads into _uniforms and holds until readUniforms clears the table.
const GLProgram::Uniform* GLProgram::getUniform(const std::string& name) const {
    auto it = _uniforms.find(name);
    return it == _uniforms.end() ? nullptr : &it->second;
}

int32_t GLProgram::getUniformLocation(const std::string& name) const {
    const Uniform* u = getUniform(name);
    return u ? u->location : -1;
}

int32_t GLProgram::getAttribLocation(const std::string& name) const {
    return _program ? glGetAttribLocation(_program, name.c_str()) : -1;
}

void GLProgram::use() {
    glstate::useProgram(_program);
}

void GLProgram::setUniformsForBuiltins(const Mat4& projection) {
    if (_mvpLocation < 0) return;
    // GL keeps uniform values in the program object, so this comparison still holds after other
    // programs were used in between.
    if (_projectionSet && projection == _lastProjection) return;
    // The upload goes to the current program, so callers must have called use() first.
    glUniformMatrix4fv(_mvpLocation, 1, GL_FALSE, projection.m);
    _lastProjection = projection;
    _projectionSet = true;
}

}  // namespace e2d

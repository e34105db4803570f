#pragma once
// A linked GLSL ES 1.00 shader program with its attribute bindings and active uniforms.
//
// Vertex attributes are bound to fixed locations before linking (a_position 0, a_color 1, a_texCoord 2)
// so that any program can draw the renderer's one vertex layout. Positions reach the shader already in
// world space (the renderer transforms vertices on the CPU), so u_MVPMatrix carries the projection only.
// The standard varyings are v_fragmentColor and v_texCoord, the main texture is u_texture on unit 0.
// A fragment source without a precision statement gets "precision mediump float;" in front, so the same
// code compiles under desktop GLES2, Mesa and WebGL. Main thread only, with a current context.

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/base/Ref.h"
#include "engine/math/Mat4.h"

namespace e2d {

class GLProgram : public Ref {
  public:
    enum VertexAttrib : uint32_t {
        VERTEX_ATTRIB_POSITION = 0,
        VERTEX_ATTRIB_COLOR = 1,
        VERTEX_ATTRIB_TEX_COORD = 2
    };

    static constexpr const char* ATTRIBUTE_NAME_POSITION = "a_position";
    static constexpr const char* ATTRIBUTE_NAME_COLOR = "a_color";
    static constexpr const char* ATTRIBUTE_NAME_TEX_COORD = "a_texCoord";
    static constexpr const char* UNIFORM_NAME_MVP_MATRIX = "u_MVPMatrix";
    static constexpr const char* UNIFORM_NAME_SAMPLER0 = "u_texture";
    static constexpr const char* UNIFORM_NAME_ALPHA_TEST_VALUE = "u_alpha_value";

    // Names of the built-in programs in GLProgramCache.
    static constexpr const char* SHADER_NAME_POSITION_TEXTURE_COLOR = "ShaderPositionTextureColor";
    // The same program: kept as its own name because callers ask for "no model-view" explicitly.
    static constexpr const char* SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP =
        "ShaderPositionTextureColor_noMVP";
    static constexpr const char* SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST =
        "ShaderPositionTextureColorAlphaTest";
    static constexpr const char* SHADER_NAME_POSITION_COLOR = "ShaderPositionColor";
    static constexpr const char* SHADER_NAME_POSITION_TEXTURE_A8_COLOR = "ShaderPositionTextureA8Color";
    static constexpr const char* SHADER_NAME_GREY = "ShaderUIGrayScale";

    // The standard sources, for programs that reuse one half.
    static const char* const POSITION_TEXTURE_COLOR_VERT;
    static const char* const POSITION_TEXTURE_COLOR_NO_MVP_VERT;
    static const char* const POSITION_TEXTURE_COLOR_FRAG;
    static const char* const POSITION_COLOR_VERT;
    static const char* const POSITION_COLOR_FRAG;
    static const char* const POSITION_TEXTURE_ALPHA_TEST_FRAG;
    static const char* const POSITION_TEXTURE_A8_COLOR_FRAG;
    static const char* const GREY_FRAG;

    struct Uniform {
        int32_t location = -1;
        uint32_t type = 0;  // GL type enum (GL_FLOAT_VEC2, GL_SAMPLER_2D, ...)
        int32_t size = 1;
    };

    GLProgram() = default;
    ~GLProgram() override;

    // Autoreleased, or nullptr (with the compiler's log) when compiling or linking fails.
    static GLProgram* createWithByteArrays(const std::string& vertexSource,
                                           const std::string& fragmentSource);
    bool initWithByteArrays(const std::string& vertexSource, const std::string& fragmentSource);
    // Reads the fragment source from a file through FileUtils.
    bool initWithFilenames(const std::string& vertexFile, const std::string& fragmentFile);

    uint32_t getProgram() const { return _program; }
    const Uniform* getUniform(const std::string& name) const;
    int32_t getUniformLocation(const std::string& name) const;
    int32_t getAttribLocation(const std::string& name) const;
    const std::unordered_map<std::string, Uniform>& getUniforms() const { return _uniforms; }
    const std::string& getErrorLog() const { return _errorLog; }

    void use();
    // Uploads the projection to u_MVPMatrix when the program has it and the value changed.
    void setUniformsForBuiltins(const Mat4& projection);

    // The fragment source as compiled (with the precision header when it needed one).
    static std::string prepareFragmentSource(const std::string& source);

  private:
    bool compile(uint32_t type, const std::string& source, uint32_t& shader);
    void readUniforms();

    uint32_t _program = 0;
    std::unordered_map<std::string, Uniform> _uniforms;
    int32_t _mvpLocation = -1;
    Mat4 _lastProjection;
    bool _projectionSet = false;
    std::string _errorLog;
};

}  // namespace e2d

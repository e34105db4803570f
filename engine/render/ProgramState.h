#pragma once
// Per-node shader program state: the program and the uniform values one node draws with.
//
// Two states with the same program and equal uniform values compare equal (and hash equally), so the
// renderer batches nodes that each hold their own state. Texture uniforms take a texture unit: unit 0 is
// the command's own texture, so automatically chosen units start at 1. Setting a uniform the program does
// not have logs one warning and is ignored. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Mat4.h"

namespace e2d {

class GLProgram;
class Texture2D;

struct Vec4 {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
    constexpr Vec4() = default;
    constexpr Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
};

class ProgramState : public Ref {
  public:
    ProgramState() = default;
    ~ProgramState() override;

    // Autoreleased, or nullptr for a null program.
    static ProgramState* create(GLProgram* program);
    // The shared state of a cached program (GLProgramCache); not to be given own uniform values.
    static ProgramState* getOrCreateWithGLProgramName(const std::string& name);
    bool init(GLProgram* program);

    GLProgram* getGLProgram() const { return _program; }
    // Keeps the values whose names the new program also has.
    void setGLProgram(GLProgram* program);

    void setUniformInt(const std::string& name, int value);
    void setUniformFloat(const std::string& name, float value);
    void setUniformVec2(const std::string& name, const Vec2& value);
    void setUniformVec3(const std::string& name, const Vec3& value);
    void setUniformVec4(const std::string& name, const Vec4& value);
    void setUniformColor(const std::string& name, const Color4F& value);
    void setUniformMat4(const std::string& name, const Mat4& value);
    // Binds the texture to the next free unit (from 1) or to the unit this name already has.
    void setUniformTexture(const std::string& name, Texture2D* texture);
    void setUniformTexture(const std::string& name, Texture2D* texture, unsigned unit);

    bool hasUniform(const std::string& name) const;
    // Reads a float uniform's value back (tests and effects); false when it was never set.
    bool getUniformFloat(const std::string& name, float& out) const;
    bool getUniformVec2(const std::string& name, Vec2& out) const;
    size_t getUniformCount() const { return _values.size(); }

    // Hash of the program and every value; equal states have equal hashes.
    uint64_t getValueHash() const;
    bool equals(const ProgramState& other) const;

    // A new state (one reference, not autoreleased) with the same program and values.
    ProgramState* clone() const;

    // Makes the program current, uploads the projection and every value, binds the extra textures.
    void apply(const Mat4& projection) const;

  private:
    struct Value {
        std::string name;
        int32_t location = -1;
        uint32_t type = 0;
        float f[16] = {};
        int32_t i = 0;
        uint32_t textureName = 0;
        Texture2D* texture = nullptr;  // retained
        uint32_t unit = 0;
    };
    Value* slot(const std::string& name, uint32_t expectedType);
    void setFloats(const std::string& name, uint32_t type, const float* v, int count);
    void clearValues();

    GLProgram* _program = nullptr;  // retained
    std::vector<Value> _values;     // sorted by location
    uint32_t _nextUnit = 1;
    mutable uint64_t _hash = 0;
    mutable bool _hashDirty = true;
};

}  // namespace e2d

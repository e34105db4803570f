/*
 * Holds the uniform values for drawing with a shader program, compares and hashes them, and sends
 * them to GL. Setters find or create an entry through slot(), which checks new names against the
 * program, and a changed value marks the cached hash stale. Entries stay sorted by location, so
 * two states can be walked in step whatever order their values were set in. An entry with a
 * texture owns a reference to it. The stored values reach GL only in apply().
 */
#include "engine/render/ProgramState.h"

#include <algorithm>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/GL.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/Texture2D.h"

namespace e2d {

namespace {
// One FNV-1a run over n bytes. Passing the previous result as h chains several fields into one
// hash, so the order of the calls matters.
uint64_t fnv(uint64_t h, const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

// How many floats of Value::f a uniform type uses. Zero makes getValueHash() and equals() look at
// the integer and the texture name instead.
int floatCount(uint32_t type) {
    switch (type) {
        case GL_FLOAT:
            return 1;
        case GL_FLOAT_VEC2:
            return 2;
        case GL_FLOAT_VEC3:
            return 3;
        case GL_FLOAT_VEC4:
            return 4;
        case GL_FLOAT_MAT4:
            return 16;
        default:
            return 0;
    }
}

bool isSampler(uint32_t type) {
    return type == GL_SAMPLER_2D || type == GL_SAMPLER_CUBE;
}
bool isInt(uint32_t type) {
    return type == GL_INT || type == GL_BOOL;
}
}  // namespace

ProgramState::~ProgramState() {
    clearValues();
    if (_program) _program->release();
}

void ProgramState::clearValues() {
    for (auto& v : _values)
        if (v.texture) v.texture->release();
    _values.clear();
}

ProgramState* ProgramState::create(GLProgram* program) {
    return createAutoreleased<ProgramState>(program);
}

ProgramState* ProgramState::getOrCreateWithGLProgramName(const std::string& name) {
    return GLProgramCache::getInstance()->getProgramState(name);
}

bool ProgramState::init(GLProgram* program) {
    if (!program) return false;
    setGLProgram(program);
    return true;
}

// Keeps an entry only if the new program has a uniform of the same name and type. With a null
// program nothing matches, so every value goes and its texture is released.
void ProgramState::setGLProgram(GLProgram* program) {
    if (program == _program) return;
    if (program) program->retain();
    if (_program) _program->release();
    _program = program;
    std::vector<Value> kept;
    for (auto& v : _values) {
        const GLProgram::Uniform* u = program ? program->getUniform(v.name) : nullptr;
        if (u && u->type == v.type) {
            v.location = u->location;
            // The copy takes over the texture reference without a retain, because the old vector
            // is replaced below without releasing its textures.
            kept.push_back(v);
        } else if (v.texture) {
            v.texture->release();
        }
    }
    _values = std::move(kept);
    // The same names can have their locations in another order in the new program: values at 0 and
    // 3 may move to 5 and 2.
    std::sort(_values.begin(), _values.end(),
              [](const Value& a, const Value& b) { return a.location < b.location; });
    _hashDirty = true;
}

// Returns the entry for a name, adding a zeroed one when the program has a uniform of that name
// and a fitting type. The pointer goes into _values, so it is good only until the vector next
// changes.
ProgramState::Value* ProgramState::slot(const std::string& name, uint32_t expectedType) {
    for (auto& v : _values)
        if (v.name == name) return &v;
    const GLProgram::Uniform* u = _program ? _program->getUniform(name) : nullptr;
    if (!u) {
        logWarning("ProgramState: the program has no uniform \"%s\"", name.c_str());
        return nullptr;
    }
    // GL_INT also fits bools and samplers, since glUniform1i sets those too. A float offered for a
    // vec2 is refused.
    bool compatible =
        u->type == expectedType || (expectedType == GL_INT && (isInt(u->type) || isSampler(u->type)));
    if (!compatible) {
        logWarning("ProgramState: uniform \"%s\" has another type", name.c_str());
        return nullptr;
    }
    Value v;
    v.name = name;
    v.location = u->location;
    v.type = u->type;
    auto at = std::lower_bound(_values.begin(), _values.end(), v.location,
                               [](const Value& a, int32_t loc) { return a.location < loc; });
    _hashDirty = true;
    return &*_values.insert(at, v);
}

void ProgramState::setFloats(const std::string& name, uint32_t type, const float* values, int count) {
    Value* v = slot(name, type);
    if (!v) return;
    // An unchanged value leaves the cached hash valid. Setting zeros on a new entry also returns
    // here, but slot() has already stored the entry and marked the hash stale.
    if (std::memcmp(v->f, values, sizeof(float) * size_t(count)) == 0) return;
    std::memcpy(v->f, values, sizeof(float) * size_t(count));
    _hashDirty = true;
}

void ProgramState::setUniformInt(const std::string& name, int value) {
    Value* v = slot(name, GL_INT);
    if (!v) return;
    v->i = value;
    _hashDirty = true;
}

void ProgramState::setUniformFloat(const std::string& name, float value) {
    setFloats(name, GL_FLOAT, &value, 1);
}

void ProgramState::setUniformVec2(const std::string& name, const Vec2& value) {
    float f[2] = {value.x, value.y};
    setFloats(name, GL_FLOAT_VEC2, f, 2);
}

void ProgramState::setUniformVec3(const std::string& name, const Vec3& value) {
    float f[3] = {value.x, value.y, value.z};
    setFloats(name, GL_FLOAT_VEC3, f, 3);
}

void ProgramState::setUniformVec4(const std::string& name, const Vec4& value) {
    float f[4] = {value.x, value.y, value.z, value.w};
    setFloats(name, GL_FLOAT_VEC4, f, 4);
}

void ProgramState::setUniformColor(const std::string& name, const Color4F& c) {
    setUniformVec4(name, Vec4(c.r, c.g, c.b, c.a));
}

void ProgramState::setUniformMat4(const std::string& name, const Mat4& value) {
    setFloats(name, GL_FLOAT_MAT4, value.m, 16);
}

void ProgramState::setUniformTexture(const std::string& name, Texture2D* texture) {
    // A stored name keeps its unit, so replacing its texture uses up no units. Otherwise the first
    // name gets unit 1 and the next gets 2; an explicit unit 5 makes the next automatic one 6.
    for (auto& v : _values)
        if (v.name == name) return setUniformTexture(name, texture, v.unit);
    setUniformTexture(name, texture, _nextUnit);
}

void ProgramState::setUniformTexture(const std::string& name, Texture2D* texture, unsigned unit) {
    Value* v = slot(name, GL_SAMPLER_2D);
    if (!v) return;
    // Retaining first keeps the texture alive when the same one is set again.
    if (texture) texture->retain();
    if (v->texture) v->texture->release();
    v->texture = texture;
    v->textureName = texture ? texture->getName() : 0;
    v->unit = unit;
    v->i = int32_t(unit);
    if (unit >= _nextUnit) _nextUnit = unit + 1;
    _hashDirty = true;
}

bool ProgramState::hasUniform(const std::string& name) const {
    for (const auto& v : _values)
        if (v.name == name) return true;
    return false;
}

bool ProgramState::getUniformFloat(const std::string& name, float& out) const {
    for (const auto& v : _values)
        if (v.name == name && v.type == GL_FLOAT) {
            out = v.f[0];
            return true;
        }
    return false;
}

bool ProgramState::getUniformVec2(const std::string& name, Vec2& out) const {
    for (const auto& v : _values)
        if (v.name == name && v.type == GL_FLOAT_VEC2) {
            out = Vec2(v.f[0], v.f[1]);
            return true;
        }
    return false;
}

// Recomputed only when stale. Locations stand in for names, which works because the program is
// hashed as well.
uint64_t ProgramState::getValueHash() const {
    if (!_hashDirty) return _hash;
    uint64_t h = 14695981039346656037ull;
    uint32_t program = _program ? _program->getProgram() : 0;
    h = fnv(h, &program, sizeof program);
    for (const auto& v : _values) {
        h = fnv(h, &v.location, sizeof v.location);
        int n = floatCount(v.type);
        if (n) {
            h = fnv(h, v.f, sizeof(float) * size_t(n));
        } else {
            h = fnv(h, &v.i, sizeof v.i);
            h = fnv(h, &v.textureName, sizeof v.textureName);
        }
    }
    _hash = h;
    _hashDirty = false;
    return h;
}

// The cheap tests come first, but different values can share a hash, so the entries decide. Both
// lists are sorted by location, so index k must hold the same uniform in each. Floats compare by
// their bytes: 0.0 and -0.0 count as different.
bool ProgramState::equals(const ProgramState& o) const {
    if (this == &o) return true;
    if (_program != o._program || _values.size() != o._values.size()) return false;
    if (getValueHash() != o.getValueHash()) return false;
    for (size_t k = 0; k < _values.size(); ++k) {
        const Value& a = _values[k];
        const Value& b = o._values[k];
        if (a.location != b.location || a.type != b.type) return false;
        int n = floatCount(a.type);
        if (n ? std::memcmp(a.f, b.f, sizeof(float) * size_t(n)) != 0
              : (a.i != b.i || a.textureName != b.textureName))
            return false;
    }
    return true;
}

// Copying the vector copies bare texture pointers, so each needs its own retain to balance the
// release in the copy's destructor. setGLProgram() has already taken the copy's reference to the
// program.
ProgramState* ProgramState::clone() const {
    auto* copy = new ProgramState();
    copy->setGLProgram(_program);
    copy->_values = _values;
    for (auto& v : copy->_values)
        if (v.texture) v.texture->retain();
    copy->_nextUnit = _nextUnit;
    return copy;
}

// glUniform calls write to the program in use, so use() must come first. Stored values follow the
// built-in ones and win if both set the same location.
void ProgramState::apply(const Mat4& projection) const {
    if (!_program) return;
    _program->use();
    _program->setUniformsForBuiltins(projection);
    for (const auto& v : _values) {
        switch (v.type) {
            case GL_FLOAT:
                glUniform1fv(v.location, 1, v.f);
                break;
            case GL_FLOAT_VEC2:
                glUniform2fv(v.location, 1, v.f);
                break;
            case GL_FLOAT_VEC3:
                glUniform3fv(v.location, 1, v.f);
                break;
            case GL_FLOAT_VEC4:
                glUniform4fv(v.location, 1, v.f);
                break;
            case GL_FLOAT_MAT4:
                glUniformMatrix4fv(v.location, 1, GL_FALSE, v.f);
                break;
            case GL_SAMPLER_2D:
                glUniform1i(v.location, v.i);
                glstate::bindTexture2D(v.unit, v.textureName);
                break;
            default:
                glUniform1i(v.location, v.i);
                break;
        }
    }
}

}  // namespace e2d

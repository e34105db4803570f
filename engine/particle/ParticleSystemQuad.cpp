/*
 * Builds an emitter from a configuration and, on each draw, turns its live particles into textured
 * quads. A file is read into a dictionary, the dictionary is parsed into settings, and the
 * settings initialise the emitter before its texture is looked up. The texture setters all end up
 * maintaining the same two things, the retained texture and the four corner coordinates in _uv.
 * draw() combines those with the particles' positions, sizes and colours, overwrites _quads from
 * the front, and adds one command initialised with that buffer and the number of quads filled.
 */
#include "engine/particle/ParticleSystemQuad.h"

#include <algorithm>
#include <cmath>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace e2d {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// Clamping first keeps the cast in range, and adding 0.5 before truncation rounds to the nearest
// value: 0.5 becomes 127.5 + 0.5 = 128, while 1.7 is clamped to 1 and becomes 255.
uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}
}  // namespace

ParticleSystemQuad::ParticleSystemQuad() = default;

// Balances the retain taken in setTextureWithRect().
ParticleSystemQuad::~ParticleSystemQuad() {
    if (_texture) _texture->release();
}

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile) {
    return createAutoreleasedWith<ParticleSystemQuad>(
        [&](ParticleSystemQuad* p) { return p->initWithFile(plistFile); });
}

ParticleSystemQuad* ParticleSystemQuad::create(const ValueMap& dictionary, const std::string& directory) {
    return createAutoreleasedWith<ParticleSystemQuad>(
        [&](ParticleSystemQuad* p) { return p->initWithDictionary(dictionary, directory); });
}

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(int count) {
    return createAutoreleasedWith<ParticleSystemQuad>(
        [&](ParticleSystemQuad* p) { return p->initWithTotalParticles(count); });
}

bool ParticleSystemQuad::initWithFile(const std::string& plistFile) {
    FileUtils* fu = FileUtils::getInstance();
    if (plistFile.empty() || !fu->isFileExist(plistFile)) {
        logError("ParticleSystemQuad: no particle file '%s'", plistFile.c_str());
        return false;
    }
    ValueMap dictionary = fu->getValueMapFromFile(plistFile);
    if (dictionary.empty()) {
        logError("ParticleSystemQuad: '%s' is not a particle configuration", plistFile.c_str());
        return false;
    }
    // The file's own directory is passed on so that a texture named in the configuration can be
    // found beside it.
    return initWithDictionary(dictionary, pathDirectory(plistFile));
}

bool ParticleSystemQuad::initWithDictionary(const ValueMap& dictionary, const std::string& directory) {
    ParticleSettings settings;
    std::string error;
    if (!settings.readFromDictionary(dictionary, error)) {
        logError("ParticleSystemQuad: %s", error.c_str());
        return false;
    }
    if (!initWithSettings(settings)) return false;
    const std::string& name = settings.textureFileName;
    if (!name.empty()) {
        FileUtils* fu = FileUtils::getInstance();
        std::string path = name;
        // With directory "fx" and name "spark.png", "fx/spark.png" is used if it exists; otherwise
        // path stays "spark.png". Absolute names skip the directory.
        if (!FileUtils::isAbsolutePath(name) && !directory.empty() &&
            fu->isFileExist(pathJoin(directory, name)))
            path = pathJoin(directory, name);
        if (Texture2D* texture = TextureCache::getInstance()->addImage(path)) {
            setTexture(texture);
        } else {
            // A missing texture does not fail the initialisation: the emitter is still returned,
            // and it starts drawing once a texture is set.
            logWarning("ParticleSystemQuad: texture '%s' not found; the emitter draws nothing", name.c_str());
        }
    }
    return true;
}

// Holds one quad for each particle the emitter may have, so draw() only overwrites existing
// elements and never has to grow the vector.
void ParticleSystemQuad::capacityChanged() {
    _quads.resize(static_cast<size_t>(_totalParticles));
}

void ParticleSystemQuad::setTexture(Texture2D* texture) {
    if (!texture) return;
    Size size = texture->getContentSize();
    setTextureWithRect(texture, Rect(0, 0, size.width, size.height));
}

void ParticleSystemQuad::setTextureWithRect(Texture2D* texture, const Rect& rect) {
    if (!texture) return;
    // The new texture is retained before the old one is released, and setting the same texture
    // again leaves its reference count alone.
    if (texture != _texture) {
        texture->retain();
        if (_texture) _texture->release();
        _texture = texture;
    }
    float w = static_cast<float>(texture->getPixelsWide()), h = static_cast<float>(texture->getPixelsHigh());
    // Guards the divisions below; a texture without a size is still kept, but _uv stays as it was.
    if (w <= 0 || h <= 0) return;
    // Pixels become fractions of the texture: x from 32 to 64 in a texture 128 wide gives u = 0.25
    // and u2 = 0.5. Since v grows downwards from the top, the bottom corners take v2.
    float u = rect.getMinX() / w, v = rect.getMinY() / h, u2 = rect.getMaxX() / w, v2 = rect.getMaxY() / h;
    _uv[0] = Tex2F(u, v2);
    _uv[1] = Tex2F(u, v);
    _uv[2] = Tex2F(u2, v);
    _uv[3] = Tex2F(u2, v2);
}

void ParticleSystemQuad::setSpriteFrame(SpriteFrame* frame) {
    if (!frame || !frame->getTexture()) return;
    // Called only for its handling of the texture reference; the one-pixel rectangle is a
    // placeholder, because _uv is overwritten below with the frame's own corners. The order
    // therefore matters.
    setTextureWithRect(frame->getTexture(), Rect(0, 0, 1, 1));
    Tex2F tl, bl, tr, br;
    frame->getTexCoords(tl, bl, tr, br);
    _uv[0] = bl;
    _uv[1] = tl;
    _uv[2] = tr;
    _uv[3] = br;
}

BlendFunc ParticleSystemQuad::getDrawBlendFunc() const {
    BlendFunc blend = _s.blendFunc;
    // Colours that draw() has already multiplied by alpha must not be multiplied by it again while
    // blending. Other source factors are left as configured.
    if (_texture && _texture->hasPremultipliedAlpha() && blend.src == blend::SRC_ALPHA)
        blend.src = blend::ONE;
    return blend;
}

void ParticleSystemQuad::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    // Reset before the early return, so that getQuadCount() reports 0 after a draw that had
    // nothing to show.
    _quadCount = 0;
    if (!_texture || _particles.empty()) return;
    bool premultiplied = _texture->hasPremultipliedAlpha();
    float nr = _displayedColor.r / 255.0f, ng = _displayedColor.g / 255.0f, nb = _displayedColor.b / 255.0f;
    float na = _displayedOpacity / 255.0f;
    // FREE particles need the world-to-node transform; it is the same for all of them.
    Mat4 worldToNode;
    if (_positionType == PositionType::FREE) worldToNode = getWorldToNodeTransform();
    for (const Particle& p : _particles) {
        if (_quadCount >= static_cast<int>(_quads.size())) break;
        Vec2 at;
        // startPos is where the emitter's reference point was for this particle: FREE brings it
        // from world space into node space, RELATIVE takes its offset from the node's present
        // position, and GROUPED ignores it so particles follow the node.
        switch (_positionType) {
            case PositionType::FREE:
                at = p.pos + worldToNode.transformPoint(p.startPos);
                break;
            case PositionType::RELATIVE:
                at = p.pos + (p.startPos - _position);
                break;
            case PositionType::GROUPED:
                at = p.pos;
                break;
        }
        float a = std::clamp(p.color.a, 0.0f, 1.0f) * na;
        float r = std::clamp(p.color.r, 0.0f, 1.0f) * nr, g = std::clamp(p.color.g, 0.0f, 1.0f) * ng,
              b = std::clamp(p.color.b, 0.0f, 1.0f) * nb;
        // Here a already includes the node's opacity, so fading the node darkens the colour too:
        // red 1 with alpha 0.5 at full opacity is stored as 128.
        if (premultiplied) r *= a, g *= a, b *= a;
        Color4B color(toByte(r), toByte(g), toByte(b), toByte(a));
        float half = p.size * 0.5f;
        V3F_C4B_T2F_Quad& q = _quads[static_cast<size_t>(_quadCount++)];
        if (p.rotation != 0.0f) {
            // Clockwise on screen, like node rotation.
            float rad = -p.rotation * kDegToRad;
            float c = std::cos(rad), s = std::sin(rad);
            // Turns a corner about the particle's centre. At rotation 90, c is about 0 and s is
            // -1, so the top-left corner (-half, half) lands at (half, half), a clockwise quarter
            // turn.
            auto corner = [&](float x, float y) {
                return Vec3(at.x + x * c - y * s, at.y + x * s + y * c, 0);
            };
            q.bl.vertices = corner(-half, -half);
            q.tl.vertices = corner(-half, half);
            q.tr.vertices = corner(half, half);
            q.br.vertices = corner(half, -half);
        } else {
            q.bl.vertices = Vec3(at.x - half, at.y - half, 0);
            q.tl.vertices = Vec3(at.x - half, at.y + half, 0);
            q.tr.vertices = Vec3(at.x + half, at.y + half, 0);
            q.br.vertices = Vec3(at.x + half, at.y - half, 0);
        }
        q.bl.colors = q.tl.colors = q.tr.colors = q.br.colors = color;
        q.bl.texCoords = _uv[0];
        q.tl.texCoords = _uv[1];
        q.tr.texCoords = _uv[2];
        q.br.texCoords = _uv[3];
    }
    _command.init(_globalZOrder, _texture, _programState, getDrawBlendFunc(), _quads.data(), _quadCount,
                  transform, flags);
    renderer->addCommand(&_command);
}

}  // namespace e2d

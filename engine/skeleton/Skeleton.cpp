/*
 * Poses a skeleton's bones and slots and turns the bones' local values into world matrices.
 * Construction builds bones, then the slots that refer to them, then applies the setup pose and
 * computes the matrices. Later changes to local values, flips or the skeleton's position reach
 * those matrices only through updateWorldTransform, which walks the bones in stored order and so
 * needs each parent stored before its children. Attachment lookups share one path, getAttachment,
 * which tries the current skin before the default one, so the skin in force decides what a slot
 * gets.
 */
#include "engine/skeleton/Skeleton.h"

#include <cmath>

#include "engine/skeleton/Animation.h"

namespace e2d {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;
}  // namespace

void Bone::setToSetupPose() {
    x = _data.x;
    y = _data.y;
    rotation = _data.rotation;
    scaleX = _data.scaleX;
    scaleY = _data.scaleY;
    shearX = _data.shearX;
    shearY = _data.shearY;
}

// Builds this bone's matrix from its local values and the parent's world matrix, which must
// already be up to date for this pass. Nothing is cached, so a stale parent gives a stale child.
void Bone::updateWorldTransform(const Skeleton& skeleton) {
    // The columns of the local matrix are the bone's x and y axes. The y axis sits 90 degrees
    // ahead of x, and each shear tilts just its own axis. A rotation of 90 with unit scale and no
    // shear gives la = 0, lb = -1, lc = 1, ld = 0.
    float rx = (rotation + shearX) * kDegToRad;
    float ry = (rotation + 90.0f + shearY) * kDegToRad;
    float la = std::cos(rx) * scaleX, lb = std::cos(ry) * scaleY;
    float lc = std::sin(rx) * scaleX, ld = std::sin(ry) * scaleY;
    float fx = skeleton.flipX ? -1.0f : 1.0f;
    float fy = skeleton.flipY ? -1.0f : 1.0f;
    // A root takes the flips and the skeleton's position directly; children receive both through
    // the parent matrix. With flipX, a root at x = 10 in a skeleton at x = 100 lands at 90.
    if (!_parent) {
        a = la * fx;
        b = lb * fx;
        c = lc * fy;
        d = ld * fy;
        worldX = x * fx + skeleton.x;
        worldY = y * fy + skeleton.y;
        return;
    }
    const Bone& p = *_parent;
    // The origin goes through the parent's full matrix in every mode; the transform mode limits
    // only what the 2x2 part inherits.
    worldX = p.a * x + p.b * y + p.worldX;
    worldY = p.c * x + p.d * y + p.worldY;
    // The parent's matrix without the skeleton's flips, for the modes that take only part of it.
    float pa = p.a * fx, pb = p.b * fx, pc = p.c * fy, pd = p.d * fy;
    float ma, mb, mc, md;  // the part of the parent that applies, before the flips
    switch (_data.transformMode) {
        case TransformMode::Normal:
            a = p.a * la + p.b * lc;
            b = p.a * lb + p.b * ld;
            c = p.c * la + p.d * lc;
            d = p.c * lb + p.d * ld;
            return;
        case TransformMode::OnlyTranslation:
            ma = 1, mb = 0, mc = 0, md = 1;
            break;
        case TransformMode::NoRotationOrReflection: {
            // Keeps just the parent's size: sx is the length of its x axis, and sy is the area of
            // its matrix divided by that length. For pa = 0, pb = -3, pc = 2, pd = 0 the area is
            // 6, so sx = 2 and sy = 3. A collapsed x axis gives sy = 0 instead of a division by
            // zero.
            float sx = std::sqrt(pa * pa + pc * pc);
            float sy = sx > 0.0f ? std::fabs(pa * pd - pb * pc) / sx : 0.0f;
            ma = sx, mb = 0, mc = 0, md = sy;
            break;
        }
        case TransformMode::NoScale:
        case TransformMode::NoScaleOrReflection: {
            // Rebuilds a pure rotation from the direction of the parent's x axis, dropping its
            // lengths. A negative determinant means the parent is mirrored; NoScale keeps that by
            // negating the second column, so pa = 1, pd = -2 with zeros elsewhere becomes ma = 1,
            // md = -1.
            float angle = std::atan2(pc, pa);
            float cosine = std::cos(angle), sine = std::sin(angle);
            float reflect = 1.0f;
            if (_data.transformMode == TransformMode::NoScale && pa * pd - pb * pc < 0.0f) reflect = -1.0f;
            ma = cosine, mb = -sine * reflect, mc = sine, md = cosine * reflect;
            break;
        }
        default:
            ma = 1, mb = 0, mc = 0, md = 1;
            break;
    }
    // The flips were taken out of the parent's part above, so they are put back here once, after
    // the local matrix is combined. The Normal case returns earlier because the parent's matrix it
    // used still contains them.
    a = (ma * la + mb * lc) * fx;
    b = (ma * lb + mb * ld) * fx;
    c = (mc * la + md * lc) * fy;
    d = (mc * lb + md * ld) * fy;
}

// Measures the direction of the world x axis, so the result lies within -180 to 180 and full turns
// are lost.
float Bone::getWorldRotationX() const {
    return std::atan2(c, a) * kRadToDeg;
}

float Bone::getWorldScaleX() const {
    return std::sqrt(a * a + c * c);
}

float Bone::getWorldScaleY() const {
    return std::sqrt(b * b + d * d);
}

void Bone::localToWorld(float localX, float localY, float& outX, float& outY) const {
    outX = localX * a + localY * b + worldX;
    outY = localX * c + localY * d + worldY;
}

// Inverts the 2x2 matrix after subtracting the origin. With a = d = 2, b = c = 0 and the origin at
// (10, 0), the point (14, 6) becomes (2, 3). A matrix with zero determinant has no inverse, and
// the result is then (0, 0).
void Bone::worldToLocal(float wx, float wy, float& outX, float& outY) const {
    float det = a * d - b * c;
    float inv = det != 0.0f ? 1.0f / det : 0.0f;
    float dx = wx - worldX, dy = wy - worldY;
    outX = (dx * d - dy * b) * inv;
    outY = (dy * a - dx * c) * inv;
}

Skeleton::Skeleton(SkeletonData* data) : _data(data) {
    _bones.reserve(data->bones.size());
    for (const BoneData& bd : data->bones) {
        // A parent is looked up among the bones built so far, so its index must be lower than the
        // child's; a negative index marks a root. The raw parent pointers stay valid when the
        // vector changes because each bone is its own heap object.
        Bone* parent = bd.parent >= 0 ? _bones[static_cast<size_t>(bd.parent)].get() : nullptr;
        _bones.push_back(std::make_unique<Bone>(bd, parent));
    }
    _slots.reserve(data->slots.size());
    for (const SlotData& sd : data->slots) {
        _slots.push_back(std::make_unique<Slot>(sd, *_bones[static_cast<size_t>(sd.bone)]));
        _drawOrder.push_back(_slots.back().get());
    }
    setToSetupPose();
    updateWorldTransform();
}

Skeleton::~Skeleton() = default;

Bone* Skeleton::findBone(const std::string& name) const {
    for (const auto& b : _bones) {
        if (b->getData().name == name) return b.get();
    }
    return nullptr;
}

Slot* Skeleton::findSlot(const std::string& name) const {
    for (const auto& s : _slots) {
        if (s->getData().name == name) return s.get();
    }
    return nullptr;
}

void Skeleton::updateWorldTransform() {
    for (const auto& b : _bones)
        b->updateWorldTransform(*this);
}

void Skeleton::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

// Resets local values only; the world matrices keep the old pose until updateWorldTransform runs.
void Skeleton::setBonesToSetupPose() {
    for (const auto& b : _bones)
        b->setToSetupPose();
}

// Also restores the draw order to slot order, undoing any reordering. Attachments are found
// through the current skin, so the same setup name can give a different attachment after setSkin,
// and a name found in neither skin leaves the slot empty.
void Skeleton::setSlotsToSetupPose() {
    _drawOrder.clear();
    for (size_t i = 0; i < _slots.size(); ++i) {
        Slot& slot = *_slots[i];
        _drawOrder.push_back(&slot);
        slot.color = slot.getData().color;
        const std::string& name = slot.getData().attachmentName;
        slot.setAttachment(name.empty() ? nullptr : getAttachment(static_cast<int>(i), name));
    }
}

void Skeleton::resetPropertyToSetup(uint32_t propertyId, float alpha) {
    // The id packs the property in the top 8 bits and the bone or slot index in the low 24. The
    // comparison with Shear relies on the bone properties being numbered no higher than Shear and
    // the slot properties after it. An index past the end is ignored.
    auto property = static_cast<TimelineProperty>(propertyId >> 24);
    size_t index = propertyId & 0xFFFFFFu;
    if (property <= TimelineProperty::Shear) {
        if (index >= _bones.size()) return;
        Bone& bone = *_bones[index];
        const BoneData& s = bone.getData();
        switch (property) {
            case TimelineProperty::Rotate: {
                // Turns the short way round by bringing the difference into -180 to 180. From 10
                // towards a setup value of 350 the difference 340 becomes -20, so alpha 0.5 gives
                // 0. Full alpha assigns the setup value itself, since adding the difference would
                // give -10, the same direction but another number.
                float delta = std::fmod(s.rotation - bone.rotation, 360.0f);
                if (delta >= 180.0f) delta -= 360.0f;
                if (delta < -180.0f) delta += 360.0f;
                bone.rotation = alpha >= 1.0f ? s.rotation : bone.rotation + delta * alpha;
                break;
            }
            case TimelineProperty::Translate:
                bone.x += (s.x - bone.x) * alpha;
                bone.y += (s.y - bone.y) * alpha;
                break;
            case TimelineProperty::Scale:
                bone.scaleX += (s.scaleX - bone.scaleX) * alpha;
                bone.scaleY += (s.scaleY - bone.scaleY) * alpha;
                break;
            default:
                bone.shearX += (s.shearX - bone.shearX) * alpha;
                bone.shearY += (s.shearY - bone.shearY) * alpha;
                break;
        }
        return;
    }
    if (index >= _slots.size()) return;
    Slot& slot = *_slots[index];
    if (property == TimelineProperty::Color) {
        const Color4F& s = slot.getData().color;
        slot.color.r += (s.r - slot.color.r) * alpha;
        slot.color.g += (s.g - slot.color.g) * alpha;
        slot.color.b += (s.b - slot.color.b) * alpha;
        slot.color.a += (s.a - slot.color.a) * alpha;
    } else if (property == TimelineProperty::Attachment && alpha >= 1.0f) {
        // An attachment can't be blended, so it changes back only at full alpha; a partial mix
        // leaves the slot as it is.
        const std::string& name = slot.getData().attachmentName;
        slot.setAttachment(name.empty() ? nullptr : getAttachment(static_cast<int>(index), name));
    }
}

// An unknown name returns false before anything changes. Slots whose attachment has no counterpart
// in the new skin keep showing the one they have, and empty slots stay empty.
bool Skeleton::setSkin(const std::string& skinName) {
    const Skin* skin = _data->findSkin(skinName);
    if (!skin) return false;
    for (size_t i = 0; i < _slots.size(); ++i) {
        Slot& slot = *_slots[i];
        if (const Attachment* shown = slot.getAttachment()) {
            if (const Attachment* replacement = skin->getAttachment(static_cast<int>(i), shown->getName()))
                slot.setAttachment(replacement);
        }
    }
    _skin = skin;
    return true;
}

const Attachment* Skeleton::getAttachment(int slotIndex, const std::string& attachmentName) const {
    if (_skin) {
        if (const Attachment* a = _skin->getAttachment(slotIndex, attachmentName)) return a;
    }
    if (_data->defaultSkin) return _data->defaultSkin->getAttachment(slotIndex, attachmentName);
    return nullptr;
}

bool Skeleton::setAttachment(const std::string& slotName, const std::string& attachmentName) {
    Slot* slot = findSlot(slotName);
    if (!slot) return false;
    if (attachmentName.empty()) {
        slot->setAttachment(nullptr);
        return true;
    }
    // The slot is touched only after the lookup succeeds, so a failed call leaves the old
    // attachment showing.
    const Attachment* attachment = getAttachment(slot->getData().index, attachmentName);
    if (!attachment) return false;
    slot->setAttachment(attachment);
    return true;
}

}  // namespace e2d

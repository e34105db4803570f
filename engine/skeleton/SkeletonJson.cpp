/*
 * Turns skeleton JSON into a SkeletonData. readSkeletonDataFile fetches the text and passes it to
 * readSkeletonData, which parses it with rapidjson and lets a Reader fill the new object. The
 * Reader goes through bones, slots, skins, events and animations in that order, because later
 * sections look up names that earlier ones stored. The first error stores a message and sends
 * false up through the calls, after which readSkeletonData logs it and gives up the partly filled
 * object. Attachment and timeline types that are not supported only cause a warning.
 */
#include "engine/skeleton/SkeletonJson.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cmath>
#include <unordered_set>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/skeleton/Animation.h"
#include "engine/skeleton/SkeletonAtlas.h"

namespace e2d {

AtlasAttachmentLoader::AtlasAttachmentLoader(SkeletonAtlas* atlas) : _atlas(atlas) {}
AtlasAttachmentLoader::~AtlasAttachmentLoader() = default;

// The region is looked up by the attachment's path, not by the name it has in the skin. A null
// atlas is reported in the same way as a missing region, and error is written only on failure.
bool AtlasAttachmentLoader::resolveRegion(Attachment& attachment, std::string& error) {
    const AtlasRegion* region = _atlas ? _atlas->findRegion(attachment.getPath()) : nullptr;
    if (!region) {
        error = "no atlas region '" + attachment.getPath() + "'";
        return false;
    }
    attachment.region.assign(*_atlas, *region);
    return true;
}

namespace {

using JsonValue = rapidjson::Value;

// Mesh indices are 16-bit.
constexpr size_t kMaxMeshVertices = 65536;

// Serves for one document: it appends to the data it was given and keeps a single error message.
// Loader and data are held by reference, so both must outlive it.
class Reader {
  public:
    Reader(AttachmentLoader& loader, SkeletonData& data) : _loader(loader), _data(data) {}

    bool read(const JsonValue& root);
    const std::string& error() const { return _error; }

  private:
    // Returns false so that a check can store its message and leave in one statement. A later call
    // replaces the earlier message, which lets a caller put a broader one in its place.
    bool fail(std::string message) {
        _error = std::move(message);
        return false;
    }

    // Optional number: absent gives the fallback, anything but a finite number is an error.
    bool number(const JsonValue& object, const char* key, float fallback, float& out,
                const std::string& where) {
        auto it = object.FindMember(key);
        if (it == object.MemberEnd()) {
            out = fallback;
            return true;
        }
        if (!it->value.IsNumber()) return fail(where + ": '" + key + "' is not a number");
        double v = it->value.GetDouble();
        // The limit lies well below the largest float, about 3.4e38, so the cast below cannot
        // overflow. A value such as 1e39 is finite as a double but would not fit.
        if (!std::isfinite(v) || std::fabs(v) > 1e30) return fail(where + ": '" + key + "' is out of range");
        out = static_cast<float>(v);
        return true;
    }

    // IsInt is strict: 2.0 is refused because it is written as a fraction, and 3000000000 because
    // it does not fit 32 bits.
    bool integer(const JsonValue& object, const char* key, int fallback, int& out, const std::string& where) {
        auto it = object.FindMember(key);
        if (it == object.MemberEnd()) {
            out = fallback;
            return true;
        }
        if (!it->value.IsInt()) return fail(where + ": '" + key + "' is not an integer");
        out = it->value.GetInt();
        return true;
    }

    // An absent key leaves out untouched, so callers put the default there before the call. With
    // allowNull, a JSON null empties the string, which slots and attachment keys use for "no
    // attachment".
    bool string(const JsonValue& object, const char* key, std::string& out, const std::string& where,
                bool allowNull = false) {
        auto it = object.FindMember(key);
        if (it == object.MemberEnd()) return true;
        if (allowNull && it->value.IsNull()) {
            out.clear();
            return true;
        }
        if (!it->value.IsString()) return fail(where + ": '" + key + "' is not a string");
        // The length is passed along because a JSON string may contain a zero character, at which
        // a plain C string would end.
        out.assign(it->value.GetString(), it->value.GetStringLength());
        return true;
    }

    bool color(const JsonValue& object, const char* key, Color4F& out, const std::string& where);
    bool floats(const JsonValue& value, std::vector<float>& out, const std::string& where);
    bool curve(const JsonValue& key, Curve& out, const std::string& where);

    bool readBones(const JsonValue& root);
    bool readSlots(const JsonValue& root);
    bool readSkins(const JsonValue& root);
    bool readSkin(const std::string& skinName, const JsonValue& attachments);
    bool readAttachment(Skin& skin, int slotIndex, const std::string& key, const JsonValue& map,
                        const std::string& where);
    bool readMesh(MeshAttachment& mesh, const JsonValue& map, const std::string& where);
    bool readEvents(const JsonValue& root);
    bool readAnimations(const JsonValue& root);
    bool readAnimation(const std::string& name, const JsonValue& map);
    bool readCurveKeys(const JsonValue& keys, CurveTimeline& timeline, int valueCount,
                       const char* const* valueKeys, const float* defaults, const std::string& where);
    bool keyTime(const JsonValue& key, float previous, float& time, const std::string& where);

    AttachmentLoader& _loader;
    SkeletonData& _data;
    std::string _error;
};

// An absent colour leaves out as it was, and out is written only once every digit has been
// accepted. Six digits leave alpha at 1: "FF8000" gives 255, 128 and 0, so the result is about 1,
// 0.502, 0 and 1.
bool Reader::color(const JsonValue& object, const char* key, Color4F& out, const std::string& where) {
    auto it = object.FindMember(key);
    if (it == object.MemberEnd()) return true;
    if (!it->value.IsString()) return fail(where + ": colour is not a string");
    std::string_view hex(it->value.GetString(), it->value.GetStringLength());
    if (hex.size() != 6 && hex.size() != 8) return fail(where + ": colour is not RRGGBB or RRGGBBAA");
    float channels[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < hex.size() / 2; ++i) {
        int v = 0;
        for (size_t k = 0; k < 2; ++k) {
            char ch = hex[i * 2 + k];
            int digit;
            if (ch >= '0' && ch <= '9') {
                digit = ch - '0';
            } else if (ch >= 'a' && ch <= 'f') {
                digit = ch - 'a' + 10;
            } else if (ch >= 'A' && ch <= 'F') {
                digit = ch - 'A' + 10;
            } else {
                return fail(where + ": colour has a character that is not hexadecimal");
            }
            // Two digits make one channel: for "80" v is first 8, then 8 * 16 + 0 = 128.
            v = v * 16 + digit;
        }
        channels[i] = static_cast<float>(v) / 255.0f;
    }
    out = Color4F(channels[0], channels[1], channels[2], channels[3]);
    return true;
}

// Applies the same limits as number() to each element. out is emptied first, and after a failure
// it may hold the elements read before the bad one.
bool Reader::floats(const JsonValue& value, std::vector<float>& out, const std::string& where) {
    if (!value.IsArray()) return fail(where + ": not an array of numbers");
    out.clear();
    out.reserve(value.Size());
    for (const JsonValue& v : value.GetArray()) {
        if (!v.IsNumber()) return fail(where + ": not an array of numbers");
        double d = v.GetDouble();
        if (!std::isfinite(d) || std::fabs(d) > 1e30) return fail(where + ": number out of range");
        out.push_back(static_cast<float>(d));
    }
    return true;
}

// Accepts three forms: a name, an array of four numbers, or a number in "curve" with the rest in
// "c2", "c3" and "c4". An absent curve and "linear" both leave the default Curve. With "curve"
// 0.25 and "c3" 0.75 the control points are (0.25, 0) and (0.75, 1), as "c2" falls back to 0 and
// "c4" to 1.
bool Reader::curve(const JsonValue& key, Curve& out, const std::string& where) {
    out = Curve();
    auto it = key.FindMember("curve");
    if (it == key.MemberEnd()) return true;
    const JsonValue& c = it->value;
    float cx1, cy1, cx2, cy2;
    if (c.IsString()) {
        std::string_view s(c.GetString(), c.GetStringLength());
        if (s == "stepped") {
            out.type = Curve::Type::Stepped;
            return true;
        }
        if (s == "linear") return true;
        return fail(where + ": unknown curve '" + std::string(s) + "'");
    }
    if (c.IsArray()) {
        std::vector<float> v;
        if (!floats(c, v, where + ": curve")) return false;
        if (v.size() != 4) return fail(where + ": a bezier curve needs four numbers");
        cx1 = v[0], cy1 = v[1], cx2 = v[2], cy2 = v[3];
    } else if (c.IsNumber()) {
        // The first call reads "curve" again, this time through number(), so that it gets the same
        // range check as the other three.
        if (!number(key, "curve", 0, cx1, where) || !number(key, "c2", 0, cy1, where) ||
            !number(key, "c3", 1, cx2, where) || !number(key, "c4", 1, cy2, where))
            return false;
    } else {
        return fail(where + ": bad curve");
    }
    out.type = Curve::Type::Bezier;
    // Control x values outside 0..1 would let the curve go back in time.
    out.cx1 = std::clamp(cx1, 0.0f, 1.0f);
    // The y values are not clamped, so a curve may go below its start value or beyond its end
    // value.
    out.cy1 = cy1;
    out.cx2 = std::clamp(cx2, 0.0f, 1.0f);
    out.cy2 = cy2;
    return true;
}

// The order of the calls matters. Slots name bones, skins name slots and weighted meshes need the
// number of bones, while animations look up bones, slots and events. The chain stops at the first
// section that fails, so no section works on incomplete earlier ones.
bool Reader::read(const JsonValue& root) {
    if (!root.IsObject()) return fail("the document is not an object");
    auto skeleton = root.FindMember("skeleton");
    if (skeleton != root.MemberEnd()) {
        if (!skeleton->value.IsObject()) return fail("'skeleton' is not an object");
        if (!number(skeleton->value, "width", 0, _data.width, "skeleton") ||
            !number(skeleton->value, "height", 0, _data.height, "skeleton"))
            return false;
    }
    return readBones(root) && readSlots(root) && readSkins(root) && readEvents(root) && readAnimations(root);
}

// Each parent is looked up among the bones stored so far, and a bone is stored only after its own
// lookup. A parent therefore has a lower index than its child, and neither a cycle nor a bone that
// is its own parent can arise. The index of a bone equals its position in the array.
bool Reader::readBones(const JsonValue& root) {
    auto it = root.FindMember("bones");
    if (it == root.MemberEnd()) return fail("no 'bones'");
    if (!it->value.IsArray() || it->value.Empty()) return fail("'bones' is not a non-empty array");
    std::unordered_set<std::string> names;
    for (const JsonValue& b : it->value.GetArray()) {
        std::string where = "bone " + std::to_string(_data.bones.size());
        if (!b.IsObject()) return fail(where + " is not an object");
        BoneData bone;
        bone.index = static_cast<int>(_data.bones.size());
        if (!b.HasMember("name") || !string(b, "name", bone.name, where)) return fail(where + " has no name");
        where = "bone '" + bone.name + "'";
        // Other sections refer to bones by name and findBoneIndex returns the first match, so a
        // second bone of the same name could not be reached.
        if (!names.insert(bone.name).second) return fail(where + " is defined twice");
        std::string parent;
        if (!string(b, "parent", parent, where)) return false;
        // Tests for the key and not for an empty string, so a parent that is present but empty is
        // still looked up as a name. On the first bone any parent fails, since nothing is stored
        // yet. The skeleton thus has exactly one root.
        if (b.HasMember("parent")) {
            bone.parent = _data.findBoneIndex(parent);
            if (bone.parent < 0) return fail(where + ": parent '" + parent + "' is not defined before it");
        } else if (bone.index > 0) {
            return fail(where + ": only the first bone may have no parent");
        }
        if (!number(b, "length", 0, bone.length, where) || !number(b, "x", 0, bone.x, where) ||
            !number(b, "y", 0, bone.y, where) || !number(b, "rotation", 0, bone.rotation, where) ||
            !number(b, "scaleX", 1, bone.scaleX, where) || !number(b, "scaleY", 1, bone.scaleY, where) ||
            !number(b, "shearX", 0, bone.shearX, where) || !number(b, "shearY", 0, bone.shearY, where))
            return false;
        // string() leaves this value alone when the key is absent, so a bone without "transform"
        // is read as normal.
        std::string mode = "normal";
        if (!string(b, "transform", mode, where)) return false;
        if (mode == "normal") {
            bone.transformMode = TransformMode::Normal;
        } else if (mode == "onlyTranslation") {
            bone.transformMode = TransformMode::OnlyTranslation;
        } else if (mode == "noRotationOrReflection") {
            bone.transformMode = TransformMode::NoRotationOrReflection;
        } else if (mode == "noScale") {
            bone.transformMode = TransformMode::NoScale;
        } else if (mode == "noScaleOrReflection") {
            bone.transformMode = TransformMode::NoScaleOrReflection;
        } else {
            return fail(where + ": unknown transform '" + mode + "'");
        }
        // The older pair of flags, kept for files that still use them.
        auto inheritRotation = b.FindMember("inheritRotation");
        auto inheritScale = b.FindMember("inheritScale");
        // Only an explicit false counts; an absent flag, true or a value that is not a boolean
        // changes nothing. A false flag overrides what "transform" chose: with "inheritScale"
        // false alone, the mode becomes NoScale even if "transform" says "onlyTranslation".
        bool noRotation = inheritRotation != b.MemberEnd() && inheritRotation->value.IsBool() &&
                          !inheritRotation->value.GetBool();
        bool noScale =
            inheritScale != b.MemberEnd() && inheritScale->value.IsBool() && !inheritScale->value.GetBool();
        if (noRotation && noScale) {
            bone.transformMode = TransformMode::OnlyTranslation;
        } else if (noRotation) {
            bone.transformMode = TransformMode::NoRotationOrReflection;
        } else if (noScale) {
            bone.transformMode = TransformMode::NoScale;
        }
        _data.bones.push_back(std::move(bone));
    }
    return true;
}

// The section may be absent, but each slot in it needs a name of its own and a bone that exists.
// Slots keep the order of the file, and their index is their position.
bool Reader::readSlots(const JsonValue& root) {
    auto it = root.FindMember("slots");
    if (it == root.MemberEnd()) return true;
    if (!it->value.IsArray()) return fail("'slots' is not an array");
    std::unordered_set<std::string> names;
    for (const JsonValue& s : it->value.GetArray()) {
        std::string where = "slot " + std::to_string(_data.slots.size());
        if (!s.IsObject()) return fail(where + " is not an object");
        SlotData slot;
        slot.index = static_cast<int>(_data.slots.size());
        if (!s.HasMember("name") || !string(s, "name", slot.name, where)) return fail(where + " has no name");
        where = "slot '" + slot.name + "'";
        if (!names.insert(slot.name).second) return fail(where + " is defined twice");
        std::string bone;
        if (!s.HasMember("bone") || !string(s, "bone", bone, where)) return fail(where + " has no bone");
        slot.bone = _data.findBoneIndex(bone);
        if (slot.bone < 0) return fail(where + ": unknown bone '" + bone + "'");
        // The final true allows a null attachment, which leaves the name empty. The name is not
        // checked against any skin, because the skins have not been read yet.
        if (!color(s, "color", slot.color, where) ||
            !string(s, "attachment", slot.attachmentName, where, true))
            return false;
        std::string blend = "normal";
        if (!string(s, "blend", blend, where)) return false;
        if (blend == "normal") {
            slot.blend = SlotBlend::Normal;
        } else if (blend == "additive") {
            slot.blend = SlotBlend::Additive;
        } else if (blend == "multiply") {
            slot.blend = SlotBlend::Multiply;
        } else if (blend == "screen") {
            slot.blend = SlotBlend::Screen;
        } else {
            return fail(where + ": unknown blend '" + blend + "'");
        }
        _data.slots.push_back(std::move(slot));
    }
    return true;
}

// Skins come in two layouts: an object whose member names are the skin names, or an array of
// objects with "name" and "attachments". Both end in readSkin with a name and an object that maps
// slot names to attachments.
bool Reader::readSkins(const JsonValue& root) {
    auto it = root.FindMember("skins");
    if (it == root.MemberEnd()) return true;
    const JsonValue& skins = it->value;
    if (skins.IsObject()) {
        for (const auto& member : skins.GetObject()) {
            if (!readSkin(std::string(member.name.GetString(), member.name.GetStringLength()), member.value))
                return false;
        }
    } else if (skins.IsArray()) {
        for (const JsonValue& skin : skins.GetArray()) {
            if (!skin.IsObject()) return fail("a skin is not an object");
            std::string name;
            if (!skin.HasMember("name") || !string(skin, "name", name, "skin"))
                return fail("a skin has no name");
            auto attachments = skin.FindMember("attachments");
            // Stands in for missing "attachments", so such a skin is still stored, with no
            // entries. It is static because the call takes the value by reference and the
            // conditional needs an operand of the same type as the member.
            static const JsonValue kEmpty(rapidjson::kObjectType);
            if (!readSkin(name, attachments == skin.MemberEnd() ? kEmpty : attachments->value)) return false;
        }
    } else {
        return fail("'skins' is neither an object nor an array");
    }
    return true;
}

// Needs the slots to be read already, as every slot name must resolve to an index. The outer
// members are slots and the inner ones are the attachments of that slot.
bool Reader::readSkin(const std::string& skinName, const JsonValue& attachments) {
    std::string where = "skin '" + skinName + "'";
    if (_data.findSkin(skinName)) return fail(where + " is defined twice");
    if (!attachments.IsObject()) return fail(where + " is not an object");
    // The skin is stored before its attachments are read. The vector holds unique_ptrs, so this
    // reference and defaultSkin stay valid when later skins make it grow.
    _data.skins.push_back(std::make_unique<Skin>(skinName));
    Skin& skin = *_data.skins.back();
    // Without a skin of this name defaultSkin stays null, so users of the data have to allow for
    // that.
    if (skinName == "default") _data.defaultSkin = &skin;
    for (const auto& slotMember : attachments.GetObject()) {
        std::string slotName(slotMember.name.GetString(), slotMember.name.GetStringLength());
        int slotIndex = _data.findSlotIndex(slotName);
        if (slotIndex < 0) return fail(where + ": unknown slot '" + slotName + "'");
        if (!slotMember.value.IsObject()) return fail(where + ": slot '" + slotName + "' is not an object");
        for (const auto& attachmentMember : slotMember.value.GetObject()) {
            std::string key(attachmentMember.name.GetString(), attachmentMember.name.GetStringLength());
            if (!readAttachment(skin, slotIndex, key, attachmentMember.value,
                                where + ", slot '" + slotName + "', attachment '" + key + "'"))
                return false;
        }
    }
    return true;
}

// Three names play a part. The key is what the attachment is stored under, the name falls back to
// the key, and the path falls back to the name and selects the atlas region. For key "head" with
// name "head-blue" and no path, region "head-blue" is used and the attachment is found as "head".
bool Reader::readAttachment(Skin& skin, int slotIndex, const std::string& key, const JsonValue& map,
                            const std::string& where) {
    if (!map.IsObject()) return fail(where + " is not an object");
    std::string type = "region", name = key, path;
    if (!string(map, "type", type, where) || !string(map, "name", name, where) ||
        !string(map, "path", path, where))
        return false;
    if (path.empty()) path = name;
    if (type == "region") {
        auto region = std::make_unique<RegionAttachment>(key, path);
        if (!number(map, "x", 0, region->x, where) || !number(map, "y", 0, region->y, where) ||
            !number(map, "rotation", 0, region->rotation, where) ||
            !number(map, "scaleX", 1, region->scaleX, where) ||
            !number(map, "scaleY", 1, region->scaleY, where) ||
            !number(map, "width", 32, region->width, where) ||
            !number(map, "height", 32, region->height, where) || !color(map, "color", region->color, where))
            return false;
        std::string error;
        // The loader has to assign the region before the offsets and texture coordinates are
        // updated, and the position, scale and size must have been read by then too.
        if (!_loader.resolveRegion(*region, error)) return fail(where + ": " + error);
        region->updateOffset();
        region->updateUVs();
        // rapidjson keeps repeated members of an object, so a key that occurs twice in one slot
        // gets here twice; the later attachment then replaces the earlier one.
        skin.addAttachment(slotIndex, key, std::move(region));
        return true;
    }
    if (type == "mesh") {
        auto mesh = std::make_unique<MeshAttachment>(key, path);
        if (!readMesh(*mesh, map, where)) return false;
        std::string error;
        if (!_loader.resolveRegion(*mesh, error)) return fail(where + ": " + error);
        mesh->updateUVs();
        skin.addAttachment(slotIndex, key, std::move(mesh));
        return true;
    }
    // An unknown type counts as success so that the rest of the file still loads. Nothing is added
    // to the skin, and getAttachment returns null for this key.
    logWarning("SkeletonJson: %s: attachment type '%s' is not supported; skipped", where.c_str(),
               type.c_str());
    return true;
}

// The number of vertices follows from "uvs", and the other arrays are checked against it.
// mesh.bones is filled only for weighted meshes and stays empty when "vertices" holds plain x, y
// pairs.
bool Reader::readMesh(MeshAttachment& mesh, const JsonValue& map, const std::string& where) {
    auto uvs = map.FindMember("uvs");
    auto triangles = map.FindMember("triangles");
    auto vertices = map.FindMember("vertices");
    if (uvs == map.MemberEnd() || triangles == map.MemberEnd() || vertices == map.MemberEnd())
        return fail(where + ": a mesh needs 'uvs', 'triangles' and 'vertices'");
    if (!floats(uvs->value, mesh.regionUVs, where + ": uvs")) return false;
    if (mesh.regionUVs.size() % 2 != 0 || mesh.regionUVs.size() < 6)
        return fail(where + ": 'uvs' must hold at least three u, v pairs");
    size_t vertexCount = mesh.regionUVs.size() / 2;
    // With 65536 vertices the highest index is 65535, which still fits a uint16_t.
    if (vertexCount > kMaxMeshVertices) return fail(where + ": too many vertices");
    if (!triangles->value.IsArray() || triangles->value.Size() % 3 != 0 || triangles->value.Empty())
        return fail(where + ": 'triangles' must hold whole triangles");
    for (const JsonValue& t : triangles->value.GetArray()) {
        // IsUint refuses negative numbers and fractions. The range is checked before the cast,
        // which would otherwise wrap a large index round to a wrong vertex.
        if (!t.IsUint() || t.GetUint() >= vertexCount)
            return fail(where + ": a triangle index is out of range");
        mesh.triangles.push_back(static_cast<uint16_t>(t.GetUint()));
    }
    std::vector<float> raw;
    if (!floats(vertices->value, raw, where + ": vertices")) return false;
    // The length alone tells the two layouts apart. A plain mesh has two numbers per vertex, while
    // a weighted one has at least five, a count and one influence of four, so the two cannot be
    // confused.
    if (raw.size() == vertexCount * 2) {
        mesh.vertices = std::move(raw);
    } else {
        // Weighted: per vertex an influence count, then bone index, x, y, weight per influence.
        size_t i = 0;
        size_t boneCount = _data.bones.size();
        // For the numbers 2, 0, 10, 5, 0.75, 3, -4, 5, 0.25 the vertex has two influences.
        // mesh.bones receives 2, 0, 3 and mesh.vertices receives 10, 5, 0.75, -4, 5, 0.25, and i
        // moves on by nine.
        for (size_t v = 0; v < vertexCount; ++v) {
            if (i >= raw.size()) return fail(where + ": weighted vertices end early");
            float countValue = raw[i++];
            // Counts and bone indices arrive as floats, so each must be a whole number within
            // range before it is cast to int.
            if (countValue < 1 || countValue != std::floor(countValue) ||
                countValue > static_cast<float>(boneCount))
                return fail(where + ": bad influence count");
            int count = static_cast<int>(countValue);
            // i is at most raw.size() here, so the unsigned subtraction cannot wrap. This one
            // check covers all the reads of the inner loop.
            if (raw.size() - i < static_cast<size_t>(count) * 4)
                return fail(where + ": weighted vertices end early");
            mesh.bones.push_back(count);
            for (int k = 0; k < count; ++k) {
                float boneValue = raw[i];
                if (boneValue < 0 || boneValue != std::floor(boneValue) ||
                    boneValue >= static_cast<float>(boneCount))
                    return fail(where + ": bad bone index in weighted vertices");
                mesh.bones.push_back(static_cast<int>(boneValue));
                mesh.vertices.push_back(raw[i + 1]);
                mesh.vertices.push_back(raw[i + 2]);
                mesh.vertices.push_back(raw[i + 3]);
                i += 4;
            }
        }
        // Numbers left over mean that the influence counts do not match the vertex count taken
        // from "uvs".
        if (i != raw.size()) return fail(where + ": weighted vertices have extra numbers");
    }
    int hull = 0;
    if (!integer(map, "hull", 0, hull, where) || !number(map, "width", 0, mesh.width, where) ||
        !number(map, "height", 0, mesh.height, where) || !color(map, "color", mesh.color, where))
        return false;
    mesh.hullLength = hull;
    return true;
}

// Stores the values that the keys of an animation fall back to: 0, 0 and an empty string where the
// file gives none. Each EventData has its own allocation, so the pointers kept by event keys do
// not depend on the vector staying in place.
bool Reader::readEvents(const JsonValue& root) {
    auto it = root.FindMember("events");
    if (it == root.MemberEnd()) return true;
    if (!it->value.IsObject()) return fail("'events' is not an object");
    for (const auto& member : it->value.GetObject()) {
        auto event = std::make_unique<EventData>();
        event->name.assign(member.name.GetString(), member.name.GetStringLength());
        std::string where = "event '" + event->name + "'";
        // Needed although the names are object members, because rapidjson does not reject a
        // repeated member.
        if (_data.findEvent(event->name)) return fail(where + " is defined twice");
        if (!member.value.IsObject()) return fail(where + " is not an object");
        if (!integer(member.value, "int", 0, event->intValue, where) ||
            !number(member.value, "float", 0, event->floatValue, where) ||
            !string(member.value, "string", event->stringValue, where))
            return false;
        _data.events.push_back(std::move(event));
    }
    return true;
}

bool Reader::readAnimations(const JsonValue& root) {
    auto it = root.FindMember("animations");
    if (it == root.MemberEnd()) return true;
    if (!it->value.IsObject()) return fail("'animations' is not an object");
    for (const auto& member : it->value.GetObject()) {
        std::string name(member.name.GetString(), member.name.GetStringLength());
        if (_data.findAnimation(name)) return fail("animation '" + name + "' is defined twice");
        if (!readAnimation(name, member.value)) return false;
    }
    return true;
}

// A missing time counts as 0. Equal times are allowed, but a step back is not: after a key at 0.5,
// one at 0.5 passes and one at 0.4 fails. The object check comes first, and callers rely on it,
// since FindMember may only be used on an object.
bool Reader::keyTime(const JsonValue& key, float previous, float& time, const std::string& where) {
    if (!key.IsObject()) return fail(where + ": a key is not an object");
    if (!number(key, "time", 0, time, where)) return false;
    if (time < 0) return fail(where + ": a key has a negative time");
    if (time < previous) return fail(where + ": keys are not in time order");
    return true;
}

// Reads the keys of a timeline whose values are separate numbers. The caller must have checked
// that keys is an array and made the timeline with as many keys as it has elements. valueCount may
// be at most 4, the size of the local array, and valueKeys and defaults need at least that many
// entries.
bool Reader::readCurveKeys(const JsonValue& keys, CurveTimeline& timeline, int valueCount,
                           const char* const* valueKeys, const float* defaults, const std::string& where) {
    float previous = 0;
    int index = 0;
    for (const JsonValue& key : keys.GetArray()) {
        float time;
        if (!keyTime(key, previous, time, where)) return false;
        float values[4];
        for (int v = 0; v < valueCount; ++v) {
            // For a scale key with only "x" set to 2, the values are 2 and 1; a translate key with
            // the same content gives 2 and 0.
            if (!number(key, valueKeys[v], defaults[v], values[v], where)) return false;
        }
        Curve c;
        if (!curve(key, c, where)) return false;
        timeline.setKey(index, time, values);
        timeline.setCurve(index, c);
        previous = time;
        ++index;
    }
    return true;
}

// Collects the timelines of bones, then slots, then events in a local vector, and adds the
// animation to the data only when all of them have been read. The duration is the longest any
// timeline reports: with 1.5 and 2 it is 2. An animation without timelines is still stored, with
// duration 0.
bool Reader::readAnimation(const std::string& name, const JsonValue& map) {
    std::string where = "animation '" + name + "'";
    if (!map.IsObject()) return fail(where + " is not an object");
    std::vector<std::unique_ptr<Timeline>> timelines;
    float duration = 0;

    auto bones = map.FindMember("bones");
    if (bones != map.MemberEnd()) {
        if (!bones->value.IsObject()) return fail(where + ": 'bones' is not an object");
        for (const auto& boneMember : bones->value.GetObject()) {
            std::string boneName(boneMember.name.GetString(), boneMember.name.GetStringLength());
            int boneIndex = _data.findBoneIndex(boneName);
            std::string boneWhere = where + ", bone '" + boneName + "'";
            if (boneIndex < 0) return fail(boneWhere + " is unknown");
            if (!boneMember.value.IsObject()) return fail(boneWhere + " is not an object");
            for (const auto& tl : boneMember.value.GetObject()) {
                std::string type(tl.name.GetString(), tl.name.GetStringLength());
                std::string tlWhere = boneWhere + ", " + type;
                if (!tl.value.IsArray()) return fail(tlWhere + " is not an array");
                // An empty array is passed over before its type is looked at, so each timeline is
                // made with at least one key.
                if (tl.value.Empty()) continue;
                int count = static_cast<int>(tl.value.Size());
                static const char* const kAngle[] = {"angle"};
                static const char* const kXY[] = {"x", "y"};
                // Defaults for keys that leave a value out: no turn, shift or shear, but a scale
                // of 1, as 0 would make the bone vanish.
                static const float kZeros[] = {0, 0};
                static const float kOnes[] = {1, 1};
                std::unique_ptr<BoneTimeline> timeline;
                // Each supported type sets ok, and the unsupported one leaves through continue, so
                // ok has a value whenever it is tested.
                bool ok;
                if (type == "rotate") {
                    timeline = std::make_unique<BoneTimeline>(TimelineProperty::Rotate, boneIndex, count);
                    ok = readCurveKeys(tl.value, *timeline, 1, kAngle, kZeros, tlWhere);
                } else if (type == "translate" || type == "shear") {
                    timeline = std::make_unique<BoneTimeline>(
                        type == "translate" ? TimelineProperty::Translate : TimelineProperty::Shear,
                        boneIndex, count);
                    ok = readCurveKeys(tl.value, *timeline, 2, kXY, kZeros, tlWhere);
                } else if (type == "scale") {
                    timeline = std::make_unique<BoneTimeline>(TimelineProperty::Scale, boneIndex, count);
                    ok = readCurveKeys(tl.value, *timeline, 2, kXY, kOnes, tlWhere);
                } else {
                    logWarning("SkeletonJson: %s: timeline '%s' is not supported; skipped", boneWhere.c_str(),
                               type.c_str());
                    continue;
                }
                if (!ok) return false;
                duration = std::max(duration, timeline->getDuration());
                timelines.push_back(std::move(timeline));
            }
        }
    }

    auto slots = map.FindMember("slots");
    if (slots != map.MemberEnd()) {
        if (!slots->value.IsObject()) return fail(where + ": 'slots' is not an object");
        for (const auto& slotMember : slots->value.GetObject()) {
            std::string slotName(slotMember.name.GetString(), slotMember.name.GetStringLength());
            int slotIndex = _data.findSlotIndex(slotName);
            std::string slotWhere = where + ", slot '" + slotName + "'";
            if (slotIndex < 0) return fail(slotWhere + " is unknown");
            if (!slotMember.value.IsObject()) return fail(slotWhere + " is not an object");
            for (const auto& tl : slotMember.value.GetObject()) {
                std::string type(tl.name.GetString(), tl.name.GetStringLength());
                std::string tlWhere = slotWhere + ", " + type;
                if (!tl.value.IsArray()) return fail(tlWhere + " is not an array");
                if (tl.value.Empty()) continue;
                int count = static_cast<int>(tl.value.Size());
                if (type == "attachment") {
                    // Attachment keys hold a name and have no curve, so they are read here and not
                    // through readCurveKeys.
                    auto timeline = std::make_unique<AttachmentTimeline>(slotIndex, count);
                    float previous = 0;
                    int index = 0;
                    for (const JsonValue& key : tl.value.GetArray()) {
                        float time;
                        if (!keyTime(key, previous, time, tlWhere)) return false;
                        std::string attachment;
                        // A null or absent name gives the key an empty string. Other names are not
                        // checked against the skins, so a name that no skin has does not fail the
                        // load.
                        if (!string(key, "name", attachment, tlWhere, true)) return false;
                        timeline->setKey(index++, time, attachment);
                        previous = time;
                    }
                    duration = std::max(duration, timeline->getDuration());
                    timelines.push_back(std::move(timeline));
                } else if (type == "color") {
                    // Read here because the value is one hexadecimal string, not the separate
                    // numbers readCurveKeys expects. The four channels then go into the key
                    // together and share one curve.
                    auto timeline = std::make_unique<ColorTimeline>(slotIndex, count);
                    float previous = 0;
                    int index = 0;
                    for (const JsonValue& key : tl.value.GetArray()) {
                        float time;
                        if (!keyTime(key, previous, time, tlWhere)) return false;
                        Color4F c;
                        Curve cv;
                        if (!color(key, "color", c, tlWhere) || !curve(key, cv, tlWhere)) return false;
                        const float values[4] = {c.r, c.g, c.b, c.a};
                        timeline->setKey(index, time, values);
                        timeline->setCurve(index, cv);
                        ++index;
                        previous = time;
                    }
                    duration = std::max(duration, timeline->getDuration());
                    timelines.push_back(std::move(timeline));
                } else {
                    logWarning("SkeletonJson: %s: timeline '%s' is not supported; skipped", slotWhere.c_str(),
                               type.c_str());
                }
            }
        }
    }

    auto events = map.FindMember("events");
    if (events != map.MemberEnd()) {
        if (!events->value.IsArray()) return fail(where + ": 'events' is not an array");
        // The keys are gathered first because EventTimeline takes them all at once.
        std::vector<SkeletonEvent> keyed;
        float previous = 0;
        for (const JsonValue& key : events->value.GetArray()) {
            SkeletonEvent e;
            // keyTime also makes sure that key is an object, which the HasMember call below
            // requires.
            if (!keyTime(key, previous, e.time, where + ", events")) return false;
            std::string eventName;
            if (!key.HasMember("name") || !string(key, "name", eventName, where))
                return fail(where + ": an event key has no name");
            e.data = _data.findEvent(eventName);
            if (!e.data) return fail(where + ": unknown event '" + eventName + "'");
            // A key starts from the values of its event and overrides only what it names. If the
            // event has int 3 and float 0, a key with just "float" 0.5 fires with 3 and 0.5.
            e.intValue = e.data->intValue;
            e.floatValue = e.data->floatValue;
            e.stringValue = e.data->stringValue;
            if (!integer(key, "int", e.intValue, e.intValue, where) ||
                !number(key, "float", e.floatValue, e.floatValue, where) ||
                !string(key, "string", e.stringValue, where))
                return false;
            previous = e.time;
            keyed.push_back(std::move(e));
        }
        // An empty list makes no timeline, in line with the empty arrays of bones and slots.
        if (!keyed.empty()) {
            auto timeline = std::make_unique<EventTimeline>(std::move(keyed));
            duration = std::max(duration, timeline->getDuration());
            timelines.push_back(std::move(timeline));
        }
    }

    // Reads nothing; it only reports the sections that were passed over above, so that a missing
    // effect can be traced to the file.
    for (const auto& member : map.GetObject()) {
        std::string_view kind(member.name.GetString(), member.name.GetStringLength());
        if (kind != "bones" && kind != "slots" && kind != "events")
            logWarning("SkeletonJson: %s: '%s' is not supported; skipped", where.c_str(),
                       std::string(kind).c_str());
    }
    _data.animations.push_back(std::make_unique<Animation>(name, std::move(timelines), duration));
    return true;
}

}  // namespace

// Returns null after one logged error, whether the text is not JSON or its content is refused. The
// result is autoreleased, so a caller that wants to keep it must retain it.
SkeletonData* SkeletonJson::readSkeletonData(std::string_view json, AttachmentLoader& loader,
                                             const std::string& nameForLog) {
    const char* label = nameForLog.empty() ? "(text)" : nameForLog.c_str();
    rapidjson::Document doc;
    // The iterative parser keeps deeply nested hostile input from exhausting the stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(json.data(), json.size());
    if (doc.HasParseError()) {
        logError("SkeletonJson: %s: not JSON (%s at offset %zu)", label,
                 rapidjson::GetParseError_En(doc.GetParseError()), doc.GetErrorOffset());
        return nullptr;
    }
    auto* data = new SkeletonData();
    data->name = nameForLog;
    Reader reader(loader, *data);
    // The strings are copied into the data while reading, so the document can go away when this
    // function returns.
    if (!reader.read(doc)) {
        logError("SkeletonJson: %s: %s", label, reader.error().c_str());
        // Releasing here means that partly filled data does not reach a caller.
        data->release();
        return nullptr;
    }
    data->autorelease();
    return data;
}

SkeletonData* SkeletonJson::readSkeletonDataFile(const std::string& path, AttachmentLoader& loader) {
    FileUtils* fu = FileUtils::getInstance();
    if (path.empty() || !fu->isFileExist(path)) {
        logError("SkeletonJson: no skeleton file '%s'", path.c_str());
        return nullptr;
    }
    // The text is a temporary that lives until the call has returned, which is long enough for the
    // string_view parameter. The path also becomes the name of the data and the label in log
    // lines.
    return readSkeletonData(fu->getStringFromFile(path), loader, path);
}

}  // namespace e2d

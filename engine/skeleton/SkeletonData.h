#pragma once
// The shared, read-only description of a skeleton: bones, slots, skins with their attachments,
// events and animations. One SkeletonData is shared by every Skeleton made from it; it is a Ref so
// that display nodes can keep it alive. Bones are ordered so that a parent always precedes its
// children; slots are listed in their setup draw order.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Color.h"
#include "engine/skeleton/Attachment.h"

namespace e2d {

class Animation;

// How a bone takes its parent's transform.
enum class TransformMode {
    Normal,
    // Only the parent's position; rotation and scale are the bone's own.
    OnlyTranslation,
    // The parent's scale without its rotation.
    NoRotationOrReflection,
    // The parent's rotation (and reflection) without its scale.
    NoScale,
    // The parent's rotation without its scale or its own reflection.
    NoScaleOrReflection,
};

enum class SlotBlend { Normal, Additive, Multiply, Screen };

struct BoneData {
    int index = 0;
    std::string name;
    int parent = -1;
    float length = 0;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    TransformMode transformMode = TransformMode::Normal;
};

struct SlotData {
    int index = 0;
    std::string name;
    int bone = 0;
    Color4F color;
    // Empty: no attachment in the setup pose.
    std::string attachmentName;
    SlotBlend blend = SlotBlend::Normal;
};

struct EventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

// One fired event: its data and the values this key gave.
struct SkeletonEvent {
    const EventData* data = nullptr;
    float time = 0;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

// Attachments by (slot, name), kept in the order the file lists them.
class Skin {
  public:
    explicit Skin(std::string name) : _name(std::move(name)) {}
    const std::string& getName() const { return _name; }

    struct Entry {
        int slotIndex;
        std::string name;
        std::unique_ptr<Attachment> attachment;
    };

    // Takes ownership; an existing (slot, name) entry is replaced.
    void addAttachment(int slotIndex, const std::string& name, std::unique_ptr<Attachment> attachment);
    Attachment* getAttachment(int slotIndex, const std::string& name) const;
    const std::vector<Entry>& getEntries() const { return _entries; }

  private:
    std::string _name;
    std::vector<Entry> _entries;
    std::map<std::pair<int, std::string>, size_t> _index;
};

class SkeletonData : public Ref {
  public:
    SkeletonData();
    ~SkeletonData() override;

    std::string name;
    float width = 0, height = 0;
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<std::unique_ptr<Skin>> skins;
    Skin* defaultSkin = nullptr;
    std::vector<std::unique_ptr<EventData>> events;
    std::vector<std::unique_ptr<Animation>> animations;

    int findBoneIndex(const std::string& boneName) const;
    int findSlotIndex(const std::string& slotName) const;
    Skin* findSkin(const std::string& skinName) const;
    const EventData* findEvent(const std::string& eventName) const;
    // Exact name, in file order.
    Animation* findAnimation(const std::string& animationName) const;
};

}  // namespace e2d

#pragma once
// One posed instance of a SkeletonData: bones with local and world transforms, slots with colour and
// attachment, the draw order, the skin and the flips.
//
// Local bone values are what animations and code change; updateWorldTransform() turns them into
// world (skeleton-space) matrices, parents first. Flips mirror the whole skeleton about its origin.
// The instance keeps its data alive.

#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/skeleton/SkeletonData.h"

namespace e2d {

class Skeleton;

class Bone {
  public:
    Bone(const BoneData& data, Bone* parent) : _data(data), _parent(parent) { setToSetupPose(); }

    const BoneData& getData() const { return _data; }
    Bone* getParent() const { return _parent; }

    // Local transform relative to the parent; degrees counter-clockwise.
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    // World transform: the 2x2 matrix [a b; c d] and the origin, in skeleton space.
    float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;

    void setToSetupPose();
    void updateWorldTransform(const Skeleton& skeleton);

    float getWorldRotationX() const;  // degrees
    float getWorldScaleX() const;
    float getWorldScaleY() const;
    // Bone space to skeleton space, and back.
    void localToWorld(float localX, float localY, float& outX, float& outY) const;
    void worldToLocal(float worldPointX, float worldPointY, float& outX, float& outY) const;

  private:
    const BoneData& _data;
    Bone* _parent;
};

class Slot {
  public:
    Slot(const SlotData& data, Bone& bone) : _data(data), _bone(bone) {}

    const SlotData& getData() const { return _data; }
    Bone& getBone() const { return _bone; }

    Color4F color;
    const Attachment* getAttachment() const { return _attachment; }
    void setAttachment(const Attachment* attachment) { _attachment = attachment; }

  private:
    const SlotData& _data;
    Bone& _bone;
    const Attachment* _attachment = nullptr;
};

class Skeleton {
  public:
    explicit Skeleton(SkeletonData* data);
    ~Skeleton();
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    SkeletonData* getData() const { return _data.get(); }
    const std::vector<std::unique_ptr<Bone>>& getBones() const { return _bones; }
    const std::vector<std::unique_ptr<Slot>>& getSlots() const { return _slots; }
    // Slots in the order they are drawn.
    const std::vector<Slot*>& getDrawOrder() const { return _drawOrder; }
    Bone* getRootBone() const { return _bones.empty() ? nullptr : _bones.front().get(); }

    Bone* findBone(const std::string& name) const;
    Slot* findSlot(const std::string& name) const;

    void updateWorldTransform();
    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    // Puts one animated property back to its setup value, mixed by alpha.
    void resetPropertyToSetup(uint32_t propertyId, float alpha);

    // The skin to look attachments up in first (the default skin is always searched after it). Slots
    // showing an attachment of the old skin switch to the new skin's attachment of the same name.
    bool setSkin(const std::string& skinName);
    const Skin* getSkin() const { return _skin; }
    const Attachment* getAttachment(int slotIndex, const std::string& attachmentName) const;
    // An empty attachment name clears the slot. False when the slot or the attachment is unknown.
    bool setAttachment(const std::string& slotName, const std::string& attachmentName);

    Color4F color;
    float x = 0, y = 0;
    bool flipX = false, flipY = false;

  private:
    RefPtr<SkeletonData> _data;
    std::vector<std::unique_ptr<Bone>> _bones;
    std::vector<std::unique_ptr<Slot>> _slots;
    std::vector<Slot*> _drawOrder;
    const Skin* _skin = nullptr;
};

}  // namespace e2d

/*
 * Keeps a skin's attachments and finds the parts of a skeleton by exact name, with linear searches
 * that return the first match, or -1 or null when there is none.
 */
#include "engine/skeleton/SkeletonData.h"

#include "engine/skeleton/Animation.h"

namespace e2d {

// _index holds positions in _entries, so growth of the vector does not upset it. A replacement
// keeps the entry's place and destroys the old attachment, so nobody may still hold a pointer to
// that one.
void Skin::addAttachment(int slotIndex, const std::string& name, std::unique_ptr<Attachment> attachment) {
    auto key = std::make_pair(slotIndex, name);
    auto it = _index.find(key);
    if (it != _index.end()) {
        _entries[it->second].attachment = std::move(attachment);
        return;
    }
    _index.emplace(key, _entries.size());
    _entries.push_back({slotIndex, name, std::move(attachment)});
}

Attachment* Skin::getAttachment(int slotIndex, const std::string& name) const {
    auto it = _index.find(std::make_pair(slotIndex, name));
    return it == _index.end() ? nullptr : _entries[it->second].attachment.get();
}

// Defined here because the header only declares Animation, and unique_ptr needs the complete type
// to destroy it.
SkeletonData::SkeletonData() = default;
SkeletonData::~SkeletonData() = default;

int SkeletonData::findBoneIndex(const std::string& boneName) const {
    for (const BoneData& b : bones) {
        if (b.name == boneName) return b.index;
    }
    return -1;
}

int SkeletonData::findSlotIndex(const std::string& slotName) const {
    for (const SlotData& s : slots) {
        if (s.name == slotName) return s.index;
    }
    return -1;
}

Skin* SkeletonData::findSkin(const std::string& skinName) const {
    for (const auto& s : skins) {
        if (s->getName() == skinName) return s.get();
    }
    return nullptr;
}

const EventData* SkeletonData::findEvent(const std::string& eventName) const {
    for (const auto& e : events) {
        if (e->name == eventName) return e.get();
    }
    return nullptr;
}

Animation* SkeletonData::findAnimation(const std::string& animationName) const {
    for (const auto& a : animations) {
        if (a->getName() == animationName) return a.get();
    }
    return nullptr;
}

}  // namespace e2d

#pragma once
// Keyed changes of bones and slots over time, and the events an animation fires.
//
// Timelines pose a skeleton at a time. Bone values are relative to the setup pose: rotation and
// translation and shear are added to it, scale multiplies it. Colours and attachments are absolute.
// `alpha` mixes the keyed pose into what the skeleton shows (1 replaces it); MixBlend::Setup is used
// by the lowest track and treats times before the first key as the setup pose, MixBlend::Layer leaves
// the skeleton alone there. Events fire for keys in (lastTime, time]; a lastTime below 0 means
// "nothing fired yet", so keys at 0 fire on the first application.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/skeleton/SkeletonData.h"

namespace e2d {

class Skeleton;

enum class MixBlend { Setup, Layer };

// What a timeline changes, so that mixing can tell which properties two animations share.
enum class TimelineProperty : uint32_t { Rotate, Translate, Scale, Shear, Attachment, Color, Event };
inline uint32_t timelinePropertyId(TimelineProperty property, int index) {
    return (static_cast<uint32_t>(property) << 24) | (static_cast<uint32_t>(index) & 0xFFFFFFu);
}

class Timeline {
  public:
    virtual ~Timeline() = default;
    virtual void apply(Skeleton& skeleton, float lastTime, float time, std::vector<SkeletonEvent>* events,
                       float alpha, MixBlend blend) const = 0;
    virtual uint32_t getPropertyId() const = 0;
    virtual float getDuration() const = 0;
};

// Interpolation between one key and the next.
struct Curve {
    enum class Type : uint8_t { Linear, Stepped, Bezier };
    Type type = Type::Linear;
    float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;
    // Maps the linear fraction of a key interval (0..1) to the eased one.
    float evaluate(float fraction) const;
};

// Keys of `valueCount` floats each, with one curve per key (the curve to the next key).
class CurveTimeline : public Timeline {
  public:
    CurveTimeline(int keyCount, int valueCount);
    int getKeyCount() const { return static_cast<int>(_times.size()); }
    void setKey(int key, float time, const float* values);
    void setCurve(int key, const Curve& curve) { _curves[static_cast<size_t>(key)] = curve; }
    float getDuration() const override { return _times.empty() ? 0.0f : _times.back(); }

  protected:
    // The keyed values at `time` (clamped to the key range); false before the first key.
    bool sample(float time, float* out, bool angles = false) const;

    int _valueCount;
    std::vector<float> _times;
    std::vector<float> _values;
    std::vector<Curve> _curves;
};

class BoneTimeline : public CurveTimeline {
  public:
    BoneTimeline(TimelineProperty property, int boneIndex, int keyCount);
    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<SkeletonEvent>* events,
               float alpha, MixBlend blend) const override;
    uint32_t getPropertyId() const override { return timelinePropertyId(_property, _boneIndex); }
    int getBoneIndex() const { return _boneIndex; }

  private:
    TimelineProperty _property;
    int _boneIndex;
};

class ColorTimeline : public CurveTimeline {
  public:
    ColorTimeline(int slotIndex, int keyCount) : CurveTimeline(keyCount, 4), _slotIndex(slotIndex) {}
    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<SkeletonEvent>* events,
               float alpha, MixBlend blend) const override;
    uint32_t getPropertyId() const override {
        return timelinePropertyId(TimelineProperty::Color, _slotIndex);
    }

  private:
    int _slotIndex;
};

// Stepped changes of a slot's attachment; an empty name shows nothing.
class AttachmentTimeline : public Timeline {
  public:
    AttachmentTimeline(int slotIndex, int keyCount);
    void setKey(int key, float time, const std::string& attachmentName);
    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<SkeletonEvent>* events,
               float alpha, MixBlend blend) const override;
    uint32_t getPropertyId() const override {
        return timelinePropertyId(TimelineProperty::Attachment, _slotIndex);
    }
    float getDuration() const override { return _times.empty() ? 0.0f : _times.back(); }

  private:
    int _slotIndex;
    std::vector<float> _times;
    std::vector<std::string> _names;
};

class EventTimeline : public Timeline {
  public:
    explicit EventTimeline(std::vector<SkeletonEvent> events) : _events(std::move(events)) {}
    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<SkeletonEvent>* events,
               float alpha, MixBlend blend) const override;
    uint32_t getPropertyId() const override { return timelinePropertyId(TimelineProperty::Event, 0); }
    float getDuration() const override { return _events.empty() ? 0.0f : _events.back().time; }
    const std::vector<SkeletonEvent>& getEvents() const { return _events; }

  private:
    std::vector<SkeletonEvent> _events;  // by time
};

class Animation {
  public:
    Animation(std::string name, std::vector<std::unique_ptr<Timeline>> timelines, float duration);

    const std::string& getName() const { return _name; }
    float getDuration() const { return _duration; }
    const std::vector<std::unique_ptr<Timeline>>& getTimelines() const { return _timelines; }
    bool hasTimeline(uint32_t propertyId) const;

    // Poses the skeleton at `time` (wrapped when looping) and collects the events passed since
    // `lastTime`, once per loop crossed.
    void apply(Skeleton& skeleton, float lastTime, float time, bool loop, std::vector<SkeletonEvent>* events,
               float alpha, MixBlend blend) const;

  private:
    std::string _name;
    std::vector<std::unique_ptr<Timeline>> _timelines;
    std::vector<uint32_t> _propertyIds;  // sorted
    float _duration;
};

}  // namespace e2d

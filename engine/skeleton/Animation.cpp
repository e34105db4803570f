/*
 * Poses a skeleton from keyed timelines and reports the events passed on the way. Animation::apply
 * turns the running time into a time within the loop and gives it to the timelines, which look up
 * the surrounding keys, interpolate along a curve and move the bone or slot from its present value
 * towards the result by alpha. Events are handled apart, since they depend on the stretch of time
 * crossed and not on one moment. Key times must ascend, because lookups use binary search and the
 * event scan stops early.
 */
#include "engine/skeleton/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/skeleton/Skeleton.h"

namespace e2d {

namespace {

// Brings an angle into -180 up to but not including 180. fmod leaves it within one turn of zero,
// so a single correction is enough: 350 gives -10, -190 gives 170.
float wrapDegrees(float degrees) {
    degrees = std::fmod(degrees, 360.0f);
    if (degrees >= 180.0f) degrees -= 360.0f;
    if (degrees < -180.0f) degrees += 360.0f;
    return degrees;
}

// One coordinate of a cubic whose ends are fixed at 0 and 1, which is why the term of the first
// point is absent.
float bezierAt(float t, float c1, float c2) {
    float u = 1.0f - t;
    return 3.0f * u * u * t * c1 + 3.0f * u * t * t * c2 + t * t * t;
}

// The key whose interval contains `time`: the last key at or before it.
size_t keyAt(const std::vector<float>& times, float time) {
    // The caller must ensure that the time is not before the first key, or the subtraction wraps
    // round. Of several keys at the same time the last wins: with times 0, 1, 1, 2 a time of 1
    // gives index 2.
    auto it = std::upper_bound(times.begin(), times.end(), time);
    return static_cast<size_t>(it - times.begin()) - 1;
}

}  // namespace

float Curve::evaluate(float fraction) const {
    switch (type) {
        case Type::Linear:
            return fraction;
        case Type::Stepped:
            // Holds the earlier key's value; the jump comes when keyAt moves on to the next key.
            return 0.0f;
        case Type::Bezier:
            break;
    }
    if (fraction <= 0.0f) return 0.0f;
    if (fraction >= 1.0f) return 1.0f;
    // x(t) is monotonic because the control x values are kept within 0..1; bisection is exact enough
    // (2^-20) and needs no tables.
    float lo = 0.0f, hi = 1.0f, t = fraction;
    for (int i = 0; i < 20; ++i) {
        t = (lo + hi) * 0.5f;
        // Keeps the wanted t between lo and hi, halving the gap in each round.
        if (bezierAt(t, cx1, cx2) < fraction) {
            lo = t;
        } else {
            hi = t;
        }
    }
    // The t found from x is now put into y. Control y values are not limited here, so the result
    // may overshoot 0..1.
    return bezierAt((lo + hi) * 0.5f, cy1, cy2);
}

CurveTimeline::CurveTimeline(int keyCount, int valueCount)
    : _valueCount(valueCount),
      _times(static_cast<size_t>(keyCount)),
      _values(static_cast<size_t>(keyCount) * static_cast<size_t>(valueCount)),
      _curves(static_cast<size_t>(keyCount)) {}

// The key must be below the count given to the constructor, and values must hold _valueCount
// floats; neither is checked. Values lie key after key in one flat array.
void CurveTimeline::setKey(int key, float time, const float* values) {
    _times[static_cast<size_t>(key)] = time;
    std::copy(values, values + _valueCount, _values.begin() + static_cast<long>(key) * _valueCount);
}

bool CurveTimeline::sample(float time, float* out, bool angles) const {
    // Before the first key the output stays untouched, so callers fill it with their defaults
    // beforehand.
    if (_times.empty() || time < _times.front()) return false;
    size_t key = keyAt(_times, time);
    const float* a = &_values[key * static_cast<size_t>(_valueCount)];
    // From the last key on its values are held, so the curve of that key is not used.
    if (key + 1 >= _times.size()) {
        std::copy(a, a + _valueCount, out);
        return true;
    }
    const float* b = a + _valueCount;
    float span = _times[key + 1] - _times[key];
    float fraction = span > 0.0f ? (time - _times[key]) / span : 1.0f;
    float p = _curves[key].evaluate(fraction);
    for (int i = 0; i < _valueCount; ++i) {
        float delta = b[i] - a[i];
        // Turns the short way round: from 170 to -170 the difference of -340 becomes 20, and
        // halfway is 180.
        if (angles) delta = wrapDegrees(delta);
        out[i] = a[i] + delta * p;
    }
    return true;
}

BoneTimeline::BoneTimeline(TimelineProperty property, int boneIndex, int keyCount)
    : CurveTimeline(keyCount, property == TimelineProperty::Rotate ? 1 : 2),
      _property(property),
      _boneIndex(boneIndex) {}

void BoneTimeline::apply(Skeleton& skeleton, float, float time, std::vector<SkeletonEvent>*, float alpha,
                         MixBlend blend) const {
    Bone& bone = *skeleton.getBones()[static_cast<size_t>(_boneIndex)];
    const BoneData& setup = bone.getData();
    bool scale = _property == TimelineProperty::Scale;
    // Neutral values that amount to the setup pose: factor 1 for scale, offset 0 for the rest.
    // Before the first key a Layer blend leaves the bone as it is, while other blends move it
    // towards setup.
    float v[2] = {scale ? 1.0f : 0.0f, scale ? 1.0f : 0.0f};
    if (!sample(time, v, _property == TimelineProperty::Rotate) && blend == MixBlend::Layer) return;
    switch (_property) {
        case TimelineProperty::Rotate: {
            float target = setup.rotation + v[0];
            // At full weight the angle is set outright, without wrapping; a partial mix takes the
            // shorter way from the present angle.
            if (alpha >= 1.0f) {
                bone.rotation = target;
            } else {
                bone.rotation += wrapDegrees(target - bone.rotation) * alpha;
            }
            break;
        }
        case TimelineProperty::Translate:
            // Keys are offsets from setup. With setup 10, key 5, the bone at 11 and alpha 0.5, the
            // target is 15 and the bone goes to 13.
            bone.x += (setup.x + v[0] - bone.x) * alpha;
            bone.y += (setup.y + v[1] - bone.y) * alpha;
            break;
        case TimelineProperty::Scale:
            // Scale keys multiply the setup scale: setup 2 and key 1.5 aim for 3.
            bone.scaleX += (setup.scaleX * v[0] - bone.scaleX) * alpha;
            bone.scaleY += (setup.scaleY * v[1] - bone.scaleY) * alpha;
            break;
        case TimelineProperty::Shear:
            bone.shearX += (setup.shearX + v[0] - bone.shearX) * alpha;
            bone.shearY += (setup.shearY + v[1] - bone.shearY) * alpha;
            break;
        default:
            break;
    }
}

void ColorTimeline::apply(Skeleton& skeleton, float, float time, std::vector<SkeletonEvent>*, float alpha,
                          MixBlend blend) const {
    Slot& slot = *skeleton.getSlots()[static_cast<size_t>(_slotIndex)];
    const Color4F& setup = slot.getData().color;
    // Colour keys are absolute and replace the setup colour, which serves just as the value before
    // the first key.
    float v[4] = {setup.r, setup.g, setup.b, setup.a};
    if (!sample(time, v) && blend == MixBlend::Layer) return;
    slot.color.r += (v[0] - slot.color.r) * alpha;
    slot.color.g += (v[1] - slot.color.g) * alpha;
    slot.color.b += (v[2] - slot.color.b) * alpha;
    slot.color.a += (v[3] - slot.color.a) * alpha;
}

AttachmentTimeline::AttachmentTimeline(int slotIndex, int keyCount)
    : _slotIndex(slotIndex), _times(static_cast<size_t>(keyCount)), _names(static_cast<size_t>(keyCount)) {}

void AttachmentTimeline::setKey(int key, float time, const std::string& attachmentName) {
    _times[static_cast<size_t>(key)] = time;
    _names[static_cast<size_t>(key)] = attachmentName;
}

void AttachmentTimeline::apply(Skeleton& skeleton, float, float time, std::vector<SkeletonEvent>*,
                               float alpha, MixBlend blend) const {
    // An attachment cannot be shown in part, so a weight above zero switches it fully and zero
    // leaves it alone.
    if (alpha <= 0.0f) return;
    Slot& slot = *skeleton.getSlots()[static_cast<size_t>(_slotIndex)];
    const std::string* name = nullptr;
    // Before the first key the setup attachment is put back, except in a Layer blend, which keeps
    // what the slot shows.
    if (_times.empty() || time < _times.front()) {
        if (blend == MixBlend::Layer) return;
        name = &slot.getData().attachmentName;
    } else {
        name = &_names[keyAt(_times, time)];
    }
    // An empty name is a key in its own right: it clears the slot.
    slot.setAttachment(name->empty() ? nullptr : skeleton.getAttachment(_slotIndex, *name));
}

void EventTimeline::apply(Skeleton&, float lastTime, float time, std::vector<SkeletonEvent>* events, float,
                          MixBlend) const {
    if (!events) return;
    for (const SkeletonEvent& e : _events) {
        // Fires keys after lastTime up to and including time, so adjoining steps do not repeat
        // one: a key at 0.5 fires in the step 0.4 to 0.5 and not in 0.5 to 0.6.
        if (e.time > time) break;
        if (e.time > lastTime) events->push_back(e);
    }
}

Animation::Animation(std::string name, std::vector<std::unique_ptr<Timeline>> timelines, float duration)
    : _name(std::move(name)), _timelines(std::move(timelines)), _duration(duration) {
    // Reads the member, as the parameter has been moved from. The ids are sorted for the binary
    // search in hasTimeline.
    for (const auto& t : _timelines)
        _propertyIds.push_back(t->getPropertyId());
    std::sort(_propertyIds.begin(), _propertyIds.end());
}

bool Animation::hasTimeline(uint32_t propertyId) const {
    return std::binary_search(_propertyIds.begin(), _propertyIds.end(), propertyId);
}

void Animation::apply(Skeleton& skeleton, float lastTime, float time, bool loop,
                      std::vector<SkeletonEvent>* events, float alpha, MixBlend blend) const {
    // A zero duration counts as not looping, which avoids a division by zero below.
    bool looping = loop && _duration > 0.0f;
    float poseTime = looping ? std::fmod(time, _duration) : time;
    const EventTimeline* eventTimeline = nullptr;
    for (const auto& t : _timelines) {
        // Set aside because it needs the unwrapped times; the others receive the wrapped pose time
        // and no event list.
        if (t->getPropertyId() == timelinePropertyId(TimelineProperty::Event, 0)) {
            eventTimeline = static_cast<const EventTimeline*>(t.get());
            continue;
        }
        t->apply(skeleton, lastTime, poseTime, nullptr, alpha, blend);
    }
    // Standing still or going backwards fires no events.
    if (!events || !eventTimeline || time <= lastTime) return;
    if (!looping) {
        eventTimeline->apply(skeleton, lastTime, time, events, alpha, blend);
        return;
    }
    // Each loop crossed fires its keys once; a huge step does not replay more than a hundred loops.
    double startLoop = lastTime < 0.0f ? 0.0 : std::floor(static_cast<double>(lastTime) / _duration);
    // With duration 2, a step from 1.5 to 6.5 goes from loop 0 to loop 3, with local times 1.5 and
    // 0.5. It fires the rest of loop 0, two full loops, and then the start of loop 3 up to 0.5.
    double endLoop = std::floor(static_cast<double>(time) / _duration);
    // A negative lastTime becomes -1, so that a key at time 0 lies after it and fires on the first
    // step.
    float lastLocal = lastTime < 0.0f ? -1.0f : static_cast<float>(lastTime - startLoop * _duration);
    float timeLocal = static_cast<float>(time - endLoop * _duration);
    if (startLoop == endLoop) {
        eventTimeline->apply(skeleton, lastLocal, timeLocal, events, alpha, blend);
        return;
    }
    // Finishes the loop that was under way; the later calls start from -1 to include keys at time
    // 0.
    eventTimeline->apply(skeleton, lastLocal, _duration, events, alpha, blend);
    double fullLoops = std::min(endLoop - startLoop - 1.0, 100.0);
    for (double k = 0; k < fullLoops; k += 1.0)
        eventTimeline->apply(skeleton, -1.0f, _duration, events, alpha, blend);
    eventTimeline->apply(skeleton, -1.0f, timeLocal, events, alpha, blend);
}

}  // namespace e2d

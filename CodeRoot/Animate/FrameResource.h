#pragma once
// The shared frames of one frame-by-frame animation, loaded once by name and cached for the process.
//
// "Animation/Frame/" + name is a JSON text (scrambled ".xson" first, plain ".json" otherwise) with
// "texture" (a sheet name or a list of them under "Animation/Frame/", loaded before the frames are
// looked up), "delay" (seconds per frame) and "frames" (sprite-frame names; unknown ones are
// skipped). The cache keeps one reference to each resource; nodes keep their own.

#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace e2d {
class SpriteFrame;
}

class FrameResource : public e2d::Ref {
  public:
    // Autoreleased; the frames are retained.
    static FrameResource* create(const std::vector<e2d::SpriteFrame*>& frames, float delay);

    // The cached resource, loaded on first use; none for an empty name or an unreadable text.
    static FrameResource* getAnimationByName(const std::string& name);
    static void clearCachedAnimation();

    const std::vector<e2d::SpriteFrame*>& getFrames() const { return _frames; }
    int getCount() const { return _count; }
    float getDelay() const { return _delay; }
    e2d::SpriteFrame* getFrame(int index) const;
    // One frame chosen uniformly at random, or none when there are none.
    e2d::SpriteFrame* randomFrame() const;

    ~FrameResource() override;

  private:
    FrameResource() = default;

    std::vector<e2d::SpriteFrame*> _frames;
    int32_t _count = 0;
    float _delay = 0.0f;

    static std::map<std::string, FrameResource*> _cached_res;
};

#pragma once
// The scene-graph node of a skeletal animation: a Skeleton posed by an AnimationState every frame and
// drawn through the batching renderer.
//
// While the node is in the running scene its update advances the state, applies it and recomputes
// the world transforms; drawing turns the attachments of the draw order into triangles in the node's
// space, one command per run of slots that share texture and blend, with the node's program state
// (so a custom shader applies to the whole skeleton, and skeletons sharing a texture batch together).
// Colour is the node's displayed colour and opacity times the skeleton's, the slot's and the
// attachment's; with a premultiplied texture the colour is premultiplied too. The node keeps its
// skeleton data and mix data alive. Steady frames allocate nothing.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/TrianglesCommand.h"
#include "engine/render/Types.h"
#include "engine/scene/Node.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonAtlas.h"

namespace e2d {

class Texture2D;

class SkeletonAnimation : public Node {
  public:
    using EventListener = std::function<void(TrackEntry*, const SkeletonEvent&)>;
    using TrackListener = std::function<void(TrackEntry*)>;

    // Null data gives null. A null mix data gets a new one with no mixes.
    static SkeletonAnimation* createWithData(SkeletonData* data, AnimationStateData* stateData = nullptr);
    // Reads the atlas (page textures through the texture cache) and the skeleton JSON; null on failure.
    static SkeletonAnimation* createWithFiles(const std::string& skeletonJson, const std::string& atlasFile);
    // Loads atlas pages through the texture cache with the page's filters and wrapping.
    static SkeletonAtlas::TextureLoader textureCacheLoader();

    SkeletonAnimation();
    ~SkeletonAnimation() override;
    virtual bool initWithData(SkeletonData* data, AnimationStateData* stateData);

    Skeleton* getSkeleton() const { return _skeleton.get(); }
    AnimationState* getState() const { return _state.get(); }
    SkeletonData* getSkeletonData() const { return _skeleton ? _skeleton->getData() : nullptr; }

    TrackEntry* setAnimation(int track, const std::string& name, bool loop);
    TrackEntry* setAnimation(int track, const Animation* animation, bool loop);
    TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay = 0);
    TrackEntry* addAnimation(int track, const Animation* animation, bool loop, float delay = 0);
    TrackEntry* getCurrent(int track = 0) const;
    void clearTracks();
    void clearTrack(int track = 0);
    void setMix(const std::string& from, const std::string& to, float duration);

    // Each fires for every track; set any of them to nothing to stop listening.
    void setStartListener(TrackListener listener) { _startListener = std::move(listener); }
    void setEndListener(TrackListener listener) { _endListener = std::move(listener); }
    void setCompleteListener(TrackListener listener) { _completeListener = std::move(listener); }
    void setEventListener(EventListener listener) { _eventListener = std::move(listener); }

    Bone* findBone(const std::string& name) const;
    Slot* findSlot(const std::string& name) const;
    bool setSkin(const std::string& name);
    bool setAttachment(const std::string& slotName, const std::string& attachmentName);
    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    // Recomputes world transforms now (after bones were changed from code).
    void updateWorldTransform();

    void setFlipX(bool flip);
    void setFlipY(bool flip);
    bool isFlipX() const { return _skeleton && _skeleton->flipX; }
    bool isFlipY() const { return _skeleton && _skeleton->flipY; }
    void setTimeScale(float scale) { _timeScale = scale; }
    float getTimeScale() const { return _timeScale; }

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    // The attachments' extent in the parent's space.
    Rect getBoundingBox() const override;
    // The attachments' extent in the node's own space.
    Rect getSkeletonBounds() const;
    // Commands added by the last draw.
    int getCommandCount() const { return _commandCount; }

  private:
    struct Batch {
        Texture2D* texture;
        BlendFunc blend;
        int firstVertex, vertexCount, firstIndex, indexCount;
    };
    void onStateEvent(AnimationEventType type, TrackEntry* entry, const SkeletonEvent* event);

    std::unique_ptr<Skeleton> _skeleton;
    std::unique_ptr<AnimationState> _state;
    float _timeScale = 1.0f;
    TrackListener _startListener, _endListener, _completeListener;
    EventListener _eventListener;

    std::vector<V3F_C4B_T2F> _vertices;
    std::vector<uint16_t> _indices;
    std::vector<float> _world;
    std::vector<Batch> _batches;
    std::vector<TrianglesCommand> _commands;
    int _commandCount = 0;
};

}  // namespace e2d

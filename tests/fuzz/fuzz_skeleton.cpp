// Skeleton JSON: read it, then pose and play everything it holds as the display node would.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/skeleton/Animation.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonJson.h"

namespace {

// Every path resolves, so that the reader's checks past the atlas get exercised too.
class AnyRegion : public e2d::AttachmentLoader {
  public:
    // The made-up region depends on the path's length alone, so an input can steer it and still
    // repeat exactly. A path of 5 characters gives offsetX 2 (5 % 3) and a rotated region; one of
    // 6 gives offset 0 and no rotation.
    bool resolveRegion(e2d::Attachment& attachment, std::string&) override {
        attachment.region.u2 = attachment.region.v2 = 1;
        attachment.region.width = attachment.region.originalWidth = 16;
        attachment.region.height = attachment.region.originalHeight = 16;
        attachment.region.offsetX = static_cast<float>(attachment.getPath().size() % 3);
        attachment.region.rotate = attachment.getPath().size() % 2 == 1;
        return true;
    }
};

float touch(const e2d::Skeleton& skeleton) {
    float sum = 0;
    std::vector<float> world;
    for (const e2d::Slot* slot : skeleton.getDrawOrder()) {
        const e2d::Attachment* a = slot->getAttachment();
        if (!a) continue;
        if (a->getType() == e2d::Attachment::Type::Region) {
            // Four corners with an x and a y each.
            world.resize(8);
            static_cast<const e2d::RegionAttachment*>(a)->computeWorldVertices(slot->getBone(), world.data());
        } else {
            auto* mesh = static_cast<const e2d::MeshAttachment*>(a);
            // Two floats a vertex. Resizing for each attachment also keeps the sum below from
            // reading what a larger one before it left behind.
            world.resize(static_cast<size_t>(mesh->getVertexCount()) * 2);
            mesh->computeWorldVertices(skeleton, *slot, world.data());
        }
        for (float v : world)
            sum += v;
    }
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    e2d::Log::setMinimumLevel(e2d::LogLevel::Error);
    e2d::Log::setSink([](e2d::LogLevel, const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    e2d::AutoreleasePool pool;
    AnyRegion loader;
    std::string json(reinterpret_cast<const char*>(data), size);
    e2d::SkeletonData* skeletonData = e2d::SkeletonJson::readSkeletonData(json, loader, "fuzz");
    if (!skeletonData) return 0;
    e2d::Skeleton skeleton(skeletonData);
    // The input's length doubles as a switch, so odd lengths are posed flipped.
    skeleton.flipX = size % 2 == 1;
    auto* mixes = new e2d::AnimationStateData(skeletonData);
    mixes->defaultMix = 0.1f;
    {
        // The state works with mixes, so this inner block ends its life before mixes is released.
        e2d::AnimationState state(mixes);
        int events = 0;
        state.setListener(
            [&](e2d::AnimationEventType, e2d::TrackEntry*, const e2d::SkeletonEvent*) { ++events; });
        int track = 0;
        for (const auto& animation : skeletonData->animations) {
            // Animations are dealt over tracks 0 to 2, the even ones looping. The fourth (track 3)
            // comes back to track 0, this time without looping.
            state.setAnimation(track % 3, animation.get(), track % 2 == 0);
            state.addAnimation(track % 3, animation.get(), false, 0);
            ++track;
        }
        for (const auto& skin : skeletonData->skins)
            skeleton.setSkin(skin->getName());
        for (int step = 0; step < 8; ++step) {
            // Five short steps reach 0.65 s, the long one jumps to 4.35 s, past the end of short
            // animations, and two more finish at 4.61 s.
            state.update(step == 5 ? 3.7f : 0.13f);
            state.apply(skeleton);
            // The vertices are computed from the bones' world transforms, so these must be brought
            // up to date after the pose is applied and before touch() reads them.
            skeleton.updateWorldTransform();
            touch(skeleton);
        }
    }
    mixes->release();
    return 0;
}

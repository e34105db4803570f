// Skeleton text atlases: read them and use every region as an attachment would.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/Log.h"
#include "engine/skeleton/Attachment.h"
#include "engine/skeleton/SkeletonAtlas.h"

// Reads the input as atlas text, then copies each region into an attachment and recomputes its
// offsets and texture coordinates, so that odd sizes and positions that still parse reach the
// arithmetic too. Logging is silenced once, before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    e2d::Log::setMinimumLevel(e2d::LogLevel::Error);
    e2d::Log::setSink([](e2d::LogLevel, const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    e2d::AutoreleasePool pool;
    std::string text(reinterpret_cast<const char*>(data), size);
    int pages = 0;
    e2d::SkeletonAtlas* atlas = e2d::SkeletonAtlas::createFromText(
        text, "fuzz", [&](const std::string&, const e2d::AtlasPage&) -> e2d::Ref* {
            ++pages;
            // No texture is made: the page callback counts the page and hands back null, so the
            // regions have to work without one.
            return nullptr;
        });
    if (!atlas) return 0;
    for (const e2d::AtlasRegion& region : atlas->getRegions()) {
        e2d::RegionAttachment attachment(region.name, region.name);
        attachment.region.assign(*atlas, region);
        attachment.width = static_cast<float>(region.originalWidth);
        attachment.height = static_cast<float>(region.originalHeight);
        attachment.updateOffset();
        attachment.updateUVs();
        atlas->findRegion(region.name);
    }
    return 0;
}

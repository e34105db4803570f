#pragma once
// Reads skeleton JSON (the subset documented in engine/skeleton/FORMAT.md) into SkeletonData.
//
// Every attachment's texture region comes from an AttachmentLoader, normally the atlas one. Anything
// malformed, inconsistent (unknown parents, bones or slots, indices out of range, keys out of order)
// or unreadable gives no data and one log line naming the problem; nothing here throws or trusts a
// count from the file. Parts outside the subset (other attachment or timeline kinds) are skipped
// with a warning.

#include <string>
#include <string_view>

#include "engine/base/Ref.h"
#include "engine/skeleton/SkeletonData.h"

namespace e2d {

class SkeletonAtlas;

class AttachmentLoader {
  public:
    virtual ~AttachmentLoader() = default;
    // Fills attachment.region for the attachment's path; false (with `error` set) fails the read.
    virtual bool resolveRegion(Attachment& attachment, std::string& error) = 0;
};

// Regions by name from an atlas.
class AtlasAttachmentLoader : public AttachmentLoader {
  public:
    explicit AtlasAttachmentLoader(SkeletonAtlas* atlas);
    ~AtlasAttachmentLoader() override;
    bool resolveRegion(Attachment& attachment, std::string& error) override;
    SkeletonAtlas* getAtlas() const { return _atlas.get(); }

  private:
    RefPtr<SkeletonAtlas> _atlas;
};

class SkeletonJson {
  public:
    // Autoreleased data, or null.
    static SkeletonData* readSkeletonData(std::string_view json, AttachmentLoader& loader,
                                          const std::string& nameForLog = "");
    static SkeletonData* readSkeletonDataFile(const std::string& path, AttachmentLoader& loader);
};

}  // namespace e2d

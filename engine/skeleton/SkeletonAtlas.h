#pragma once
// The text atlas of skeletal animations: texture pages and the named regions packed into them.
//
// The reader accepts the format documented in engine/skeleton/FORMAT.md and nothing else: a damaged
// or hostile file gives no atlas and one log line. Page textures are loaded through a loader given by
// the caller, so the atlas itself needs no renderer; each page retains what its loader returned.
// Texture coordinates have v = 0 at the top row of the page, as the engine's textures do.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Ref.h"

namespace e2d {

enum class AtlasFilter {
    Nearest,
    Linear,
    MipMap,
    MipMapNearestNearest,
    MipMapLinearNearest,
    MipMapNearestLinear,
    MipMapLinearLinear
};
enum class AtlasWrap { ClampToEdge, Repeat };
enum class AtlasFormat { Alpha, Intensity, LuminanceAlpha, RGB565, RGBA4444, RGB888, RGBA8888 };

struct AtlasPage {
    std::string name;
    int width = 0;
    int height = 0;
    AtlasFormat format = AtlasFormat::RGBA8888;
    AtlasFilter minFilter = AtlasFilter::Linear;
    AtlasFilter magFilter = AtlasFilter::Linear;
    AtlasWrap wrapU = AtlasWrap::ClampToEdge;
    AtlasWrap wrapV = AtlasWrap::ClampToEdge;
    // What the texture loader returned (a texture of the renderer), retained; may be null.
    RefPtr<Ref> texture;
};

struct AtlasRegion {
    std::string name;
    int page = 0;  // index into the atlas's pages
    // Top-left corner in the page and the packed size, in page pixels.
    int x = 0, y = 0, width = 0, height = 0;
    // The untrimmed size and where the packed image sits in it (from its bottom-left corner).
    int originalWidth = 0, originalHeight = 0;
    int offsetX = 0, offsetY = 0;
    int index = -1;
    // Stored turned 90 degrees clockwise in the page (its footprint there is height x width).
    bool rotate = false;
    float u = 0, v = 0, u2 = 0, v2 = 0;
};

class SkeletonAtlas : public Ref {
  public:
    // Given the page's full path and its settings, returns its texture or null. The atlas retains the
    // result; a null texture leaves the page without one (its attachments draw nothing).
    using TextureLoader = std::function<Ref*(const std::string& path, const AtlasPage& page)>;

    // Reads atlas text; page images are resolved relative to `directory`. Null on a bad document.
    static SkeletonAtlas* createFromText(std::string_view text, const std::string& directory,
                                         const TextureLoader& loader, const std::string& nameForLog = "");
    // Reads the file through FileUtils; images are next to it.
    static SkeletonAtlas* createFromFile(const std::string& path, const TextureLoader& loader);
    // An atlas built in code (one region per page, say); the caller fills pages and regions.
    static SkeletonAtlas* createEmpty();

    const std::vector<AtlasPage>& getPages() const { return _pages; }
    const std::vector<AtlasRegion>& getRegions() const { return _regions; }
    std::vector<AtlasPage>& pages() { return _pages; }
    std::vector<AtlasRegion>& regions() { return _regions; }
    // The first region of that name, or null.
    const AtlasRegion* findRegion(const std::string& name) const;
    Ref* getTexture(const AtlasRegion& region) const;
    // Recomputes a region's texture coordinates from its page size and pixel rectangle.
    void updateUVs(AtlasRegion& region) const;

  private:
    SkeletonAtlas() = default;
    bool parse(std::string_view text, const std::string& nameForLog, std::string& error);

    std::vector<AtlasPage> _pages;
    std::vector<AtlasRegion> _regions;
};

}  // namespace e2d

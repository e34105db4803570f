#pragma once
// Sprite frames by name, read from the property-list sheets of the common sprite packers.
//
// Sheet formats 0 to 3 are read ("frames" with "frame", "offset", "rotated", "sourceColorRect",
// "sourceSize" in formats 1 and 2; "textureRect", "textureRotated", "spriteOffset", "spriteSourceSize" and
// "aliases" in 3; plain numbers in 0). The texture is "metadata"/"textureFileName" next to the sheet, or
// the sheet's own name with ".png" when the sheet names none. Loading a sheet twice does nothing the
// second time. A missing or damaged sheet or texture adds no frames and logs one line. Main thread only.

#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Value.h"
#include "engine/math/Vec2.h"

namespace e2d {

class SpriteFrame;
class Texture2D;

class SpriteFrameCache {
  public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    bool addSpriteFramesWithFile(const std::string& plist);
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    bool addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    // Frames from an already parsed sheet; `sourceName` is what removeSpriteFramesFromFile takes.
    bool addSpriteFramesWithDictionary(const ValueMap& sheet, Texture2D* texture,
                                       const std::string& sourceName);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

    // nullptr (and a warning) when no frame has that name.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    // Whether a frame (or alias) has that name, without the warning of a failed lookup.
    bool hasSpriteFrame(const std::string& name) const { return _frames.count(name) || _aliases.count(name); }
    size_t getSpriteFrameCount() const { return _frames.size(); }

    void removeSpriteFrames();
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFramesFromTexture(Texture2D* texture);
    // Drops frames that only the cache still holds (reference count 1).
    void removeUnusedSpriteFrames();

  private:
    SpriteFrameCache() = default;
    ~SpriteFrameCache();
    std::string sheetKey(const std::string& plist) const;
    void forgetName(const std::string& name);

    std::unordered_map<std::string, SpriteFrame*> _frames;  // each retained once
    std::unordered_map<std::string, std::string> _aliases;  // alias -> frame name
    std::map<std::string, std::vector<std::string>> _namesBySheet;
    std::set<std::string> _loadedSheets;
};

// Property-list geometry strings: "{x,y}", "{w,h}" and "{{x,y},{w,h}}". False (and zero) when malformed.
bool vec2FromString(const std::string& text, Vec2& out);
bool sizeFromString(const std::string& text, Size& out);
bool rectFromString(const std::string& text, Rect& out);

}  // namespace e2d

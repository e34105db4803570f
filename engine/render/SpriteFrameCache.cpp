/*
 * Reads sheets into named frames and keeps one reference to each. Every way of loading a sheet
 * ends in addSpriteFramesWithDictionary(), which fills _frames and _aliases, lists the new names
 * under the sheet's key and marks the sheet as loaded. That mark makes a second load return at
 * once, so removing a sheet has to clear it along with the frames. Lookups hand out borrowed
 * pointers: a caller that keeps a frame must retain it, or a later removal may destroy it.
 */
#include "engine/render/SpriteFrameCache.h"

#include <cstdlib>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace e2d {

namespace {
SpriteFrameCache* g_instance = nullptr;

// Reads the numbers of "{a,b}" or "{{a,b},{c,d}}" regardless of the braces; exactly `count` of them.
bool numbersFromString(const std::string& text, float* out, int count) {
    // Only the outer braces are required; inner ones just turn into spaces. "{{1,2},{3,4}}" is
    // read as "1,2 , 3,4" with spaces around it.
    if (text.empty() || text.front() != '{' || text.back() != '}') return false;
    std::string cleaned;
    for (char c : text)
        cleaned += (c == '{' || c == '}') ? ' ' : c;
    const char* p = cleaned.c_str();
    for (int i = 0; i < count; ++i) {
        while (*p == ' ')
            ++p;
        char* end = nullptr;
        out[i] = std::strtof(p, &end);
        // strtof leaves end at the start when it finds no number, as in "{,2}".
        if (end == p) return false;
        p = end;
        while (*p == ' ')
            ++p;
        if (i + 1 < count) {
            // Fewer numbers than asked for fail here, since no comma follows: "{1}" with count 2.
            if (*p != ',') return false;
            ++p;
        }
    }
    while (*p == ' ')
        ++p;
    // Anything left over is an error, so "{1,2,3}" does not pass as a pair.
    return *p == '\0';
}
}  // namespace

bool vec2FromString(const std::string& text, Vec2& out) {
    // A failed read may have filled part of the array, so it goes into a local one and the caller
    // gets either both numbers or zero.
    float f[2];
    if (!numbersFromString(text, f, 2)) {
        out = Vec2::ZERO;
        return false;
    }
    out = Vec2(f[0], f[1]);
    return true;
}

bool sizeFromString(const std::string& text, Size& out) {
    float f[2];
    if (!numbersFromString(text, f, 2)) {
        out = Size::ZERO;
        return false;
    }
    out = Size(f[0], f[1]);
    return true;
}

bool rectFromString(const std::string& text, Rect& out) {
    float f[4];
    if (!numbersFromString(text, f, 4)) {
        out = Rect::ZERO;
        return false;
    }
    out = Rect(f[0], f[1], f[2], f[3]);
    return true;
}

// Created on first use, without a lock.
SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!g_instance) g_instance = new SpriteFrameCache();
    return g_instance;
}

// The destructor releases the cache's frames; a later getInstance() starts with an empty cache.
void SpriteFrameCache::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

SpriteFrameCache::~SpriteFrameCache() {
    removeSpriteFrames();
}

// Different spellings that lead to the same file give one key, so a sheet is not loaded twice. A
// name that resolves to nothing serves as its own key.
std::string SpriteFrameCache::sheetKey(const std::string& plist) const {
    std::string full = FileUtils::getInstance()->fullPathForFilename(plist);
    return full.empty() ? plist : full;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return _loadedSheets.count(sheetKey(plist)) > 0;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    std::string key = sheetKey(plist);
    // Comes before the file is read, so asking again for a loaded sheet costs only the path
    // lookup.
    if (_loadedSheets.count(key)) return true;
    ValueMap sheet = FileUtils::getInstance()->getValueMapFromFile(key);
    if (sheet.empty()) {
        logError("SpriteFrameCache: cannot read sheet \"%s\"", plist.c_str());
        return false;
    }
    std::string textureFile = valueString(sheet["metadata"].asValueMap(), "textureFileName");
    if (textureFile.empty()) {
        // Old sheets name no texture: it is the sheet's own name with ".png".
        textureFile = pathFileName(key);
        // Swaps the extension: "menu.plist" becomes "menu.png", and a name without a dot just
        // gains ".png".
        size_t dot = textureFile.rfind('.');
        if (dot != std::string::npos) textureFile.resize(dot);
        textureFile += ".png";
    }
    // A relative texture name is taken as lying beside the sheet, not in the search paths.
    if (!FileUtils::isAbsolutePath(textureFile)) textureFile = pathDirectory(key) + textureFile;
    Texture2D* texture = TextureCache::getInstance()->addImage(textureFile);
    if (!texture) {
        logError("SpriteFrameCache: sheet \"%s\" has no usable texture \"%s\"", plist.c_str(),
                 textureFile.c_str());
        return false;
    }
    return addSpriteFramesWithDictionary(sheet, texture, key);
}

// The texture is fetched first, even when the sheet turns out to be loaded already.
bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    Texture2D* texture = TextureCache::getInstance()->addImage(textureFile);
    if (!texture) {
        logError("SpriteFrameCache: no texture \"%s\" for sheet \"%s\"", textureFile.c_str(), plist.c_str());
        return false;
    }
    return addSpriteFramesWithFile(plist, texture);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    std::string key = sheetKey(plist);
    // Checked before the texture, so a loaded sheet succeeds even with a null one.
    if (_loadedSheets.count(key)) return true;
    if (!texture) {
        logError("SpriteFrameCache: no texture for sheet \"%s\"", plist.c_str());
        return false;
    }
    ValueMap sheet = FileUtils::getInstance()->getValueMapFromFile(key);
    if (sheet.empty()) {
        logError("SpriteFrameCache: cannot read sheet \"%s\"", plist.c_str());
        return false;
    }
    return addSpriteFramesWithDictionary(sheet, texture, key);
}

bool SpriteFrameCache::addSpriteFramesWithDictionary(const ValueMap& sheet, Texture2D* texture,
                                                     const std::string& sourceName) {
    const Value& framesValue = sheet.count("frames") ? sheet.at("frames") : Value::Null;
    // Nothing has been stored up to the format check below, so a sheet refused by either test
    // leaves the cache as it was.
    if (framesValue.getType() != Value::Type::MAP || !texture) {
        logError("SpriteFrameCache: sheet \"%s\" has no frames", sourceName.c_str());
        return false;
    }
    const ValueMap& metadata = sheet.count("metadata") ? sheet.at("metadata").asValueMap() : ValueMap();
    // A sheet without metadata or without a format number is read as format 0.
    const int format = valueInt(metadata, "format", 0);
    if (format < 0 || format > 3) {
        logError("SpriteFrameCache: sheet \"%s\" has unknown format %d", sourceName.c_str(), format);
        return false;
    }
    auto& names = _namesBySheet[sourceName];
    int bad = 0;
    for (const auto& [name, entry] : framesValue.asValueMap()) {
        const ValueMap& f = entry.asValueMap();
        Rect rect;
        bool rotated = false;
        Vec2 offset;
        Size original;
        bool ok = true;
        // The formats differ in key names and in how values are written: format 0 has separate
        // numbers, the others have strings in braces. Only formats 2 and 3 can mark a frame as
        // turned.
        if (format == 0) {
            rect =
                Rect(valueFloat(f, "x"), valueFloat(f, "y"), valueFloat(f, "width"), valueFloat(f, "height"));
            offset = Vec2(valueFloat(f, "offsetX"), valueFloat(f, "offsetY"));
            original =
                Size(std::abs(valueFloat(f, "originalWidth")), std::abs(valueFloat(f, "originalHeight")));
        } else if (format == 1 || format == 2) {
            // The rectangle is the one value that must parse. A bad offset becomes zero, and a bad
            // source size falls back to the rectangle's size, which is why the rectangle is read
            // first.
            ok = rectFromString(valueString(f, "frame"), rect);
            vec2FromString(valueString(f, "offset"), offset);
            if (!sizeFromString(valueString(f, "sourceSize"), original)) original = rect.size;
            if (format == 2) rotated = valueBool(f, "rotated");
        } else {
            Size spriteSize;
            ok = rectFromString(valueString(f, "textureRect"), rect);
            vec2FromString(valueString(f, "spriteOffset"), offset);
            if (!sizeFromString(valueString(f, "spriteSourceSize"), original)) original = rect.size;
            rotated = valueBool(f, "textureRotated");
            // When present, this size replaces the one from textureRect; the position is kept.
            if (sizeFromString(valueString(f, "spriteSize"), spriteSize)) rect.size = spriteSize;
            for (const Value& alias : f.count("aliases") ? f.at("aliases").asValueVector() : ValueVector()) {
                _aliases[alias.asString()] = name;
            }
        }
        // A frame must lie inside its texture (a rotated one covers height x width pixels).
        const float w = rotated ? rect.size.height : rect.size.width;
        // Example: a 30 x 40 picture at x = 70 in a texture 100 pixels wide fits upright, ending
        // at 100, but turned it would end at 110 and is refused.
        const float h = rotated ? rect.size.width : rect.size.height;
        // Touching the right or bottom edge is allowed; going past it is not.
        if (ok && (rect.size.width <= 0 || rect.size.height <= 0 || rect.origin.x < 0 || rect.origin.y < 0 ||
                   rect.origin.x + w > float(texture->getPixelsWide()) ||
                   rect.origin.y + h > float(texture->getPixelsHigh())))
            ok = false;
        if (!ok) {
            // One damaged frame does not spoil the sheet: the rest still load and the result is
            // still true.
            ++bad;
            continue;
        }
        // The reference from new passes to the cache, so there is neither a retain nor an
        // autorelease here.
        auto* frame = new SpriteFrame();
        frame->initWithTexture(texture, rect, rotated, offset, original);
        auto old = _frames.find(name);
        if (old != _frames.end()) {
            // Drops the cache's reference only; whoever retained the old frame goes on using it.
            old->second->release();
            old->second = frame;
        } else {
            _frames[name] = frame;
            names.push_back(name);
        }
    }
    if (bad) logError("SpriteFrameCache: sheet \"%s\": %d damaged frame(s) skipped", sourceName.c_str(), bad);
    _loadedSheets.insert(sourceName);
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // Retaining before the release below matters when the same frame is added again under its
    // name: the cache may hold its only reference.
    frame->retain();
    auto it = _frames.find(name);
    if (it != _frames.end()) {
        it->second->release();
        it->second = frame;
    } else {
        _frames[name] = frame;
    }
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = _frames.find(name);
    if (it == _frames.end()) {
        // Real names win over aliases, and an alias is followed one step, to a frame name and not
        // to another alias.
        auto alias = _aliases.find(name);
        if (alias != _aliases.end()) it = _frames.find(alias->second);
    }
    if (it == _frames.end()) {
        logWarning("SpriteFrameCache: no frame named \"%s\"", name.c_str());
        return nullptr;
    }
    return it->second;
}

void SpriteFrameCache::forgetName(const std::string& name) {
    auto it = _frames.find(name);
    // A name that is already gone is no error; a sheet's list can still hold names that were
    // removed singly.
    if (it == _frames.end()) return;
    it->second->release();
    _frames.erase(it);
}

void SpriteFrameCache::removeSpriteFrames() {
    // Releases first, while the map still holds the pointers, then forgets aliases, sheet lists
    // and loaded marks, so every sheet can be loaded afresh.
    for (auto& [name, frame] : _frames)
        frame->release();
    _frames.clear();
    _aliases.clear();
    _namesBySheet.clear();
    _loadedSheets.clear();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    forgetName(name);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    // The same key as on loading, so the sheet may be named by another path to the same file.
    std::string key = sheetKey(plist);
    auto it = _namesBySheet.find(key);
    if (it == _namesBySheet.end()) return;
    for (const auto& name : it->second)
        forgetName(name);
    // Only now, because the loop above reads its names from this entry. Clearing the loaded mark
    // as well lets the sheet be read again later.
    _namesBySheet.erase(it);
    _loadedSheets.erase(key);
}

void SpriteFrameCache::removeSpriteFramesFromTexture(Texture2D* texture) {
    for (auto it = _frames.begin(); it != _frames.end();) {
        if (it->second->getTexture() == texture) {
            // The release has to come before the erase, which discards the pointer; erase then
            // returns the next entry, so the loop goes on without a step of its own.
            it->second->release();
            it = _frames.erase(it);
        } else {
            ++it;
        }
    }
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    bool removed = false;
    for (auto it = _frames.begin(); it != _frames.end();) {
        // A count of 1 means that the cache's own reference is the last one.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = _frames.erase(it);
            // Which sheet lost a frame is not recorded, so one removal unmarks all sheets. Loading
            // a sheet again then also replaces its surviving frames with new objects, while nodes
            // that retained the old ones keep them.
            removed = true;
        } else {
            ++it;
        }
    }
    // A sheet with frames gone must load again when asked for.
    if (removed) _loadedSheets.clear();
}

}  // namespace e2d

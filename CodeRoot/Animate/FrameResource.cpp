/*
 * Builds frame lists for frame-by-frame animation and keeps those loaded by name in one static
 * map. A lookup answers from the map if it can; otherwise it parses the JSON text, loads the
 * sheets, collects the frames and stores the result. The resource holds a reference to each frame,
 * and the map holds one to each resource, so clearing the map leaves alive what others still
 * retain.
 */
#include "Animate/FrameResource.h"

#include <rapidjson/document.h>

#include "Storage/GameIOTools.h"
#include "engine/base/Random.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"

std::map<std::string, FrameResource*> FrameResource::_cached_res;

namespace {
const char* const kFrameFolder = "Animation/Frame/";
}

// Null entries are dropped, so the count can be lower than the list passed in: {a, null, b} gives
// 2. A frame listed twice is retained twice, which matches the destructor's one release per entry.
FrameResource* FrameResource::create(const std::vector<e2d::SpriteFrame*>& frames, float delay) {
    auto* res = new FrameResource();
    for (e2d::SpriteFrame* f : frames) {
        if (!f) continue;
        f->retain();
        res->_frames.push_back(f);
    }
    res->_count = static_cast<int32_t>(res->_frames.size());
    res->_delay = delay;
    res->autorelease();
    return res;
}

FrameResource::~FrameResource() {
    for (e2d::SpriteFrame* f : _frames)
        f->release();
}

// A failed parse is not cached, so the next call reads the text again. An object without usable
// frames is cached, with a count of 0.
FrameResource* FrameResource::getAnimationByName(const std::string& name) {
    if (name.empty()) return nullptr;
    auto it = _cached_res.find(name);
    if (it != _cached_res.end()) return it->second;

    GameIOTools* io = GameIOTools::getInstance();
    std::string text;
    io->readJsonBuffer(text, kFrameFolder + name);
    rapidjson::Document doc;
    // The iterative parser keeps deeply nested text from using up the call stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (doc.HasParseError() || !doc.IsObject()) return nullptr;

    if (doc.HasMember("texture")) {
        const rapidjson::Value& texture = doc["texture"];
        if (texture.IsString()) {
            io->loadFrameRes(kFrameFolder + std::string(texture.GetString()));
        } else if (texture.IsArray()) {
            for (const auto& sheet : texture.GetArray()) {
                if (sheet.IsString()) io->loadFrameRes(kFrameFolder + std::string(sheet.GetString()));
            }
        }
    }
    float delay = 0.0f;
    if (doc.HasMember("delay") && doc["delay"].IsNumber())
        delay = static_cast<float>(doc["delay"].GetDouble());

    std::vector<e2d::SpriteFrame*> frames;
    if (doc.HasMember("frames") && doc["frames"].IsArray()) {
        e2d::SpriteFrameCache* cache = e2d::SpriteFrameCache::getInstance();
        for (const auto& frameName : doc["frames"].GetArray()) {
            if (!frameName.IsString()) continue;
            std::string n(frameName.GetString(), frameName.GetStringLength());
            if (!cache->hasSpriteFrame(n)) continue;
            if (e2d::SpriteFrame* f = cache->getSpriteFrameByName(n)) frames.push_back(f);
        }
    }
    FrameResource* res = create(frames, delay);
    // This is the cache's own reference; create() gave only an autoreleased one, which would leave
    // a dangling pointer in the map.
    res->retain();
    _cached_res[name] = res;
    return res;
}

void FrameResource::clearCachedAnimation() {
    // Releasing may run code that looks at the cache; take each entry out first.
    while (!_cached_res.empty()) {
        auto it = _cached_res.begin();
        FrameResource* res = it->second;
        _cached_res.erase(it);
        res->release();
    }
}

e2d::SpriteFrame* FrameResource::getFrame(int index) const {
    if (index < 0 || index >= _count) return nullptr;
    return _frames[static_cast<size_t>(index)];
}

// With three frames the bounds are 0 and 2; the empty check keeps the upper bound from becoming
// -1.
e2d::SpriteFrame* FrameResource::randomFrame() const {
    if (_frames.empty()) return nullptr;
    return _frames[static_cast<size_t>(e2d::Random::range(0, _count - 1))];
}

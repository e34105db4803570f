/*
 * Reads atlas text into pages and regions and answers lookups on them. createFromFile hands the
 * file's text to createFromText, which runs parse and only then asks the loader for each page's
 * texture. parse walks the text line by line, collects pages and regions in file order, and ends
 * with a pass that fills in missing original sizes and calls updateUVs. Regions refer to their
 * page by index, so updateUVs and getTexture check that index before they use it.
 */
#include "engine/skeleton/SkeletonAtlas.h"

#include <charconv>
#include <cstring>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace e2d {

namespace {

// With this bound of 65536, x plus width is at most 131072 for a region read from text, so the
// sums in updateUVs cannot overflow an int.
constexpr int kMaxPixels = 1 << 16;

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Splits "a, b, c" into at most `max` trimmed parts.
std::vector<std::string_view> splitTuple(std::string_view value, size_t max) {
    // An empty value still gives one empty part. Callers that need two parts ask for three, so
    // that "1,2,3" comes back as three parts and is refused instead of being cut to 1 and 2.
    std::vector<std::string_view> parts;
    while (parts.size() < max) {
        size_t comma = value.find(',');
        parts.push_back(trim(value.substr(0, comma)));
        if (comma == std::string_view::npos) break;
        value.remove_prefix(comma + 1);
    }
    return parts;
}

// The whole of s must be a decimal number within lo..hi: "12px", an empty string and a number too
// large for an int all fail. out is written only on success.
bool parseInt(std::string_view s, int lo, int hi, int& out) {
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool parsePair(std::string_view value, int lo, int hi, int& a, int& b) {
    auto parts = splitTuple(value, 3);
    return parts.size() == 2 && parseInt(parts[0], lo, hi, a) && parseInt(parts[1], lo, hi, b);
}

bool parseFilter(std::string_view s, AtlasFilter& out) {
    static const std::pair<const char*, AtlasFilter> kNames[] = {
        {"Nearest", AtlasFilter::Nearest},
        {"Linear", AtlasFilter::Linear},
        {"MipMap", AtlasFilter::MipMap},
        {"MipMapNearestNearest", AtlasFilter::MipMapNearestNearest},
        {"MipMapLinearNearest", AtlasFilter::MipMapLinearNearest},
        {"MipMapNearestLinear", AtlasFilter::MipMapNearestLinear},
        {"MipMapLinearLinear", AtlasFilter::MipMapLinearLinear},
    };
    for (const auto& [name, f] : kNames) {
        if (equalsNoCase(s, name)) {
            out = f;
            return true;
        }
    }
    return false;
}

bool parseFormat(std::string_view s, AtlasFormat& out) {
    static const std::pair<const char*, AtlasFormat> kNames[] = {
        {"Alpha", AtlasFormat::Alpha},
        {"Intensity", AtlasFormat::Intensity},
        {"LuminanceAlpha", AtlasFormat::LuminanceAlpha},
        {"RGB565", AtlasFormat::RGB565},
        {"RGBA4444", AtlasFormat::RGBA4444},
        {"RGB888", AtlasFormat::RGB888},
        {"RGBA8888", AtlasFormat::RGBA8888},
    };
    for (const auto& [name, f] : kNames) {
        if (equalsNoCase(s, name)) {
            out = f;
            return true;
        }
    }
    return false;
}

}  // namespace

SkeletonAtlas* SkeletonAtlas::createEmpty() {
    auto* atlas = new SkeletonAtlas();
    atlas->autorelease();
    return atlas;
}

SkeletonAtlas* SkeletonAtlas::createFromText(std::string_view text, const std::string& directory,
                                             const TextureLoader& loader, const std::string& nameForLog) {
    auto* atlas = new SkeletonAtlas();
    std::string error;
    if (!atlas->parse(text, nameForLog, error)) {
        logError("SkeletonAtlas: %s: %s", nameForLog.empty() ? "(text)" : nameForLog.c_str(), error.c_str());
        delete atlas;
        return nullptr;
    }
    // Textures are loaded after the whole text has been accepted, so a bad atlas loads none, and
    // the loader sees each page's final size, format, filter and wrap. An empty loader leaves the
    // pages without textures.
    if (loader) {
        for (AtlasPage& page : atlas->_pages) {
            page.texture = loader(directory.empty() ? page.name : pathJoin(directory, page.name), page);
        }
    }
    atlas->autorelease();
    return atlas;
}

SkeletonAtlas* SkeletonAtlas::createFromFile(const std::string& path, const TextureLoader& loader) {
    FileUtils* fu = FileUtils::getInstance();
    if (path.empty() || !fu->isFileExist(path)) {
        logError("SkeletonAtlas: no atlas file '%s'", path.c_str());
        return nullptr;
    }
    std::string text = fu->getStringFromFile(path);
    return createFromText(text, pathDirectory(path), loader, path);
}

bool SkeletonAtlas::parse(std::string_view text, const std::string& nameForLog, std::string& error) {
    // A line without a colon names a page at the start or after a blank line, and a region
    // otherwise. region is null while the properties of a page are being read.
    bool expectPage = true;
    AtlasRegion* region = nullptr;
    int lineNumber = 0;
    auto fail = [&](const char* what) {
        error = stringFormat("line %d: %s", lineNumber, what);
        return false;
    };
    if (text.find('\0') != std::string_view::npos) {
        lineNumber = 1;
        return fail("not a text file");
    }
    while (!text.empty()) {
        ++lineNumber;
        size_t nl = text.find('\n');
        std::string_view line = trim(text.substr(0, nl));
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        if (line.empty()) {
            expectPage = true;
            region = nullptr;
            continue;
        }
        size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            if (expectPage) {
                _pages.emplace_back();
                _pages.back().name = std::string(line);
                expectPage = false;
            } else {
                // Growing _regions may move its elements, so region is taken anew after each
                // addition and not kept across one.
                _regions.emplace_back();
                region = &_regions.back();
                region->name = std::string(line);
                region->page = static_cast<int>(_pages.size()) - 1;
                // -1 marks a missing orig line. The range allowed for orig starts at 0, so the
                // file cannot produce this mark itself.
                region->originalWidth = region->originalHeight = -1;
            }
            continue;
        }
        // After a blank line a page name has to come first, even if earlier pages exist.
        if (_pages.empty() || expectPage) return fail("a property before any page name");
        std::string_view key = trim(line.substr(0, colon));
        std::string_view value = trim(line.substr(colon + 1));
        if (!region) {
            AtlasPage& page = _pages.back();
            if (key == "size") {
                if (!parsePair(value, 1, kMaxPixels, page.width, page.height)) return fail("bad page size");
            } else if (key == "format") {
                if (!parseFormat(value, page.format)) return fail("unknown page format");
            } else if (key == "filter") {
                auto parts = splitTuple(value, 3);
                if (parts.size() != 2 || !parseFilter(parts[0], page.minFilter) ||
                    !parseFilter(parts[1], page.magFilter))
                    return fail("bad page filter");
            } else if (key == "repeat" || key == "wrap") {
                // "x" repeats along u only and "xy" along both; "none" leaves both flags false and
                // so clamps both directions.
                bool x = value == "x" || value == "xy";
                bool y = value == "y" || value == "xy";
                if (!x && !y && value != "none") return fail("bad page wrap");
                page.wrapU = x ? AtlasWrap::Repeat : AtlasWrap::ClampToEdge;
                page.wrapV = y ? AtlasWrap::Repeat : AtlasWrap::ClampToEdge;
            }
            // Other page keys (pma, scale) are accepted and have no effect here.
            continue;
        }
        if (key == "rotate") {
            // Only a quarter turn can be stored, so 180 or 270 is an error and does not silently
            // become false.
            if (value == "true" || value == "90") {
                region->rotate = true;
            } else if (value == "false" || value == "0") {
                region->rotate = false;
            } else {
                return fail("bad region rotate");
            }
        } else if (key == "xy") {
            if (!parsePair(value, 0, kMaxPixels, region->x, region->y)) return fail("bad region xy");
        } else if (key == "size") {
            if (!parsePair(value, 0, kMaxPixels, region->width, region->height))
                return fail("bad region size");
        } else if (key == "orig") {
            if (!parsePair(value, 0, kMaxPixels, region->originalWidth, region->originalHeight))
                return fail("bad region orig");
        } else if (key == "offset") {
            if (!parsePair(value, -kMaxPixels, kMaxPixels, region->offsetX, region->offsetY))
                return fail("bad region offset");
        } else if (key == "index") {
            if (!parseInt(value, -1, 1 << 30, region->index)) return fail("bad region index");
        }
    }
    // Runs after the last line because the keys of a region may come in any order. A page without
    // regions may go without a size; one with regions may not, since the coordinates are divided
    // by it.
    for (AtlasRegion& r : _regions) {
        const AtlasPage& page = _pages[static_cast<size_t>(r.page)];
        if (page.width <= 0 || page.height <= 0) {
            error = stringFormat("page '%s' has regions but no size", page.name.c_str());
            return false;
        }
        if (r.originalWidth < 0) {
            r.originalWidth = r.width;
            r.originalHeight = r.height;
        }
        updateUVs(r);
    }
    (void)nameForLog;
    return true;
}

// A turned region swaps its sides in the page. On a 256x128 page, a turned 32x16 region at 64, 32
// covers 16x32 pixels, so u runs from 0.25 to 0.3125 and v from 0.25 to 0.5. A bad page index or a
// page without a size leaves the old coordinates as they are.
void SkeletonAtlas::updateUVs(AtlasRegion& r) const {
    if (r.page < 0 || static_cast<size_t>(r.page) >= _pages.size()) return;
    const AtlasPage& page = _pages[static_cast<size_t>(r.page)];
    if (page.width <= 0 || page.height <= 0) return;
    int footprintW = r.rotate ? r.height : r.width;
    int footprintH = r.rotate ? r.width : r.height;
    r.u = static_cast<float>(r.x) / static_cast<float>(page.width);
    r.v = static_cast<float>(r.y) / static_cast<float>(page.height);
    r.u2 = static_cast<float>(r.x + footprintW) / static_cast<float>(page.width);
    r.v2 = static_cast<float>(r.y + footprintH) / static_cast<float>(page.height);
}

// The pointer leads into _regions, so adding or removing regions through regions() can invalidate
// it.
const AtlasRegion* SkeletonAtlas::findRegion(const std::string& name) const {
    for (const AtlasRegion& r : _regions) {
        if (r.name == name) return &r;
    }
    return nullptr;
}

// The page keeps its own reference and the caller gets a plain pointer. Null means a page index
// out of range or a page that has no texture.
Ref* SkeletonAtlas::getTexture(const AtlasRegion& region) const {
    if (region.page < 0 || static_cast<size_t>(region.page) >= _pages.size()) return nullptr;
    return _pages[static_cast<size_t>(region.page)].texture.get();
}

}  // namespace e2d

// Sprite sheets and icon frames of GameIOTools, through the engine's texture and sprite-frame caches.
#include "Storage/GameIOTools.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace {
// Last resort of getIconSpriteFrame, looked up like other resources, so a copy in the data root
// overrides it.
constexpr const char* kErrorIcon = "Icon/error.pvr.ccz";
}

e2d::Texture2D* GameIOTools::loadFrameRes(const std::string& sheetPathWithoutExtension) {
    auto* textures = e2d::TextureCache::getInstance();
    e2d::Texture2D* texture = nullptr;
    for (const char* extension : {".pvr.ccz", ".png"}) {
        std::string path = getCorrectFilePath(sheetPathWithoutExtension + extension);
        if (!path.empty()) texture = textures->addImage(path);
        // A ".pvr.ccz" that is found but yields no texture does not end the search; the ".png" is
        // tried next.
        if (texture) break;
    }
    std::string sheet = getCorrectFilePath(sheetPathWithoutExtension + ".plist");
    // Frames are registered only with a texture to cut them from. Without a ".plist" the texture
    // is still returned, just with no frames added.
    if (texture && !sheet.empty())
        e2d::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet, texture);
    return texture;
}

// Removes the sheet's frames only; the texture that loadFrameRes put into the texture cache is not
// released here.
void GameIOTools::releaseFrameRes(const std::string& sheetPathWithoutExtension) {
    std::string sheet = getCorrectFilePath(sheetPathWithoutExtension + ".plist");
    if (!sheet.empty()) e2d::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(sheet);
}

// Wraps the whole image in one frame, for icons that have no sheet. Candidates that are absent or
// fail to load are passed over, so null means that even the error icon gave no texture.
e2d::SpriteFrame* GameIOTools::getIconSpriteFrame(const std::string& pathWithoutExtension) {
    auto* textures = e2d::TextureCache::getInstance();
    for (const std::string& name :
         {pathWithoutExtension + ".pvr.ccz", pathWithoutExtension + ".png", std::string(kErrorIcon)}) {
        std::string path = getCorrectFilePath(name);
        if (path.empty()) continue;
        if (e2d::Texture2D* texture = textures->addImage(path)) {
            e2d::Size size = texture->getContentSize();
            return e2d::SpriteFrame::createWithTexture(texture, e2d::Rect(0, 0, size.width, size.height));
        }
    }
    return nullptr;
}

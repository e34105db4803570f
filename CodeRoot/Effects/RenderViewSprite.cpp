#include "Effects/RenderViewSprite.h"

#include "Effects/RenderViewEffect.h"
#include "Effects/RenderViewNode.h"
#include "engine/render/SpriteFrame.h"

RenderViewSprite* RenderViewSprite::create(RenderViewNode* node) {
    return e2d::createAutoreleased<RenderViewSprite>(node);
}

RenderViewSprite::~RenderViewSprite() = default;

bool RenderViewSprite::init(RenderViewNode* node) {
    e2d::SpriteFrame* frame = node ? node->getSpriteFrame() : nullptr;
    if (frame) {
        if (!initWithSpriteFrame(frame)) return false;
        // GL keeps the picture bottom row first.
        setFlippedY(true);
        // What was drawn into the picture is premultiplied, whatever the texture's flag says.
        setBlendFunc(e2d::BlendFunc::ALPHA_PREMULTIPLIED);
    } else if (!e2d::Sprite::init()) {
        return false;
    }
    _defaultEffect = RenderViewEffect::create();
    if (!_defaultEffect) return false;
    setEffect(nullptr);
    scheduleUpdate();
    return true;
}

void RenderViewSprite::setEffect(RenderViewEffect* effect) {
    e2d::RefPtr<RenderViewEffect> next(effect ? effect : _defaultEffect.get());
    if (!next) return;
    next->startEffect(this);
    _currentEffect = std::move(next);
}

void RenderViewSprite::update(float dt) {
    e2d::Sprite::update(dt);
    // The effect may end itself (and be released) while it runs.
    e2d::RefPtr<RenderViewEffect> running = _currentEffect;
    if (running) running->update(dt);
}

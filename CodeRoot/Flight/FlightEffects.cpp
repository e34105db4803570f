/*
 * Fire-and-forget helpers that do nothing when what they need is absent, so callers need no checks
 * of their own. A null effect is ignored too, so screenEffect cannot be used to clear the current
 * one.
 */
#include "Flight/FlightEffects.h"

#include <vector>

#include "Effects/RenderViewSprite.h"
#include "Frame/GamePlayScene.h"
#include "Platform/AudioEffect.h"
#include "engine/action/Actions.h"
#include "engine/base/Random.h"
#include "engine/scene/LayerColor.h"

namespace flight_fx {

void flash(e2d::Node* parent, const e2d::Color4B& color, int z, float seconds, bool easeOut) {
    if (!parent) return;
    e2d::LayerColor* layer = e2d::LayerColor::create(color);
    if (!layer) return;
    layer->setBlendFunc(e2d::BlendFunc::ADDITIVE);
    parent->addChild(layer, z);
    e2d::ActionInterval* fade = e2d::FadeTo::create(seconds, 0);
    // The ease wraps only the fade, so the removal still waits the full `seconds`.
    if (easeOut) fade = e2d::EaseSineOut::create(fade);
    layer->runAction(e2d::Sequence::create(fade, e2d::RemoveSelf::create()));
}

void screenEffect(RenderViewEffect* effect) {
    if (!effect || !GamePlayScene::instance) return;
    if (RenderViewSprite* sprite = GamePlayScene::instance->getRenderViewSprite()) sprite->setEffect(effect);
}

void playSound(const std::string& name) {
    if (AudioEffect* effect = AudioEffect::getEffectByName(name)) effect->playEffect();
}

void playOneOf(std::initializer_list<const char*> names) {
    // An empty list would make the range below 0 to -1; with three names it is 0 to 2.
    if (names.size() == 0) return;
    const int pick = e2d::Random::range(0, static_cast<int>(names.size()) - 1);
    playSound(names.begin()[pick]);
}

}  // namespace flight_fx

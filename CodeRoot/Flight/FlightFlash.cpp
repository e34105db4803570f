/*
 * Each call builds its own layer and leaves it to the parent and its action sequence, so
 * overlapping flashes run independently and no pointer is kept.
 */
#include "Flight/FlightFlash.h"

#include "engine/action/Actions.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"

namespace flight_flash {

void flash(e2d::Node* parent, const e2d::Color4B& color, int z, float seconds, bool easeOut) {
    if (!parent) return;
    e2d::LayerColor* layer = e2d::LayerColor::create(color);
    if (!layer) return;
    layer->setBlendFunc(e2d::BlendFunc::ADDITIVE);
    parent->addChild(layer, z);
    e2d::ActionInterval* fade = e2d::FadeTo::create(seconds, 0);
    // Easing changes the pace of the fade, not its length.
    if (easeOut) fade = e2d::EaseSineOut::create(fade);
    layer->runAction(e2d::Sequence::create(fade, e2d::RemoveSelf::create()));
}

}  // namespace flight_flash

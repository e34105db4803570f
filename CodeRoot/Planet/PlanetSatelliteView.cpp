/*
 * Puts a satellite's spine animation on an orbit, fading it in while it spins without end. It
 * needs a SatelliteInfo, which supplies the spine key and starts the normal animation.
 */
#include "Planet/PlanetSatelliteView.h"

#include "Animate/SpineAnimation.h"
#include "Data/SatelliteInfo.h"
#include "engine/action/Actions.h"
#include "engine/base/Random.h"

PlanetSatelliteView* PlanetSatelliteView::create(SatelliteInfo* info) {
    return e2d::createAutoreleased<PlanetSatelliteView>(info);
}

bool PlanetSatelliteView::init(SatelliteInfo* info) {
    if (!info || !e2d::Node::init()) return false;
    setRotation(float(e2d::Random::range(0, 359)));
    _animation = SpineAnimation::create(info->getSpineKey());
    if (!_animation) return false;
    _animation->setRotation(float(e2d::Random::range(0, 359)));
    info->playSpineNormal(_animation);
    _animation->setOpacity(0);
    addChild(_animation);
    _animation->runAction(e2d::FadeTo::create(0.4f, 255));
    // Gives -100 to 100 degrees per second; a draw of 250 turns it by 25 degrees each second.
    const float spin = float(e2d::Random::range(-1000, 1000)) * 0.1f;
    _animation->runAction(e2d::RepeatForever::create(e2d::RotateBy::create(1.0f, spin)));
    setShownChild(_animation);
    scheduleUpdate();
    // Sets the starting place on the orbit without waiting for the first scheduled update.
    update(0.0f);
    return true;
}

// Travelling between planets keeps only the planet in view: the pictures of the planets left behind go
// with their skeletons, their atlases and their textures.
#include <gtest/gtest.h>

#include "Data/PlanetInfo.h"
#include "PlanetFixture.h"
#include "engine/render/TextureCache.h"

namespace {

class PlanetResourcesTest : public PlanetFixture {};

TEST_F(PlanetResourcesTest, PlanetsLeftBehindKeepNoTexture) {
    constexpr size_t kPlanets = 6;
    for (size_t i = 1; i <= kPlanets; ++i)
        colonise(PlanetPool::getInstance()->findUnitByIndex(i)->id, 10);
    standOn(PlanetPool::getInstance()->findUnitByIndex(1)->id);
    startScene();
    ASSERT_TRUE(waitForPlanet());
    seconds(2.5f);
    const size_t atFirst = e2d::TextureCache::getInstance()->getTextureCount();
    // Out to the sixth planet and back, twice.
    for (int round = 0; round < 2; ++round) {
        for (size_t i = 2; i <= kPlanets; ++i) {
            layer()->updateScroller(i);
            ASSERT_TRUE(waitForPlanet()) << i;
            seconds(1.0f);
            EXPECT_LE(e2d::TextureCache::getInstance()->getTextureCount(), atFirst + 1) << "planet " << i;
        }
        layer()->updateScroller(size_t(1));
        ASSERT_TRUE(waitForPlanet());
        seconds(1.0f);
    }
    EXPECT_LE(e2d::TextureCache::getInstance()->getTextureCount(), atFirst + 1);
}

}  // namespace

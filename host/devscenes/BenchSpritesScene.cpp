// `bench-sprites`: 10,000 sprites from one atlas, each with its own position, rotation, scale and colour,
// all moving every frame, drawn through one batch.
#include <cmath>
#include <vector>

#include "devscenes/DemoArt.h"
#include "devscenes/DevScenes.h"
#include "engine/base/Random.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"

namespace orvane {

using namespace e2d;

namespace {

class BenchSprites : public Scene {
  public:
    static constexpr int kCount = 10000;

    bool init() override {
        if (!Scene::init()) return false;
        Texture2D* atlas = demoart::discAtlas();
        if (!atlas) return false;
        const Size vs = Director::getInstance()->getVisibleSize();
        addChild(LayerColor::create(Color4B(8, 12, 36, 255), vs.width, vs.height), -1);
        _batch = SpriteBatchNode::createWithTexture(atlas, kCount);
        addChild(_batch);
        _motion.resize(kCount);
        for (int i = 0; i < kCount; ++i) {
            int k = i % 16;
            Sprite* s =
                Sprite::createWithTexture(atlas, Rect(float((k % 4) * 32), float(int(k / 4) * 32), 32, 32));
            s->setPosition(Vec2(Random::unit() * vs.width, Random::unit() * vs.height));
            s->setRotation(Random::unit() * 360.0f);
            s->setScale(0.3f + 0.7f * Random::unit());
            s->setColor(Color3B(uint8_t(Random::range(128, 255)), uint8_t(Random::range(128, 255)), 255));
            _batch->addChild(s);
            _motion[size_t(i)] = {Vec2(Random::unit() * 120 - 60, Random::unit() * 120 - 60),
                                  Random::unit() * 180 - 90};
        }
        _size = vs;
        scheduleUpdate();
        return true;
    }

    void update(float dt) override {
        const auto& children = _batch->getChildren();
        for (size_t i = 0; i < children.size(); ++i) {
            Node* s = children[i];
            Vec2 p = s->getPosition() + _motion[i].velocity * dt;
            if (p.x < 0) p.x += _size.width;
            if (p.x > _size.width) p.x -= _size.width;
            if (p.y < 0) p.y += _size.height;
            if (p.y > _size.height) p.y -= _size.height;
            s->setPosition(p);
            s->setRotation(s->getRotation() + _motion[i].spin * dt);
        }
    }

  private:
    struct Motion {
        Vec2 velocity;
        float spin;
    };
    SpriteBatchNode* _batch = nullptr;
    std::vector<Motion> _motion;
    Size _size;
};

}  // namespace

Scene* createBenchSpritesScene() {
    return createAutoreleased<BenchSprites>();
}

}  // namespace orvane

// `bench-sprites`: 10,000 sprites from one atlas, each with its own position, rotation, scale and colour,
// all moving every frame, drawn through one batch. A line at the top gives the sprite count and the
// real time a frame takes (the mean of the last half second, whatever the game's time step).
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "devscenes/DemoArt.h"
#include "devscenes/DevScenes.h"
#include "engine/base/Random.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/text/Label.h"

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
        const Vec2 origin = Director::getInstance()->getVisibleOrigin();
        // The figures sit on a dark band of their own, readable over the sprites.
        LayerColor* band = LayerColor::create(Color4B(8, 12, 36, 220), vs.width, 64);
        band->setPosition(origin + Vec2(0, vs.height - 64));
        addChild(band, 1);
        _figures = Label::createWithTTF("10,000 sprites", "fonts/DejaVuSans.ttf", 24);
        if (_figures) {
            _figures->setPosition(origin + Vec2(vs.width / 2, vs.height - 32));
            _figures->setTextColor(Color4B(255, 240, 200, 255));
            _figures->setName("figures");
            addChild(_figures, 2);
        }
        _size = vs;
        scheduleUpdate();
        return true;
    }

    void update(float dt) override {
        showFigures();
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
    void showFigures() {
        const auto now = std::chrono::steady_clock::now();
        // The first frames upload the atlas and build the batch: the count starts after them.
        if (_frames++ < 2) _since = now;
        const double seconds = std::chrono::duration<double>(now - _since).count();
        if (seconds < 0.5 || _frames < 3 || !_figures) return;
        const double ms = seconds * 1000.0 / double(_frames - 2);
        char line[96];
        const size_t count = _batch->getChildren().size();
        std::snprintf(line, sizeof line, "%zu,%03zu sprites   %.1f ms a frame (%.0f frames a second)",
                      count / 1000, count % 1000, ms, 1000.0 / ms);
        _figures->setString(line);
        _frames = 2;
        _since = now;
    }

    struct Motion {
        Vec2 velocity;
        float spin;
    };
    SpriteBatchNode* _batch = nullptr;
    std::vector<Motion> _motion;
    Size _size;
    Label* _figures = nullptr;
    std::chrono::steady_clock::time_point _since;
    int64_t _frames = 0;
};

}  // namespace

Scene* createBenchSpritesScene() {
    return createAutoreleased<BenchSprites>();
}

}  // namespace orvane

// `engine-demo`: sprites from a sheet (or drawn shapes), a batch, a nine-slice panel, a colour layer,
// a render texture shown through its sprite, all moving, so that a screenshot shows the engine at work.
#include <algorithm>
#include <cmath>
#include <string>

#include "devscenes/DemoArt.h"
#include "devscenes/DevScenes.h"
#include "engine/action/Actions.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Random.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/text/Label.h"

namespace orvane {

using namespace e2d;

namespace {

// Builds the whole picture once in init and moves it in update. The scene tree owns the nodes; the
// members are plain pointers to those that update or the touch callback needs again. The star
// field, the spinner and the panel are optional: their pointers stay null when the art is missing,
// and update asks before using them. Ring, star and gem are required, so init fails without them.
// Motion is computed from the running time _t, except for the star field, which moves on from its
// last position by dt.
class EngineDemo : public Scene {
  public:
    bool init() override {
        if (!Scene::init()) return false;
        const Size vs = Director::getInstance()->getVisibleSize();
        const Vec2 origin = Director::getInstance()->getVisibleOrigin();
        const Vec2 centre = origin + Vec2(vs.width / 2, vs.height / 2);

        // The backdrop picture is optional. Without it a plain dark layer fills the visible size.
        // Both sit below the star field at -5.
        Sprite* back = FileUtils::getInstance()->isFileExist("Demo/back.pvr.ccz")
                           ? Sprite::create("Demo/back.pvr.ccz")
                           : nullptr;
        if (back) {
            back->setPosition(centre);
            // Opaque: nothing behind it needs blending.
            back->setBlendFunc(BlendFunc::DISABLE);
            addChild(back, -9);
        } else {
            addChild(LayerColor::create(Color4B(8, 12, 36, 255), vs.width, vs.height), -10);
        }

        // A drifting star field: 120 sprites of one atlas, one draw call.
        if (Texture2D* atlas = demoart::discAtlas()) {
            // A batch draws children that share its texture, so the sprites below are made from
            // the same atlas. The capacity of 128 covers the 120 added here.
            _field = SpriteBatchNode::createWithTexture(atlas, 128);
            for (int i = 0; i < 120; ++i) {
                // The atlas is read as four columns and four rows of 32 by 32 cells. For k = 6 the
                // column is 2 and the row 1, so the rectangle starts at (64, 32).
                int k = Random::range(0, 15);
                Sprite* s = Sprite::createWithTexture(
                    atlas, Rect(float((k % 4) * 32), float(int(k / 4) * 32), 32, 32));
                s->setPosition(origin + Vec2(float(Random::range(0, int(vs.width))),
                                             float(Random::range(0, int(vs.height)))));
                // The scale, 0.2 to 0.6, also sets how fast the sprite falls in update: larger
                // discs seem nearer and move faster.
                s->setScale(0.2f + 0.4f * Random::unit());
                s->setOpacity(uint8_t(Random::range(120, 255)));
                _field->addChild(s);
            }
            addChild(_field, -5);
        }

        _ring = Sprite::createWithSpriteFrame(demoart::frame("ring"));
        _star = Sprite::createWithSpriteFrame(demoart::frame("star"));
        _gem = Sprite::createWithSpriteFrame(demoart::frame("gem"));
        for (Sprite* s : {_ring, _star, _gem}) {
            // Failing here is what lets update and the tap callback use the star and the gem
            // without a null check.
            if (!s) return false;
            s->setPosition(centre);
            addChild(s, 1);
        }
        // Brings the ring to 300 units wide whatever the size of its picture: one 150 wide gets
        // scale 2. The lower bound of 1 avoids a division by zero for an empty frame.
        _ring->setScale(300.0f / std::max(1.0f, _ring->getContentSize().width));
        _ring->runAction(RepeatForever::create(RotateBy::create(9.0f, 360.0f)));
        _gem->setColor(Color3B(255, 200, 230));
        // Actions: the star pulses with eased scaling.
        _star->runAction(
            RepeatForever::create(Sequence::create(EaseSineInOut::create(ScaleTo::create(0.6f, 2.0f)),
                                                   EaseSineInOut::create(ScaleTo::create(0.6f, 1.2f)))));

        // A frame animation from the sheet's "demo/spin_0..5" frames, when the sheet has them.
        if (demoart::loadDemoSheet() && SpriteFrameCache::getInstance()->hasSpriteFrame("demo/spin_0.png")) {
            _spinner = Sprite::createWithSpriteFrameName("demo/spin_0.png");
            if (_spinner) {
                _spinner->setPosition(origin + Vec2(120, vs.height - 190));
                _spinner->setScale(1.5f);
                addChild(_spinner, 2);
            }
        }

        Label* title = Label::createWithTTF("Orvane engine demo", "fonts/DejaVuSans.ttf", 44);
        title->setPosition(origin + Vec2(vs.width / 2, vs.height - 40));
        title->setTextColor(Color4B(255, 240, 200, 255));
        title->enableOutline(Color4B(20, 10, 60, 255), 3);
        addChild(title, 20);
        _caption = Label::createWithTTF("sprites, batch, nine-slice, render texture, actions",
                                        "fonts/DejaVuSans.ttf", 21);
        // The caption and the panel below share this centre. The caption's order of 21 against the
        // panel's 2 keeps the text in front.
        _caption->setPosition(origin + Vec2(vs.width / 2, 180));
        addChild(_caption, 21);

        // Touch: a tap sends the star there with an eased jump and names the point.
        auto* touch = EventListenerTouchOneByOne::create();
        touch->setSwallowTouches(true);
        // Claiming the touch here is what makes onTouchEnded arrive for it.
        touch->onTouchBegan = [](Touch*, Event*) { return true; };
        touch->onTouchEnded = [this](Touch* t, Event*) {
            Vec2 p = t->getLocation();
            // A second tap during a jump first stops the old jump, as two of them would both set
            // the star's position. The pulse has no such tag and goes on.
            _star->stopActionByTag(kTapTag);
            Action* jump = EaseSineOut::create(JumpTo::create(0.5f, p, 80.0f, 1));
            jump->setTag(kTapTag);
            _star->runAction(jump);
            _caption->setString("touch at " + std::to_string(int(p.x)) + ", " + std::to_string(int(p.y)));
        };
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, this);

        // A panel whose nine-slice size breathes.
        if (SpriteFrame* f = demoart::frame("panel")) {
            // The rectangle is the part that stretches: 48 by 48 starting at (24, 24). The border
            // around it keeps its size as the panel grows, so corners aren't distorted.
            _panel = Scale9Sprite::createWithSpriteFrame(f, Rect(24, 24, 48, 48));
            _panel->setPosition(origin + Vec2(vs.width / 2, 180));
            addChild(_panel, 2);
        }

        // A little world drawn into a render texture every frame, shown through its sprite.
        _picture = RenderTexture::create(256, 256, PixelFormat::RGBA8888);
        if (_picture) {
            _picture->setAutoDraw(true);
            _picture->setClearColor(Color4F(0.1f, 0.15f, 0.35f, 0.9f));
            for (int i = 0; i < 6; ++i) {
                Sprite* g = Sprite::createWithSpriteFrame(demoart::frame(i % 2 ? "gem" : "star"));
                // Children of the render texture use its own 256 by 256 space, so (128, 128) is
                // its middle and not a point on the screen.
                g->setPosition(Vec2(128, 128));
                _picture->addChild(g);
                // If the render texture could not be made, this list stays empty and the loop in
                // update does nothing.
                _orbiters.push_back(g);
            }
            _picture->setPosition(origin + Vec2(vs.width - 256 - 40, vs.height - 256 - 60));
            addChild(_picture, 3);
        }

        _flash = LayerColor::create(Color4B(255, 255, 255, 0), vs.width, vs.height);
        _flash->setPosition(origin);
        // Additive blending: the layer's colour times its alpha is added to what is there, so the
        // flash can only brighten. At opacity 0 it adds nothing.
        _flash->setBlendFunc({blend::SRC_ALPHA, blend::ONE});
        addChild(_flash, 10);

        _centre = centre;
        scheduleUpdate();
        return true;
    }

    void update(float dt) override {
        _t += dt;
        _star->setRotation(-_t * 25.0f);
        if (_spinner) {
            // Twelve frames a second over six frames, so one round takes half a second. At _t =
            // 0.3 the product is 3.6, which gives frame 3.
            int k = int(_t * 12.0f) % 6;
            // The frame is looked up by name only when the number changes, not on each update.
            if (k != _spinFrame) {
                _spinFrame = k;
                _spinner->setSpriteFrame("demo/spin_" + std::to_string(k) + ".png");
            }
        }
        // A circle of radius 220 around the centre. The angle is _t in radians, so one round takes
        // about 6.3 seconds.
        _gem->setPosition(_centre + Vec2(std::cos(_t) * 220.0f, std::sin(_t) * 220.0f));
        _gem->setRotation(_t * 90.0f);
        if (_panel) {
            // The panel breathes around its caption and never gets narrower than the text.
            const Size text = _caption->getContentSize();
            const float roomX = Director::getInstance()->getVisibleSize().width - 16.0f;
            // The sine term runs from 0 to 120, so the margin around the text runs from 56 to 176.
            // A caption 400 wide gives a panel of 456 to 576, unless the visible width less 16 is
            // smaller.
            const float width = std::min(roomX, text.width + 56.0f + 60.0f * (1.0f + std::sin(_t * 1.3f)));
            _panel->setContentSize(Size(width, text.height + 48.0f + 20.0f * (1.0f + std::cos(_t))));
        }
        for (size_t i = 0; i < _orbiters.size(); ++i) {
            // Spreads the orbiters evenly over the circle: with six of them, number 3 is half a
            // turn ahead of number 0.
            float a = _t * 1.5f + float(i) * 6.2831853f / float(_orbiters.size());
            _orbiters[i]->setPosition(Vec2(128 + std::cos(a) * 80.0f, 128 + std::sin(a) * 80.0f));
            // The angle is in radians and the rotation in degrees; 57.3 is about 180 divided by
            // pi.
            _orbiters[i]->setRotation(a * 57.3f);
        }
        if (_field) {
            for (Node* s : _field->getChildren()) {
                // The fall speed is 60 times the scale in units per second: 12 for the smallest
                // discs, 36 for the largest.
                Vec2 p = s->getPosition() + Vec2(0, -20.0f * dt * s->getScale() * 3);
                // A disc leaves 20 below the bottom and comes back 20 above the top, hence height
                // plus 40. Adding the distance keeps what it fell beyond the limit: with a height
                // of 960, -21 becomes 979.
                if (p.y < -20) p.y += Director::getInstance()->getVisibleSize().height + 40;
                s->setPosition(p);
            }
        }
        // A soft additive flash every two seconds.
        float phase = std::fmod(_t, 2.0f);
        // Opacity falls in a straight line from 60 to 0 over the first 0.3 seconds of each round:
        // at phase 0.15 it is 30. For the rest of the two seconds the layer stays invisible.
        _flash->setOpacity(uint8_t(phase < 0.3f ? 60.0f * (1.0f - phase / 0.3f) : 0.0f));
    }

  private:
    SpriteBatchNode* _field = nullptr;
    Sprite* _ring = nullptr;
    Sprite* _star = nullptr;
    Sprite* _gem = nullptr;
    Scale9Sprite* _panel = nullptr;
    RenderTexture* _picture = nullptr;
    std::vector<Sprite*> _orbiters;
    LayerColor* _flash = nullptr;
    Sprite* _spinner = nullptr;
    // Starts at 0 to match the frame the spinner is created with.
    int _spinFrame = 0;
    Label* _caption = nullptr;
    static constexpr int kTapTag = 7001;
    Vec2 _centre;
    float _t = 0.0f;
};

}  // namespace

Scene* createEngineDemoScene() {
    return createAutoreleased<EngineDemo>();
}

}  // namespace orvane

#pragma once
// The panel over the home planet after a landing. It tells what the landing achieved on the current
// planet, one step after another: a planet found for the first time (with its find gold and the new
// planet's title), colonisation progress, the colonisation itself (with the celebration), people
// added to a colonised planet, then the planet's star progress, one plate per star reached. It ends
// with two buttons: to the planet list, or to launch again.
//
// Every change of the economy goes through the planet's own operations and is saved when it is made:
// on a first find the find gold and the delivered people are saved together, so that a stop in
// between neither loses nor repeats the reward. The panel slides in a frame after it is made and
// blocks touches while it moves. Main thread only.

#include <cstdint>
#include <functional>

#include "engine/scene/Node.h"

class PlanetData;
class SmartLabel;
class ItemButtonLightScale;

namespace e2d {
class EventListenerTouchOneByOne;
}

class RocketLandView : public e2d::Node {
  public:
    static constexpr float kSlideSeconds = 0.4f;
    static constexpr int kGuideLanded = 3;
    static constexpr int kGuideChangePlanet = 4;

    // The live view, or null.
    static RocketLandView* instance;

    static RocketLandView* create();

    RocketLandView();
    ~RocketLandView() override;
    bool init() override;
    void onExit() override;

    void showUpDelay(float dt);
    void showUp();
    void hideDown();

    // Starts the outcome sequence; the layer calls it once the landed rocket has come to rest.
    void viewLanding();
    void viewLandingNew();
    void viewLandingColonize();
    void viewLandingAddPeople(int64_t before);
    void viewStarLayer(e2d::Node* box, int step);
    void viewBottomInterface();

    void functionScroller();
    void functionLaunch();

    e2d::Node* getBottomGroup() const { return _bottom; }
    e2d::Node* getRightGroup() const { return _right; }
    e2d::Node* getTopGroup() const { return _top; }
    e2d::Node* getContent() const { return _content; }
    SmartLabel* getGoldNumber() const { return _goldNumber; }
    ItemButtonLightScale* getPlanetButton() const { return _planetButton; }
    ItemButtonLightScale* getRocketButton() const { return _rocketButton; }
    e2d::EventListenerTouchOneByOne* getBlocker() const { return _blocker; }

  private:
    // The colonisation progress before the people of this landing arrived.
    struct Before {
        bool recorded = false;
        int64_t have = 0;
        float progress = 0.0f;
    };

    void slide(bool show);
    void refreshGold(int64_t gold);
    // Applies the landing's people to the planet once and saves; remembers the progress before.
    void deliverPeople(PlanetData* planet);
    void celebrateColonisation();
    ItemButtonLightScale* makeRoundButton(const char* icon, std::function<void()> released);

    e2d::Node* _bottom = nullptr;
    e2d::Node* _right = nullptr;
    e2d::Node* _top = nullptr;
    e2d::Node* _content = nullptr;
    SmartLabel* _goldUnit = nullptr;
    SmartLabel* _goldNumber = nullptr;
    ItemButtonLightScale* _planetButton = nullptr;
    ItemButtonLightScale* _rocketButton = nullptr;
    e2d::EventListenerTouchOneByOne* _blocker = nullptr;
    Before _before;
};

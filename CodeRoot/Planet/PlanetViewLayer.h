#pragma once
// The home screen: the current planet drawn large and slowly turning, with its walkers, coins,
// refugees, chest and satellite, the information box and the star page. Tapping the planet lights it
// up and collects its gold; dragging up or down travels to the previous or next planet. The layer
// also plays the arrival of a landed rocket with its landing view, the colonisation celebration, and
// the zoom out before a launch.
//
// Two open types: kOpenLand after a landing (the rocket arrives, then the landing view tells the
// outcome) and kOpenScroller for the planet list. The planet is built once its skin texture has been
// loaded in the background; a load that outlives the layer, or that another planet choice has
// overtaken, is dropped. Both touch listeners exist from the start and stay disabled until the
// scroller mode enables them. At most one layer lives at a time (`instance`). Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

class AudioEffect;
class FrameResource;
class PlanetCheastView;
class PlanetCoinView;
class PlanetData;
class PlanetPeopleView;
class PlanetRefugeeView;
class PlanetSatelliteView;
class SpineAnimation;

namespace e2d {
class EventListenerTouchOneByOne;
class ProgramState;
class Touch;
}  // namespace e2d

class PlanetViewLayer : public e2d::Node {
  public:
    enum OpenType : int32_t { kOpenLand = 0, kOpenScroller = 1 };

    static constexpr int kInfoBoxTag = 23333;
    static constexpr float kTouchRadius = 220.0f;
    static constexpr float kScrollThreshold = 0.222222f;
    static constexpr float kScrollPixels = 480.0f;
    static constexpr float kLightPeak = 1.6f;
    static constexpr int kMaxCoins = 33;
    static constexpr int kStartPeopleToAdd = 20;

    // The live layer, or null.
    static PlanetViewLayer* instance;

    static PlanetViewLayer* create(int32_t openType);

    PlanetViewLayer();
    ~PlanetViewLayer() override;
    virtual bool init(int32_t openType);
    void onExit() override;

    // Building and the information box.
    void buildPlanet(PlanetData* planet);
    void resetPlanetState();
    void createStarPage();

    // Modes and transitions.
    void activeScrollerMode();
    void switchScrollerMode();
    void goLaunchRocket();
    void viewLand();
    void viewBack();
    void viewLandRocket();
    void viewColonizeSuccess();

    // Sub-views.
    // Sends every coin and refugee away: the offline reward has collected them.
    virtual void playHarvest();
    void savePeople(PlanetRefugeeView* refugee);
    void updateCoins();
    void updateRefugee();
    void updateCheasts();
    void updatePeople();
    void updateSatellites();
    void updateCoinsPeopleStep(float dt);
    bool isTouchingPlanet(e2d::Touch* touch) const;
    bool isTouchingPlanet(const e2d::Vec2& screenPoint) const;

    // Dragging between planets and the planet list.
    void updateScroller(float delta);
    void updateScroller(size_t index);
    void setScrollerProgress(float progress);
    void releaseScroller();

    // Steps.
    void planetLightBack(float dt);
    void fireworkStep(float dt);
    void addPeopleStep(float dt);

    // What is on screen, for the panels and for tests.
    int32_t getOpenType() const { return _openType; }
    e2d::Node* getRoot() const { return _root; }
    e2d::Node* getInner() const { return _inner; }
    e2d::Node* getPlanetHolder() const { return _planetHolder; }
    SpineAnimation* getPlanetAnimation() const { return _planetAnimation; }
    e2d::Node* getInfoBox() const;
    e2d::Node* getStarPage() const { return _starPage; }
    e2d::Node* getLandedRocket() const { return _landedRocket; }
    float getLight() const { return _light; }
    float getScrollerProgress() const { return _scrollProgress; }
    e2d::EventListenerTouchOneByOne* getTapListener() const { return _tapListener; }
    e2d::EventListenerTouchOneByOne* getScrollListener() const { return _scrollListener; }
    const std::vector<PlanetCoinView*>& getCoins() const { return _coins; }
    const std::vector<PlanetRefugeeView*>& getRefugees() const { return _refugees; }
    const std::vector<PlanetCheastView*>& getChests() const { return _chests; }
    const std::vector<PlanetSatelliteView*>& getSatellites() const { return _satellites; }
    const std::vector<PlanetPeopleView*>& getWalkers() const { return _walkers; }
    int32_t getPeopleToAdd() const { return _peopleToAdd; }
    bool isPlanetBuilt() const { return _planetAnimation != nullptr; }
    bool isLoadingPlanet() const { return !_loadingPath.empty(); }
    // The walker count the current planet asks for (drawn again at each call for large crowds).
    int32_t walkerTarget() const;

  private:
    using e2d::Node::init;
    enum class ScrollStep { None, Up, Down, Release };

    bool onTapBegan(e2d::Touch* touch);
    bool onScrollBegan(e2d::Touch* touch);
    void onScrollMoved(e2d::Touch* touch);
    void onScrollEnded(e2d::Touch* touch);

    // Loads the current planet's skin in the background, then calls `then` (once, only if nothing
    // has superseded this load and the layer still lives).
    void loadPlanetSkin(std::function<void()> then);
    void cancelPlanetLoad();
    // Removes everything from the inner node and forgets every sub-view.
    void clearPlanet();
    void addWalker(float angle);
    void addPlanetBoxContents(e2d::Node* box, PlanetData* planet);
    void showGainPopup(int64_t gold);
    void startScrollStep(ScrollStep step);
    void scrollStep(float dt);
    void stopScrollerSteps();
    void startPerSecondStep();
    void stopPerSecondStep();
    void refreshDoubleMark(float dt);
    void addTutorialHand();
    // Drops cached skeletons and textures nothing uses, before a planet is built anew or the layer goes.
    static void dropUnusedResources();
    void setLight(float value);

    int32_t _openType = kOpenScroller;
    e2d::Node* _root = nullptr;          // child of the layer
    e2d::Node* _inner = nullptr;         // child of the root; the planet centre is its origin
    e2d::Node* _planetHolder = nullptr;  // child of the inner node, turning
    SpineAnimation* _planetAnimation = nullptr;
    e2d::ProgramState* _planetLight = nullptr;  // retained; "_multiple" of the planet animation
    e2d::Node* _starPage = nullptr;             // in the information box
    e2d::Node* _landedRocket = nullptr;         // in the planet holder
    e2d::Node* _doubleMark = nullptr;           // the "*2" of the information box
    float _light = 1.0f;
    float _scrollProgress = 0.0f;
    e2d::Touch* _scrollTouch = nullptr;  // retained while a drag lasts
    ScrollStep _scrollStep = ScrollStep::None;
    e2d::EventListenerTouchOneByOne* _tapListener = nullptr;     // retained
    e2d::EventListenerTouchOneByOne* _scrollListener = nullptr;  // retained

    std::vector<PlanetCheastView*> _chests;
    std::vector<PlanetRefugeeView*> _refugees;
    std::vector<PlanetSatelliteView*> _satellites;
    std::vector<PlanetCoinView*> _coins;
    std::vector<PlanetPeopleView*> _walkers;

    e2d::RefPtr<FrameResource> _ships[3];
    e2d::RefPtr<FrameResource> _fireworks[3];
    e2d::RefPtr<AudioEffect> _boardingSounds[6];
    int32_t _peopleToAdd = kStartPeopleToAdd;

    // The skin being loaded and a token that dies with the layer; each load remembers the number it
    // was given, and only the latest one builds.
    std::string _loadingPath;
    uint64_t _loadNumber = 0;
    std::shared_ptr<uint64_t> _loadToken;
};

#pragma once
// Stand-in for the home planet layer until the planet folder lands: its live pointer and harvest.

class PlanetViewLayer {
  public:
    static inline PlanetViewLayer* instance = nullptr;
    virtual ~PlanetViewLayer() = default;
    virtual void playHarvest() {}
};

#pragma once
// The start-up screen: its picture, a blinking "please wait" and a progress bar that fills in 0.4 to
// 2.4 s; then a fade to black and the play scene. Nothing loads while the bar runs: it only gives the
// engine time to show the screen. Its sheet is dropped with it.

#include "engine/scene/Scene.h"

class ItemProgressBar;

class GameFrontScene : public e2d::Scene {
  public:
    static GameFrontScene* create();
    bool init() override;
    // Fades to black and replaces itself by the play scene.
    void goStart();

    ItemProgressBar* getProgressBar() const { return _progressBar; }
    // Seconds the bar takes, drawn at start-up.
    float getFillSeconds() const { return _fillSeconds; }

  private:
    ItemProgressBar* _progressBar = nullptr;  // a descendant
    float _fillSeconds = 0.0f;
    bool _starting = false;
};

#pragma once
// A progress bar drawn from one picture: the filled part in full colour, the rest grey, or hidden so that
// an optional back picture shows through. It fills left to right on screen, also when the sheet stores
// the frame turned, and can animate towards a target and report its arrival.
//
// The four progress programs are compiled once per process and shared; each bar has its own program
// state from binding until it leaves the scene, and gets a new one (same frame, alpha and progress) when
// it enters again. A bar without a picture is an empty sprite whose progress and animation still work.
// Main thread only.

#include <functional>
#include <string>

#include "engine/render/SpriteFrame.h"
#include "engine/scene/Sprite.h"

namespace e2d {
class GLProgram;
class ProgramState;
class SpriteFrame;
}  // namespace e2d

class ShiningSprite;

class ItemProgressBar : public e2d::Sprite {
  public:
    // Frames from the engine's sprite-frame cache; the back frame only when its name is not empty.
    static ItemProgressBar* create(const std::string& frameName, const std::string& backFrameName = "");
    static ItemProgressBar* create(e2d::SpriteFrame* frame, e2d::SpriteFrame* backFrame);
    // Whole images from the texture cache; nullptr when the main image cannot be loaded.
    static ItemProgressBar* createWithPicture(const std::string& imagePath,
                                              const std::string& backImagePath = "");

    ItemProgressBar();
    ~ItemProgressBar() override;

    // Binds a fresh program state to where the frame lies in its texture.
    virtual void initGLPStateByFrame(e2d::SpriteFrame* frame);
    // Shows the value (clamped to 0..1) without touching a running animation.
    virtual void viewProgress(float value);
    // The shared programs for frames stored as they are shown (x) and stored turned (y).
    virtual e2d::GLProgram* createGLProgramX();
    virtual e2d::GLProgram* createGLProgramY();
    // The alpha of the part not yet filled (0 hides it, 1 shows it grey).
    virtual void setAlpha(float value);
    virtual bool init(e2d::SpriteFrame* frame, e2d::SpriteFrame* backFrame);

    // Stops any animation and shows the value.
    void setProgress(float value);
    // Animates from the value shown to `target` (clamped) over `duration` seconds, then calls
    // `onArrived` once; replaces any running animation and its callback.
    void runProgressTo(float duration, float target, std::function<void()> onArrived = nullptr);
    bool isAnimating() const { return _animating; }
    float getProgress() const { return _progress; }
    ShiningSprite* getBackSprite() const { return _backSprite; }
    float getAlpha() const { return _alpha; }
    e2d::ProgramState* getShaderState() const { return _shaderState.get(); }
    // Shows another frame and binds the shader to its place in the texture.
    void chagneSprite(e2d::SpriteFrame* frame);

    void onEnter() override;
    void onExit() override;

  protected:
    using e2d::Sprite::init;
    // The program of a progress fragment source, compiled on first use and kept for the process: one
    // per source, shared by every bar and ring.
    static e2d::GLProgram* sharedProgram(const char* fragmentSource);
    // A frame of the engine's sprite-frame cache, or nullptr for an empty name.
    static e2d::SpriteFrame* frameNamed(const std::string& name);
    // The whole-image form of create(frame, backFrame) for Bar: nullptr when the main image cannot load.
    template <class Bar>
    static Bar* createFromPictures(const std::string& imagePath, const std::string& backImagePath) {
        e2d::SpriteFrame* frame = e2d::SpriteFrame::createWithImageFile(imagePath);
        if (!frame) return nullptr;
        return Bar::create(frame, e2d::SpriteFrame::createWithImageFile(backImagePath));
    }
    // Puts the state made by initGLPStateByFrame on the sprite (the previous one released).
    void bindState(e2d::GLProgram* program);
    void setBorder(float value);
    void releaseState();

    float _progress = 1.0f;
    ShiningSprite* _backSprite = nullptr;  // a child
    e2d::RefPtr<e2d::ProgramState> _shaderState;
    float _borderOffset = 0.0f;
    float _borderSpan = 1.0f;
    int _borderLocation = -1;
    int _alphaLocation = -1;
    float _alpha = 1.0f;

    float _animStart = 0.0f;
    float _animTarget = 0.0f;
    float _animDuration = 0.0f;
    float _animElapsed = 0.0f;
    float _animDirection = 1.0f;
    float _animSpeed = 0.0f;
    bool _animating = false;
    std::function<void()> _onArrived;

  private:
    void progressStep(float dt);
    void stopAnimation();
};

/*
 * Changes what the bar's border means, from a position to an angle, by overriding the programs,
 * the frame binding and viewProgress. Animation, alpha, the back picture and the life of the
 * program state are inherited from ItemProgressBar.
 */
#pragma once
// A progress ring: the picture fills clockwise around its centre from twelve o'clock.

#include <string>

#include "UI/ItemProgressBar.h"

class ItemProgressCircle : public ItemProgressBar {
  public:
    static ItemProgressCircle* create(const std::string& frameName, const std::string& backFrameName = "");
    static ItemProgressCircle* create(e2d::SpriteFrame* frame, e2d::SpriteFrame* backFrame);
    static ItemProgressCircle* createWithPicture(const std::string& imagePath,
                                                 const std::string& backImagePath = "");

    void viewProgress(float value) override;
    e2d::GLProgram* createGLProgramX() override;
    e2d::GLProgram* createGLProgramY() override;
    void initGLPStateByFrame(e2d::SpriteFrame* frame) override;

  private:
    int _centerLocation = -1;
};

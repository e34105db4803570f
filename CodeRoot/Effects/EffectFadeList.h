#pragma once
// The list-view edges: the lowest and highest sixth of the picture fade to transparent. Set once on a
// list's own render view and never ended.

#include "Effects/RenderViewEffect.h"

class EffectFadeList : public RenderViewEffect {
  public:
    static EffectFadeList* create();
    bool init() override;
};

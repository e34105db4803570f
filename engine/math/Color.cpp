/*
 * Defines the named colours and blend modes declared in the header; constexpr constructors and
 * constant arguments let them be initialised before any code runs.
 */
#include "engine/math/Color.h"

namespace e2d {

const Color3B Color3B::WHITE{255, 255, 255};
const Color3B Color3B::BLACK{0, 0, 0};
const Color3B Color3B::RED{255, 0, 0};
const Color3B Color3B::GREEN{0, 255, 0};
const Color3B Color3B::BLUE{0, 0, 255};
const Color3B Color3B::YELLOW{255, 255, 0};
const Color3B Color3B::GRAY{166, 166, 166};
const Color4B Color4B::WHITE{255, 255, 255, 255};
const Color4B Color4B::BLACK{0, 0, 0, 255};
const Color4B Color4B::TRANSPARENT{0, 0, 0, 0};
const BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{blend::ONE, blend::ONE_MINUS_SRC_ALPHA};
const BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{blend::SRC_ALPHA, blend::ONE_MINUS_SRC_ALPHA};
// The destination keeps its full weight, so overlapping sprites only get brighter.
const BlendFunc BlendFunc::ADDITIVE{blend::SRC_ALPHA, blend::ONE};
const BlendFunc BlendFunc::DISABLE{blend::ONE, blend::ZERO};

}  // namespace e2d

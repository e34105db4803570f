#pragma once
// Small skeletons and atlases written inline, so that each test shows the data it depends on.

#include <string>

#include "engine/base/Ref.h"
#include "engine/skeleton/SkeletonAtlas.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonJson.h"

namespace fixtures {

// Page 128 x 64; "trim" is a 20 x 10 image cut from a 40 x 40 original; "turned" is stored rotated.
inline const char* kAtlas = R"(
parts.png
size: 128, 64
format: RGBA8888
filter: Linear, Linear
repeat: none
body
  rotate: false
  xy: 0, 0
  size: 32, 32
  orig: 32, 32
  offset: 0, 0
  index: -1
trim
  xy: 32, 0
  size: 20, 10
  orig: 40, 40
  offset: 5, 8
turned
  rotate: true
  xy: 64, 0
  size: 16, 32
arm
  xy: 0, 32
  size: 32, 32
)";

inline e2d::SkeletonAtlas* atlas() {
    return e2d::SkeletonAtlas::createFromText(kAtlas, "", nullptr, "fixture.atlas");
}

// Reads JSON against the fixture atlas; null on failure.
inline e2d::SkeletonData* read(const std::string& json) {
    e2d::AtlasAttachmentLoader loader(atlas());
    return e2d::SkeletonJson::readSkeletonData(json, loader, "fixture.json");
}

// Three bones in a chain, two slots, two skins' worth of attachments, an event and animations
// covering every timeline kind.
inline const char* kChain = R"({
  "skeleton": {"width": 100, "height": 200},
  "bones": [
    {"name": "root"},
    {"name": "upper", "parent": "root", "x": 10, "y": 0, "rotation": 90, "length": 50},
    {"name": "lower", "parent": "upper", "x": 50, "rotation": -90, "scaleX": 2},
    {"name": "hand", "parent": "lower", "x": 5, "y": 1}
  ],
  "slots": [
    {"name": "body", "bone": "root", "attachment": "body"},
    {"name": "arm", "bone": "lower", "attachment": "arm", "color": "ff000080", "blend": "additive"}
  ],
  "skins": {
    "default": {
      "body": {"body": {"width": 32, "height": 32}, "body2": {"path": "trim", "width": 40, "height": 40}},
      "arm": {"arm": {"width": 32, "height": 32}, "fist": {"path": "body", "width": 16, "height": 16}}
    }
  },
  "events": {"step": {"int": 3, "string": "left"}},
  "animations": {
    "walk": {
      "bones": {
        "upper": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 40}]},
        "root": {"translate": [{"time": 0, "x": 0, "y": 0, "curve": "stepped"}, {"time": 1, "x": 100, "y": 0}]}
      },
      "slots": {
        "arm": {"attachment": [{"time": 0.5, "name": "fist"}],
                "color": [{"time": 0, "color": "ffffffff"}, {"time": 1, "color": "00000000"}]}
      },
      "events": [{"time": 0.25, "name": "step"}, {"time": 0.75, "name": "step", "int": 4}]
    },
    "wave": {
      "bones": {"hand": {"scale": [{"time": 0, "x": 1, "y": 1}, {"time": 2, "x": 3, "y": 0.5}]}}
    },
    "raise": {
      "bones": {"upper": {"rotate": [{"time": 0, "angle": 90}]}}
    }
  }
})";

}  // namespace fixtures

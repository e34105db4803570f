#pragma once
// A running scene with one node, stepped frame by frame at 60 frames a second. Every test also
// checks that nothing it created outlives the Director (no action or node leaks).

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace e2d::testing {

constexpr float kFrame = 1.0f / 60.0f;

class ActionFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        baseline = Ref::liveCount();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        node = Node::create();
        scene->addChild(node);
    }
    void TearDown() override {
        Director::destroyInstance();
        EXPECT_EQ(Ref::liveCount(), baseline) << "objects outlived the Director";
    }

    // Runs n frames of dt each; `frame` counts every frame run so far.
    void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) {
            ++frame;
            Director::getInstance()->mainLoop(dt);
        }
    }

    // A call that records the frame it ran in under a label.
    CallFunc* mark(const std::string& label) {
        return CallFunc::create([this, label] { log.emplace_back(frame, label); });
    }

    Scene* scene = nullptr;
    Node* node = nullptr;
    int frame = 0;
    long baseline = 0;
    std::vector<std::pair<int, std::string>> log;
};

using Log = std::vector<std::pair<int, std::string>>;

}  // namespace e2d::testing

#pragma once
// The packaged test resources (content/Test, compiled into the resource root's Test/ folder) found
// by their game names, with every animation cache and the running scene dropped after each test.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Animate/AtlasResource.h"
#include "Animate/FrameResource.h"
#include "Animate/SpineResource.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"

class TestResources : public ::testing::Test {
  protected:
    void SetUp() override {
        auto* fu = e2d::FileUtils::getInstance();
        savedPaths = fu->getSearchPaths();
        fu->addSearchPath("Test");
        e2d::Random::seed(11);
        scene = e2d::Scene::create();
        e2d::Director::getInstance()->runWithScene(scene);
        previousSink = e2d::Log::setSink([this](e2d::LogLevel level, const std::string& line) {
            if (level == e2d::LogLevel::Error) errors.push_back(line);
        });
    }
    void TearDown() override {
        e2d::Log::setSink(previousSink);
        FrameResource::clearCachedAnimation();
        SpineResource::clearCachedResources();
        AtlasResource::clearCachedAtalas();
        e2d::Director::destroyInstance();
        e2d::FileUtils::getInstance()->setSearchPaths(savedPaths);
    }
    // Frames of the running scene.
    void frames(int n, float dt = 1.0f / 60) {
        // The scheduler's step and the end-of-frame release, without drawing.
        for (int i = 0; i < n; ++i) {
            e2d::Director::getInstance()->getScheduler()->update(dt);
            e2d::AutoreleasePool::current()->clear();
        }
    }

    e2d::Scene* scene = nullptr;
    std::vector<std::string> errors;
    std::vector<std::string> savedPaths;
    e2d::Log::Sink previousSink;
};

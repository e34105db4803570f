/*
 * Gives the input tests a running scene, a shared log and shortcuts for making touch listeners and
 * sending touches. Listeners made here write their name and the touch phase into the log, touches
 * go straight to the Director's dispatcher, and offered() reduces the log to the order in which
 * listeners saw a touch begin. Tear-down compares the number of live objects with the one taken at
 * the start, so a test that leaks an engine object fails.
 */
#pragma once
// A running scene and helpers that make recording listeners and send touches through the dispatcher.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace e2d::testing {

using Names = std::vector<std::string>;

class InputFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        // Taken before this fixture asks for the Director, so that objects made from here on count
        // against the test.
        baseline = Ref::liveCount();
        dispatcher = Director::getInstance()->getEventDispatcher();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override {
        // The Director has to go before the count, since it holds the running scene. From here on
        // `scene` and `dispatcher` must not be used.
        Director::destroyInstance();
        EXPECT_EQ(Ref::liveCount(), baseline) << "objects outlived the Director";
    }

    Node* child(Node* parent, const std::string& name, int z = 0) {
        Node* n = Node::create();
        n->setName(name);
        parent->addChild(n, z);
        return n;
    }

    // A touch listener that logs "<name> <phase>" and claims when `claims` says so.
    EventListenerTouchOneByOne* recorder(const std::string& name, bool claims = true, bool swallows = false) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallows);
        // The name and the claim are captured by value because the callback outlives this call.
        // `this` is captured for the log, so the listener must not be called after the fixture is
        // gone.
        l->onTouchBegan = [this, name, claims](Touch*, Event*) {
            log.push_back(name + " began");
            return claims;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + " moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + " ended"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) { log.push_back(name + " cancelled"); };
        return l;
    }
    EventListenerTouchOneByOne* bind(Node* node, bool claims = true, bool swallows = false) {
        // The listener takes the node's name, so expected lists can be written with node names.
        // Tests keep the returned pointer to swap callbacks or to remove the listener.
        auto* l = recorder(node->getName(), claims, swallows);
        dispatcher->addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }

    void down(int id, float x = 0, float y = 0) {
        dispatcher->handleTouch(EventTouch::EventCode::BEGAN, id, {x, y});
    }
    void move(int id, float x = 0, float y = 0) {
        dispatcher->handleTouch(EventTouch::EventCode::MOVED, id, {x, y});
    }
    void up(int id, float x = 0, float y = 0) {
        dispatcher->handleTouch(EventTouch::EventCode::ENDED, id, {x, y});
    }
    // The touch is ended as well as begun, so the same id can be used for a new touch afterwards.
    void tap(int id = 0) {
        down(id);
        up(id);
    }
    // Names of the listeners that were offered the touch-began, in order.
    Names offered() const {
        Names out;
        for (const std::string& line : log) {
            // The phase must end the line: in "a began" it is found at 1, and 1 + 6 equals the
            // length 7, so "a" is kept. Lines for moved, ended or cancelled touches are passed
            // over.
            auto at = line.rfind(" began");
            if (at != std::string::npos && at + 6 == line.size()) out.push_back(line.substr(0, at));
        }
        return out;
    }

    EventDispatcher* dispatcher = nullptr;
    Scene* scene = nullptr;
    Names log;
    long baseline = 0;
};

}  // namespace e2d::testing

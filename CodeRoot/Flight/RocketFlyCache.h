#pragma once
// What every physical object of a flight needs to find: the flight's physics world and the node in
// which all flight objects live (its origin is the world origin, one metre being 128 units), and the
// flight layer that screen flashes go on. The flight layer fills it when it builds the launch site and
// empties it when it leaves; null members mean there is no flight.

#include <box2d/box2d.h>

namespace e2d {
class Node;
}

struct RocketFlyCache {
    b2World* world = nullptr;
    e2d::Node* container = nullptr;
    e2d::Node* layer = nullptr;

    static RocketFlyCache& get() {
        static RocketFlyCache cache;
        return cache;
    }
    void clear() { *this = RocketFlyCache(); }
};

#include "engine/base/Ref.h"

#include <algorithm>
#include <atomic>
#include <cassert>

#include "engine/base/Log.h"

namespace e2d {

namespace {
std::atomic<long> g_live{0};
// Never destroyed, so that the bottom pool stays reachable (and usable) until the process ends.
std::vector<AutoreleasePool*>& poolStack() {
    static auto* stack = new std::vector<AutoreleasePool*>();
    return *stack;
}
}  // namespace

Ref::Ref() {
    ++g_live;
}

Ref::~Ref() {
    --g_live;
}

long Ref::liveCount() {
    return g_live.load();
}

Ref* Ref::autorelease() {
    AutoreleasePool::current()->addObject(this);
    return this;
}

AutoreleasePool::AutoreleasePool() {
    poolStack().push_back(this);
}

AutoreleasePool::~AutoreleasePool() {
    clear();
    auto& stack = poolStack();
    auto it = std::find(stack.begin(), stack.end(), this);
    if (it != stack.end()) stack.erase(it);
}

AutoreleasePool* AutoreleasePool::current() {
    auto& stack = poolStack();
    if (stack.empty()) {
        // The process-wide bottom pool: it pushes itself and lives until exit.
        new AutoreleasePool();
    }
    return stack.back();
}

void AutoreleasePool::addObject(Ref* object) {
    _objects.push_back(object);
}

void AutoreleasePool::clear() {
    if (_clearing) return;
    _clearing = true;
    // Objects may autorelease others while being destroyed; keep draining until empty.
    while (!_objects.empty()) {
        std::vector<Ref*> batch;
        batch.swap(_objects);
        for (Ref* object : batch)
            object->release();
    }
    _clearing = false;
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(_objects.begin(), _objects.end(), object) != _objects.end();
}

}  // namespace e2d

#include "State/PropertyRefresh.h"

#include <vector>

void PropertyRefresh::insertCallback(const e2d::Ref* node, Callback callback) {
    _callbacks.erase(node);
    if (callback) _callbacks.emplace(node, std::move(callback));
}

void PropertyRefresh::removeCallback(const e2d::Ref* node) {
    _callbacks.erase(node);
}

void PropertyRefresh::refreshView(int64_t value) {
    std::vector<const e2d::Ref*> nodes;
    nodes.reserve(_callbacks.size());
    for (const auto& entry : _callbacks)
        nodes.push_back(entry.first);
    for (const e2d::Ref* node : nodes) {
        auto it = _callbacks.find(node);
        if (it == _callbacks.end()) continue;
        // A copy, so that a callback replacing its own registration stays alive while it runs.
        Callback callback = it->second;
        callback(value);
    }
}

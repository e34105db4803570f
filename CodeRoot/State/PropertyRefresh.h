#pragma once
// Keeps displays of one number (gold, diamonds) current: each display node registers one callback
// and is called with the new value on every refresh. Nodes are keys only, never touched; a display
// removes itself when it leaves the scene. Callbacks may add or remove registrations while a
// refresh runs: a removed one is not called, an added one waits for the next refresh.

#include <cstdint>
#include <functional>
#include <map>

#include "engine/base/Ref.h"

class PropertyRefresh : public e2d::Ref {
  public:
    using Callback = std::function<void(int64_t)>;

    PropertyRefresh() = default;

    // Replaces any callback the node had.
    void insertCallback(const e2d::Ref* node, Callback callback);
    void removeCallback(const e2d::Ref* node);
    void refreshView(int64_t value);

    size_t size() const { return _callbacks.size(); }

  private:
    std::map<const e2d::Ref*, Callback> _callbacks;
};

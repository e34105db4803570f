#pragma once
// Reference counting with autorelease pools.
//
// Every engine object starts with one reference owned by its creator. `autorelease()` hands that
// reference to the current pool, which the Director drains once per frame, so an object created with
// `create(...)` lives until the end of the frame unless something retains it. Reference counts are
// touched on the main thread only.

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/base/SmallObjectPool.h"

namespace e2d {

class Ref {
  public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    // Engine objects live in size-class pools, so that a scene's objects of one kind sit together.
    static void* operator new(size_t size) { return SmallObjectPool::allocate(size); }
    static void operator delete(void* block, size_t size) noexcept {
        SmallObjectPool::deallocate(block, size);
    }

    void retain() {
        assert(_referenceCount > 0 && "retain of a dead object");
        ++_referenceCount;
    }
    // Drops one reference; the object deletes itself at zero.
    void release() {
        assert(_referenceCount > 0 && "release of a dead object");
        if (--_referenceCount == 0) delete this;
    }
    // Moves one reference into the current autorelease pool.
    Ref* autorelease();
    unsigned getReferenceCount() const { return _referenceCount; }

    // Number of live Ref objects in the process (tests use it to find leaks).
    static long liveCount();

  protected:
    Ref();

  private:
    unsigned _referenceCount = 1;
};

// A stack of pools; the bottom one is created on first use and drained by the Director each frame.
// Constructing an AutoreleasePool pushes it; destroying it drains and pops it.
class AutoreleasePool {
  public:
    AutoreleasePool();
    ~AutoreleasePool();
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

    void addObject(Ref* object);
    // Releases every object once, in the order they were added. Objects autoreleased while
    // draining go into the same pool and are released in the same call.
    void clear();
    bool contains(const Ref* object) const;
    size_t size() const { return _objects.size(); }

    static AutoreleasePool* current();

  private:
    std::vector<Ref*> _objects;
    bool _clearing = false;
};

// Allocates T, runs init(args...) and returns it autoreleased, or nullptr when init fails. A class
// with a protected constructor befriends this template.
template <class T, class... Args>
T* createAutoreleased(Args&&... args) {
    T* object = new T();
    if (object->init(std::forward<Args>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

// The same with another way of setting the object up: initialise(object) is any call that does it
// (`initWithFile`, ...) and says whether it worked.
template <class T, class Initialise>
T* createAutoreleasedWith(Initialise&& initialise) {
    T* object = new T();
    if (initialise(object)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

// An owning pointer that retains what it holds.
template <class T>
class RefPtr {
  public:
    // Takes over a reference the caller owns, such as the one of `new T()`, without adding one:
    // `auto image = RefPtr<Image>::adopt(new Image());`.
    [[nodiscard]] static RefPtr adopt(T* p) {
        RefPtr owner;
        owner._p = p;
        return owner;
    }

    RefPtr() = default;
    RefPtr(T* p) : _p(p) {  // NOLINT(google-explicit-constructor)
        if (_p) _p->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o._p) {}
    RefPtr(RefPtr&& o) noexcept : _p(o._p) { o._p = nullptr; }
    ~RefPtr() {
        if (_p) _p->release();
    }
    RefPtr& operator=(const RefPtr& o) {
        reset(o._p);
        return *this;
    }
    RefPtr& operator=(RefPtr&& o) noexcept {
        if (this != &o) {
            if (_p) _p->release();
            _p = o._p;
            o._p = nullptr;
        }
        return *this;
    }
    RefPtr& operator=(T* p) {
        reset(p);
        return *this;
    }
    void reset(T* p = nullptr) {
        if (p) p->retain();
        if (_p) _p->release();
        _p = p;
    }
    T* get() const { return _p; }
    T* operator->() const { return _p; }
    T& operator*() const { return *_p; }
    explicit operator bool() const { return _p != nullptr; }
    bool operator==(const RefPtr& o) const { return _p == o._p; }

  private:
    T* _p = nullptr;
};

}  // namespace e2d

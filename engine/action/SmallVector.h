#pragma once
// A vector that keeps up to N trivially copyable elements inside its owner, so that an object and its
// short list share cache lines (a big scene's action update is bound by memory, not arithmetic);
// longer lists move to the heap.

#include <cstddef>
#include <type_traits>
#include <vector>

namespace e2d {

template <class T, size_t N>
class SmallVector {
    static_assert(std::is_trivially_copyable_v<T>, "elements are copied as plain values");

  public:
    void push_back(const T& value) {
        if (_size < N) {
            _inline[_size] = value;
        } else {
            if (_size == N) _heap.assign(_inline, _inline + N);
            _heap.push_back(value);
        }
        ++_size;
    }
    void clear() {
        _size = 0;
        _heap.clear();
    }
    // Removes the elements for which pred is true, keeping the order of the rest.
    template <class Pred>
    void eraseIf(Pred pred) {
        T* d = data();
        size_t kept = 0;
        for (size_t i = 0; i < _size; ++i) {
            if (!pred(d[i])) d[kept++] = d[i];
        }
        if (_size > N) {
            _heap.resize(kept);
            if (kept <= N) {
                for (size_t i = 0; i < kept; ++i)
                    _inline[i] = _heap[i];
                _heap.clear();
            }
        }
        _size = kept;
    }
    size_t size() const { return _size; }
    bool empty() const { return _size == 0; }
    T* data() { return _size > N ? _heap.data() : _inline; }
    const T* data() const { return _size > N ? _heap.data() : _inline; }
    T& operator[](size_t i) { return data()[i]; }
    const T& operator[](size_t i) const { return data()[i]; }
    T* begin() { return data(); }
    T* end() { return data() + _size; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + _size; }

  private:
    // The count and the first elements share the owner's cache line; the heap list comes last.
    size_t _size = 0;
    T _inline[N] = {};
    std::vector<T> _heap;
};

}  // namespace e2d

#pragma once
// A byte buffer that either owns its bytes or borrows someone else's. The binary reads of DataCoder
// fill it; a borrowed buffer is never freed by this class.

#include <cstddef>
#include <cstdint>

class DataIO {
  public:
    DataIO() = default;
    // Views bytes owned elsewhere; they must outlive the buffer or a later clear()/resize().
    DataIO(uint8_t* bytes, size_t size) : _bytes(bytes), _size(size), _borrowed(true) {}
    ~DataIO();
    // Copies always own their bytes.
    DataIO(const DataIO& other);
    DataIO& operator=(const DataIO& other);
    DataIO(DataIO&& other) noexcept;
    DataIO& operator=(DataIO&& other) noexcept;

    // Drops the current bytes and owns n fresh ones (zeroed).
    void resize(size_t n);
    // Frees owned bytes or forgets borrowed ones; the buffer is then empty and borrowed.
    void clear();
    // Forgets the last n bytes without reallocating; an n larger than the size is ignored.
    void dropTail(size_t n);

    uint8_t* data() { return _bytes; }
    const uint8_t* data() const { return _bytes; }
    size_t size() const { return _size; }
    bool empty() const { return _size == 0; }
    bool isBorrowed() const { return _borrowed; }

    bool operator==(const DataIO& other) const;
    bool operator!=(const DataIO& other) const { return !(*this == other); }

  private:
    uint8_t* _bytes = nullptr;
    size_t _size = 0;
    bool _borrowed = true;
};

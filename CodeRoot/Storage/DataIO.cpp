/*
 * Every route that replaces the bytes goes through clear(), which frees them only when they are
 * owned, so the null, zero-sized, borrowed state left by a move or a clear() is harmless to assign
 * over or destroy.
 */
#include "Storage/DataIO.h"

#include <cstring>

DataIO::~DataIO() {
    clear();
}

// The member defaults apply first, so the clear() reached through the assignment finds nothing to
// free.
DataIO::DataIO(const DataIO& other) {
    *this = other;
}

DataIO& DataIO::operator=(const DataIO& other) {
    if (this == &other) return *this;
    resize(other._size);
    if (other._size > 0) std::memcpy(_bytes, other._bytes, other._size);
    return *this;
}

DataIO::DataIO(DataIO&& other) noexcept
    : _bytes(other._bytes), _size(other._size), _borrowed(other._borrowed) {
    other._bytes = nullptr;
    other._size = 0;
    other._borrowed = true;
}

DataIO& DataIO::operator=(DataIO&& other) noexcept {
    if (this == &other) return *this;
    clear();
    _bytes = other._bytes;
    _size = other._size;
    _borrowed = other._borrowed;
    other._bytes = nullptr;
    other._size = 0;
    other._borrowed = true;
    return *this;
}

void DataIO::resize(size_t n) {
    clear();
    // A request for 0 bytes still allocates one, so an owned empty buffer has a non-null pointer.
    _bytes = new uint8_t[n > 0 ? n : 1]();
    _size = n;
    _borrowed = false;
}

void DataIO::clear() {
    if (!_borrowed) delete[] _bytes;
    _bytes = nullptr;
    _size = 0;
    _borrowed = true;
}

void DataIO::dropTail(size_t n) {
    if (n <= _size) _size -= n;
}

bool DataIO::operator==(const DataIO& other) const {
    if (_size != other._size) return false;
    return _size == 0 || std::memcmp(_bytes, other._bytes, _size) == 0;
}

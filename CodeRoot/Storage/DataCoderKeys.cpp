/*
 * Builds the substitution tables that the encoders use, all derived at compile time from five
 * seeds. An alphabet lists the byte values a table may touch, a seeded shuffle of it gives the
 * encode table, and inverting that gives the decode table. The static members of DataCoder publish
 * these compact tables, indexed by alphabet position. The functions in datacoder_keys widen them
 * to 256-entry maps indexed by the byte itself, built on first call and then shared.
 */
#include "Storage/DataCoderKeys.h"

#include <cstddef>

#include "Storage/DataCoder.h"

namespace {

// Ties table positions to byte values: entry i of a table is the substitute for bytes[i].
template <size_t N>
struct Alphabet {
    std::array<uint8_t, N> bytes{};
};

constexpr Alphabet<256> kBinAlphabet = [] {
    Alphabet<256> a;
    for (size_t i = 0; i < 256; ++i)
        a.bytes[i] = static_cast<uint8_t>(i);
    return a;
}();

template <size_t N>
constexpr Alphabet<N> range(int first) {
    Alphabet<N> a;
    for (size_t i = 0; i < N; ++i)
        a.bytes[i] = static_cast<uint8_t>(first + static_cast<int>(i));
    return a;
}

// The range 39 to 126 holds 88 values, and skipping two leaves the 86 that fill the array exactly.
// Past a gap, position and byte value drift apart: ',' (44) sits at position 4, not 5, so
// positions must be looked up rather than computed by subtraction.
constexpr Alphabet<86> kHttpAlphabet = [] {
    Alphabet<86> a;
    size_t n = 0;
    for (int c = 39; c <= 126; ++c) {
        if (c == '+' || c == '=') continue;
        a.bytes[n++] = static_cast<uint8_t>(c);
    }
    return a;
}();

// Advances the caller's state, so successive calls give successive numbers. The unsigned
// arithmetic wraps at 64 bits, which makes the sequence the same on every platform.
constexpr uint64_t splitmix(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// A fixed shuffle of the alphabet: the table's values. The seeds are part of every file format.
template <size_t N>
constexpr std::array<uint8_t, N> encodeTable(const Alphabet<N>& alphabet, uint64_t seed) {
    std::array<uint8_t, N> t = alphabet.bytes;
    uint64_t state = seed;
    // Swaps from the top down, with j anywhere in 0..i, so the result stays a permutation and can
    // be inverted. The loop direction, the modulo and the one draw per step shape the table as
    // much as the seed does; changing any of them makes existing files undecodable.
    for (size_t i = N - 1; i > 0; --i) {
        size_t j = static_cast<size_t>(splitmix(state) % (i + 1));
        uint8_t tmp = t[i];
        t[i] = t[j];
        t[j] = tmp;
    }
    return t;
}

// Returns N when the byte is not in the alphabet, which is no valid position.
template <size_t N>
constexpr size_t indexOf(const Alphabet<N>& alphabet, uint8_t byte) {
    for (size_t i = 0; i < N; ++i) {
        if (alphabet.bytes[i] == byte) return i;
    }
    return N;
}

// If position 3 of the digit table held '7', position 7 of the inverse would get '3'. Each table
// entry must belong to the alphabet, because the position found is used as an index unchecked.
template <size_t N>
constexpr std::array<uint8_t, N> inverseTable(const Alphabet<N>& alphabet,
                                              const std::array<uint8_t, N>& table) {
    std::array<uint8_t, N> inv{};
    for (size_t i = 0; i < N; ++i)
        inv[indexOf(alphabet, table[i])] = alphabet.bytes[i];
    return inv;
}

constexpr auto kStringAlphabet = range<94>(33);
constexpr auto kFileNameAlphabet = range<75>(48);
constexpr auto kNumAlphabet = range<10>(48);

constexpr auto kBinEncode = encodeTable(kBinAlphabet, 0x0B1A5E0F2D3C4B5Aull);
constexpr auto kStringEncode = encodeTable(kStringAlphabet, 0x51C0DE5EC0DE7E47ull);
constexpr auto kFileNameEncode = encodeTable(kFileNameAlphabet, 0xF11E0A3E5EED0001ull);
constexpr auto kNumEncode = encodeTable(kNumAlphabet, 0x0000D161750000A5ull);
constexpr auto kHttpEncode = encodeTable(kHttpAlphabet, 0x4877705EED5EED42ull);

// Starts from the identity, so bytes outside the alphabet, such as spaces and newlines in the
// string map, pass through unchanged.
template <size_t N>
datacoder_keys::ByteMap byteMap(const Alphabet<N>& alphabet, const std::array<uint8_t, N>& table) {
    datacoder_keys::ByteMap m{};
    for (size_t b = 0; b < 256; ++b)
        m[b] = static_cast<uint8_t>(b);
    for (size_t i = 0; i < N; ++i)
        m[alphabet.bytes[i]] = table[i];
    return m;
}

// Row n holds the result of n passes, each row applying the map once more to the row before. A
// character needing up to 6 passes then costs one lookup, and decode row n undoes encode row n.
datacoder_keys::Powers powers(const datacoder_keys::ByteMap& encode, const datacoder_keys::ByteMap& decode) {
    datacoder_keys::Powers p{};
    for (size_t b = 0; b < 256; ++b) {
        p.encode[0][b] = static_cast<uint8_t>(b);
        p.decode[0][b] = static_cast<uint8_t>(b);
    }
    for (size_t n = 1; n < 7; ++n) {
        for (size_t b = 0; b < 256; ++b) {
            p.encode[n][b] = encode[p.encode[n - 1][b]];
            p.decode[n][b] = decode[p.decode[n - 1][b]];
        }
    }
    return p;
}

}  // namespace

const std::array<uint8_t, 256> DataCoder::m_binEncodeKey = kBinEncode;
const std::array<uint8_t, 256> DataCoder::m_binDecodeKey = inverseTable(kBinAlphabet, kBinEncode);
const std::array<uint8_t, 94> DataCoder::m_stringEncodeKey = kStringEncode;
const std::array<uint8_t, 94> DataCoder::m_stringDecodeKey = inverseTable(kStringAlphabet, kStringEncode);
const std::array<uint8_t, 75> DataCoder::m_fileNameEncodeKey = kFileNameEncode;
const std::array<uint8_t, 75> DataCoder::m_fileNameDecodeKey =
    inverseTable(kFileNameAlphabet, kFileNameEncode);
const std::array<uint8_t, 10> DataCoder::m_numEncodeKey = kNumEncode;
const std::array<uint8_t, 10> DataCoder::m_numDecodeKey = inverseTable(kNumAlphabet, kNumEncode);
const std::array<uint8_t, 86> DataCoder::m_stringEncodeKeyHttp = kHttpEncode;
const std::array<uint8_t, 86> DataCoder::m_stringDecodeKeyHttp = inverseTable(kHttpAlphabet, kHttpEncode);

namespace datacoder_keys {

// Reads the file-local constexpr tables rather than the class's static members, so it does not
// depend on their initialisation.
const Powers& stringPowers() {
    static const Powers p = powers(byteMap(kStringAlphabet, kStringEncode),
                                   byteMap(kStringAlphabet, inverseTable(kStringAlphabet, kStringEncode)));
    return p;
}

const Powers& httpPowers() {
    static const Powers p = powers(byteMap(kHttpAlphabet, kHttpEncode),
                                   byteMap(kHttpAlphabet, inverseTable(kHttpAlphabet, kHttpEncode)));
    return p;
}

const ByteMap& fileNameEncode() {
    static const ByteMap m = byteMap(kFileNameAlphabet, kFileNameEncode);
    return m;
}

const ByteMap& fileNameDecode() {
    static const ByteMap m = byteMap(kFileNameAlphabet, inverseTable(kFileNameAlphabet, kFileNameEncode));
    return m;
}

const ByteMap& numEncode() {
    static const ByteMap m = byteMap(kNumAlphabet, kNumEncode);
    return m;
}

const ByteMap& numDecode() {
    static const ByteMap m = byteMap(kNumAlphabet, inverseTable(kNumAlphabet, kNumEncode));
    return m;
}

}  // namespace datacoder_keys

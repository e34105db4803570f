#pragma once
// Byte-indexed views of DataCoder's substitution tables: for every byte, its image after n passes
// (bytes outside a table's alphabet map to themselves). Built once from the tables themselves.

#include <array>
#include <cstdint>

namespace datacoder_keys {

using ByteMap = std::array<uint8_t, 256>;

// passes[n] is the table applied n times, n = 0..6.
struct Powers {
    std::array<ByteMap, 7> encode;
    std::array<ByteMap, 7> decode;
};

const Powers& stringPowers();
const Powers& httpPowers();
const ByteMap& fileNameEncode();
const ByteMap& fileNameDecode();
const ByteMap& numEncode();
const ByteMap& numDecode();

}  // namespace datacoder_keys

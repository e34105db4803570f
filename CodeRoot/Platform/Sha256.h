#pragma once
// SHA-256 (FIPS 180-4) of a byte string, for deriving identifiers that must not reveal their input.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class Sha256 {
  public:
    using Digest = std::array<uint8_t, 32>;

    static Digest hash(std::string_view data);
    // Lowercase hex of the digest.
    static std::string hex(const Digest& digest);
};

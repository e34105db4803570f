#pragma once
// The traditional PKWARE archive encryption (the "password" of ordinary zip files). The system's
// minizip is built without it, so encrypted entries are read raw and decrypted here; encryption
// makes such archives for tests and tools.
// It is weak protection by design of the format; it keeps casual readers out, nothing more.

#include <cstddef>
#include <cstdint>
#include <string>

class ZipCrypto {
  public:
    explicit ZipCrypto(const std::string& password);

    // Both work in place and advance the key state; a fresh object per entry.
    void encrypt(uint8_t* bytes, size_t size);
    void decrypt(uint8_t* bytes, size_t size);
    // Decrypts the 12-byte header in place and tells whether its last byte equals check, which
    // catches a wrong password 255 times out of 256.
    bool acceptHeader(uint8_t header[12], uint8_t check);

  private:
    void update(uint8_t plain);
    uint8_t streamByte() const;

    uint32_t _keys[3];
};

/*
 * Implements the stream cipher of classic zip encryption. The password is fed through update to
 * set three keys; each data byte is then XORed with a byte derived from them, and its plain form
 * advances them. Encryption and decryption stay in step only if all bytes pass through in order,
 * though they may come in several calls.
 */
#include "Storage/ZipCrypto.h"

#include <zlib.h>

namespace {
uint32_t crcStep(uint32_t crc, uint8_t byte) {
    // One byte of the standard CRC-32 register, as the format defines its key schedule.
    const z_crc_t* table = get_crc_table();
    return table[(crc ^ byte) & 0xff] ^ (crc >> 8);
}
}  // namespace

ZipCrypto::ZipCrypto(const std::string& password) : _keys{0x12345678u, 0x23456789u, 0x34567890u} {
    for (char c : password)
        update(static_cast<uint8_t>(c));
}

void ZipCrypto::update(uint8_t plain) {
    _keys[0] = crcStep(_keys[0], plain);
    _keys[1] = (_keys[1] + (_keys[0] & 0xff)) * 134775813u + 1u;
    _keys[2] = crcStep(_keys[2], static_cast<uint8_t>(_keys[1] >> 24));
}

uint8_t ZipCrypto::streamByte() const {
    uint32_t t = (_keys[2] & 0xffff) | 2u;
    return static_cast<uint8_t>((t * (t ^ 1u)) >> 8);
}

void ZipCrypto::encrypt(uint8_t* bytes, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        // Kept because the next line overwrites it, while the keys must advance on the plain byte.
        uint8_t plain = bytes[i];
        bytes[i] = plain ^ streamByte();
        update(plain);
    }
}

void ZipCrypto::decrypt(uint8_t* bytes, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        uint8_t plain = bytes[i] ^ streamByte();
        update(plain);
        bytes[i] = plain;
    }
}

bool ZipCrypto::acceptHeader(uint8_t header[12], uint8_t check) {
    decrypt(header, 12);
    return header[11] == check;
}

// Blowfish: 64-bit blocks, 16 rounds, keys of 1 to 72 bytes, and its CBC
// mode. A block's two 32-bit halves are read and written most significant
// byte first, as in the published test vectors.
#pragma once

#include <cstddef>
#include <cstdint>

enum : uint32_t { BLOWFISH_BLOCK_SIZE = 8 };

// The key schedule: 18 round subkeys and four substitution tables.
struct BlowfishKey {
    uint32_t p[18];
    uint32_t s[4][256];
};

// The standard schedule: the tables start from the digits of pi, the key
// bytes are cycled over the 18 subkeys (XORed in, 4 bytes a subkey, most
// significant first), then the all-zero block is encrypted repeatedly to
// replace the subkeys and the table entries two by two. keyLength must be 1
// to 72; a longer key is cut to 72 bytes, an empty one gives the pi tables'
// own schedule.
void BlowfishSetKey(BlowfishKey* key, const uint8_t* keyBytes, size_t keyLength);

// One block in place, as its two halves.
void BlowfishEncryptBlock(const BlowfishKey* key, uint32_t* left, uint32_t* right);
void BlowfishDecryptBlock(const BlowfishKey* key, uint32_t* left, uint32_t* right);

// CBC over length bytes (a multiple of 8; a remainder is left untouched).
// chain is the 8-byte chaining value: read first, and on return the last
// cipher block, so a stream can be split over several calls at block
// boundaries. in and out may be the same buffer.
void BlowfishCbcEncrypt(const BlowfishKey* key, uint8_t chain[BLOWFISH_BLOCK_SIZE],
                        const uint8_t* in, uint8_t* out, size_t length);
void BlowfishCbcDecrypt(const BlowfishKey* key, uint8_t chain[BLOWFISH_BLOCK_SIZE],
                        const uint8_t* in, uint8_t* out, size_t length);

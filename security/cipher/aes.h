// AES with a 128-bit key (FIPS 197: 10 rounds, 16-byte blocks) and its CBC
// mode. A key schedule is prepared for one direction; the CBC calls MUST be
// given a schedule of their own direction.
//
// Two implementations give the same bytes: the processor's AES instructions
// where it has them (chosen at the first call), else lookup tables in
// integer code. A key schedule serves both.
#pragma once

#include <cstddef>
#include <cstdint>

enum : uint32_t {
    AES_BLOCK_SIZE = 16,
    AES128_KEY_SIZE = 16,
    AES128_ROUNDS = 10,
};

enum AesDirection : uint32_t {
    AES_ENCRYPT = 1,
    AES_DECRYPT = 2,
};

// The implementations (AesSelectPath()).
enum AesPath : uint32_t {
    AES_PATH_AUTO = 0,     // the AES instructions when the processor has them
    AES_PATH_TABLE = 1,    // lookup tables, on any processor
    AES_PATH_HARDWARE = 2, // the AES instructions
};

// The round keys of one direction: 11 round keys of four words. For
// decryption they are in reverse order, the inner nine passed through
// InvMixColumns (the equivalent inverse cipher of FIPS 197, 5.3.5). The
// same keys twice: as words for the tables, as bytes for the instructions.
struct AesKey {
    uint32_t rk[4 * (AES128_ROUNDS + 1)];
    uint8_t bytes[AES_BLOCK_SIZE * (AES128_ROUNDS + 1)];
    uint32_t direction; // AES_ENCRYPT or AES_DECRYPT
};

// Expands a 16-byte key for the direction. Returns 1, or 0 for a direction
// that is neither AES_ENCRYPT nor AES_DECRYPT (the schedule is then
// unusable: its direction is 0).
int AesSetKey(AesKey* key, const uint8_t keyBytes[AES128_KEY_SIZE], uint32_t direction);

// One block; in and out may be the same. The key's direction must match.
void AesEncryptBlock(const AesKey* key, const uint8_t in[AES_BLOCK_SIZE], uint8_t out[AES_BLOCK_SIZE]);
void AesDecryptBlock(const AesKey* key, const uint8_t in[AES_BLOCK_SIZE], uint8_t out[AES_BLOCK_SIZE]);

// CBC over length bytes (a multiple of 16; a remainder is left untouched).
// chain is the 16-byte chaining value: read first, and on return the last
// cipher block, so a stream can be split over calls at block boundaries.
// in and out may be the same buffer. Return 1, or 0 without touching
// anything when the key was prepared for the other direction.
int AesCbcEncrypt(const AesKey* key, uint8_t chain[AES_BLOCK_SIZE],
                  const uint8_t* in, uint8_t* out, size_t length);
int AesCbcDecrypt(const AesKey* key, uint8_t chain[AES_BLOCK_SIZE],
                  const uint8_t* in, uint8_t* out, size_t length);

// 1 when the processor has the AES instructions.
int AesHardwareAvailable();

// Chooses the implementation of the calls that follow, in every thread; for
// the tests and the benchmark, which run each path in turn. Returns 1, or 0
// (the choice stays as it was) for AES_PATH_HARDWARE on a processor without
// the instructions or for an unknown value.
int AesSelectPath(uint32_t path);

// The implementation in use: AES_PATH_TABLE or AES_PATH_HARDWARE.
uint32_t AesCurrentPath();

// Carrier formats: what kind of picture or sound a file is, how many bytes it
// can hide, and how many bits each group of samples carries.
//
// A carrier hides its bytes in bit 0 of its samples. A sample is one byte
// (8-bit pictures and sounds, each colour byte of a 24-bit picture) or the
// first, low byte of a 16-bit sound sample; sample s (from 0) lies at file
// offset skip + s * stride. The skips are part of the carrier file format:
// carriers are exchanged between users, so they never change.
#pragma once

#include <cstdint>

// CarrierFormat: high 16 bits the kind (1 BMP, 2 WAV), low 16 bits the bits
// per sample.
enum : uint32_t {
    CARRIER_NONE = 0,           // anything else, or unreadable
    CARRIER_BMP8 = 0x10008,     // palette picture: hiding
    CARRIER_BMP24 = 0x10018,    // true-colour picture: hiding
    CARRIER_WAV8 = 0x20008,     // 8-bit sound: hiding
    CARRIER_WAV16 = 0x20010,    // 16-bit sound: hiding
    CARRIER_BMP16 = 0x10010,    // 16-bit picture: a capacity, but no hiding
    CARRIER_BMPLOW = 0x10002,   // fewer than 8 bits per pixel: no hiding
    CARRIER_BMPPACKED = 0x10032 // compressed picture: no hiding
};

// Bytes before the first sample used.
enum : uint32_t {
    CARRIER_SKIP_BMP8 = 1088,
    CARRIER_SKIP_BMP24 = 64,
    CARRIER_SKIP_WAV = 65,
    CARRIER_SKIP_BMP16 = 262208,
};

// Largest number of bits a group of samples carries.
enum : int { CARRIER_MAX_K = 16 };

struct CarrierFormatInfo {
    uint32_t format;
    uint32_t skip;              // bytes before the first sample
    int sampleBits;             // 8, or 16 (two bytes per sample)
    uint32_t bytesPerHiddenByte; // carrier bytes per hidden byte at k = 1
    bool hiding;                // one of the four formats that can hide
};

// The record of a format that has a skip (the four hiding formats and the
// 16-bit picture); NULL for every other value.
const CarrierFormatInfo* FindCarrierFormat(uint32_t format);

// 1 for the four hiding formats, else 0.
int IsHidingCarrierFormat(uint32_t format);

// The CarrierFormat of the file: the first 100 bytes must be readable; a
// name ending in ".wav" (any case) needs 'W' at byte 8 and gives the bits of
// byte 34 (8 or 16); a name ending in ".bmp" starting with 'B' gives 0x10032
// for a compressed picture (byte 30 not 0), else by the bits at byte 28.
// CARRIER_NONE for anything else.
uint32_t DetectCarrierFormat(const char* path);

// Usable bytes of the file: (size - skip) / bytes per hidden byte - 31 for
// the formats with a skip; 0 when the file is missing, not larger than the
// skip, the result would be below 1, or the format has no skip. Limited to
// 0xFFFFFFFF.
uint32_t CarrierCapacity(const char* path);
// The same figure for a file of that size and format.
uint32_t CarrierCapacityOf(uint32_t format, uint64_t fileSize);

// The largest k (1 to 16) whose groups hold dataLength bytes within capacity
// bytes, keeping one whole buffer in reserve; 0 when even k = 1 does not fit.
// room(k) = k * floor(8C / (2^k - 1)) - 32 * lcm(8, k); the answer is k - 1
// for the first k with room(k) <= 8D.
int ChooseMatrixK(uint32_t capacity, uint32_t dataLength);

// Bytes of the embedding buffer for k: lcm(8, k) / 8 * 32, a whole number of
// k-bit groups.
uint32_t MatrixBufferSize(int k);

// Diffie-Hellman key agreement over the fixed 2048-bit group (the SKIP
// prime, generator 2), and the 20-character key text both sides derive.
//
// Layout of every 256-byte value (secret, public, shared): the number as
// 2048 binary digits, most significant first, digit i being bit (i mod 8) of
// byte (i div 8), bit 0 the byte's least significant. So the bytes run in
// big-endian order, but each byte's bits are reversed: byte 0 bit 0 holds
// the top bit, byte 255 bit 7 the lowest.
//
// Both computations take the caller's progress sink: PROGRESS_START 100,
// PROGRESS_BEGINSTEP 100, the modular power's own START, SETPOS and CLOSE,
// PROGRESS_ENDSTEP 0, PROGRESS_CLOSE 0. Its answers are not consulted.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/protocol/cipher.h"

struct ProgressSink;
class BigNum;
class BigUnit;

enum : uint32_t {
    DH_VALUE_SIZE = 256,
    DH_KEYTEXT_LENGTH = 20,
};

// Results (the object answers them as they are).
enum : uint32_t {
    DH_OK = DHRESULT_OK,
    DH_BADINPUT = DHRESULT_BADINPUT, // a value shorter than 256 bytes, or a peer value
                                     // outside 2 .. p-2
    DH_FAILED = DHRESULT_FAILED,     // the arithmetic failed (memory); nothing was written
};

// The modulus p as 512 hexadecimal digits, and the generator's text.
extern const char kDhPrimeHex[];
extern const char kDhGeneratorText[];

// publicValue = g^x mod p, x = the first 256 bytes of secret read by the
// layout. DH_BADINPUT (nothing read past secretLength, no progress sent)
// when secretLength < 256.
uint32_t DhGenerate(const uint8_t* secret, size_t secretLength, uint8_t publicValue[DH_VALUE_SIZE],
                    const ProgressSink* sink);

// The key text (20 characters and a terminating NUL) of peer^x mod p, x the
// own secret. DH_BADINPUT, before any progress is sent, when either input
// is shorter than 256 bytes or the peer's value is not in 2 .. p-2: 0, 1
// and p-1 would give a shared value anyone can predict, and values of p or
// more are no public value at all.
uint32_t DhAgree(const uint8_t* secret, size_t secretLength, const uint8_t* peer, size_t peerLength,
                 char keyText[DH_KEYTEXT_LENGTH + 1], const ProgressSink* sink);

// The layout, both ways. DhNumberToValue returns false (value untouched)
// for a number of more than 2048 bits or a unit in error.
void DhValueToNumber(BigUnit& unit, BigNum& r, const uint8_t value[DH_VALUE_SIZE]);
bool DhNumberToValue(BigUnit& unit, const BigNum& a, uint8_t value[DH_VALUE_SIZE]);

// The key text of a shared value: character i (0 to 19) is
// alphabet[shared[i] mod 62], the alphabet being "a".."z", "A".."Z", then
// the digits 1..9 and 0.
void DhKeyText(const uint8_t shared[DH_VALUE_SIZE], char keyText[DH_KEYTEXT_LENGTH + 1]);

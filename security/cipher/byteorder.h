// Big-endian 32-bit loads and stores of the block ciphers and the hash unit
// (their published forms read and write words most significant byte first).
#pragma once

#include <cstdint>
#include <cstring>

namespace vxcrypto {

inline uint32_t LoadBigEndian(const uint8_t* p)
{
#if defined(__GNUC__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    uint32_t v;
    std::memcpy(&v, p, 4);
    return __builtin_bswap32(v);
#else
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
#endif
}

inline void StoreBigEndian(uint8_t* p, uint32_t v)
{
#if defined(__GNUC__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    v = __builtin_bswap32(v);
    std::memcpy(p, &v, 4);
#else
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
#endif
}

} // namespace vxcrypto

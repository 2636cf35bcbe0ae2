// SHA-1 (see sha1.h). The compression function is unrolled into its 80
// steps with the message schedule kept in a 16-word ring, so that on i386
// the five state words and one temporary stay in registers.
#include "security/cipher/sha1.h"
#include "security/cipher/byteorder.h"

#include <cstring>

#include "common/memtools.h"

namespace {

using vxcrypto::LoadBigEndian;
using vxcrypto::StoreBigEndian;

inline uint32_t Rol(uint32_t x, int n)
{
    return (x << n) | (x >> (32 - n));
}

// Steps 0..15 take the message words as they come; later steps extend the
// schedule in place: w[i & 15] = rol(w[i-3] ^ w[i-8] ^ w[i-14] ^ w[i-16], 1).
#define SHA1_W(i) (w[(i) & 15] = Rol(w[((i) + 13) & 15] ^ w[((i) + 8) & 15] ^ w[((i) + 2) & 15] ^ w[(i) & 15], 1))

#define SHA1_F1(b, c, d) ((((c) ^ (d)) & (b)) ^ (d))
#define SHA1_F2(b, c, d) ((b) ^ (c) ^ (d))

#define SHA1_R0(a, b, c, d, e, i)                                                  \
    do {                                                                           \
        e += Rol(a, 5) + SHA1_F1(b, c, d) + w[i] + 0x5A827999u;                    \
        b = Rol(b, 30);                                                            \
    } while (0)
#define SHA1_R1(a, b, c, d, e, i)                                                  \
    do {                                                                           \
        e += Rol(a, 5) + SHA1_F1(b, c, d) + SHA1_W(i) + 0x5A827999u;               \
        b = Rol(b, 30);                                                            \
    } while (0)
#define SHA1_R2(a, b, c, d, e, i)                                                  \
    do {                                                                           \
        e += Rol(a, 5) + SHA1_F2(b, c, d) + SHA1_W(i) + 0x6ED9EBA1u;               \
        b = Rol(b, 30);                                                            \
    } while (0)
// Majority as a sum of two disjoint terms, which schedules better than ors.
#define SHA1_R3(a, b, c, d, e, i)                                                  \
    do {                                                                           \
        e += Rol(a, 5) + ((b) & (c)) + ((d) & ((b) ^ (c))) + SHA1_W(i) + 0x8F1BBCDCu; \
        b = Rol(b, 30);                                                            \
    } while (0)
#define SHA1_R4(a, b, c, d, e, i)                                                  \
    do {                                                                           \
        e += Rol(a, 5) + SHA1_F2(b, c, d) + SHA1_W(i) + 0xCA62C1D6u;               \
        b = Rol(b, 30);                                                            \
    } while (0)

// Five steps with the roles of the state words rotated, so no word moves.
#define SHA1_FIVE(R, i)              \
    R(a, b, c, d, e, (i) + 0);       \
    R(e, a, b, c, d, (i) + 1);       \
    R(d, e, a, b, c, (i) + 2);       \
    R(c, d, e, a, b, (i) + 3);       \
    R(b, c, d, e, a, (i) + 4)

void Compress(uint32_t state[5], const uint8_t* data, size_t blocks)
{
    uint32_t w[16];
    while (blocks--) {
        for (int i = 0; i < 16; ++i)
            w[i] = LoadBigEndian(data + 4 * i);
        uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];

        SHA1_FIVE(SHA1_R0, 0);
        SHA1_FIVE(SHA1_R0, 5);
        SHA1_FIVE(SHA1_R0, 10);
        SHA1_R0(a, b, c, d, e, 15);
        SHA1_R1(e, a, b, c, d, 16);
        SHA1_R1(d, e, a, b, c, 17);
        SHA1_R1(c, d, e, a, b, 18);
        SHA1_R1(b, c, d, e, a, 19);

        SHA1_FIVE(SHA1_R2, 20);
        SHA1_FIVE(SHA1_R2, 25);
        SHA1_FIVE(SHA1_R2, 30);
        SHA1_FIVE(SHA1_R2, 35);

        SHA1_FIVE(SHA1_R3, 40);
        SHA1_FIVE(SHA1_R3, 45);
        SHA1_FIVE(SHA1_R3, 50);
        SHA1_FIVE(SHA1_R3, 55);

        SHA1_FIVE(SHA1_R4, 60);
        SHA1_FIVE(SHA1_R4, 65);
        SHA1_FIVE(SHA1_R4, 70);
        SHA1_FIVE(SHA1_R4, 75);

        state[0] += a;
        state[1] += b;
        state[2] += c;
        state[3] += d;
        state[4] += e;
        data += SHA1_BLOCK_SIZE;
    }
    // The schedule holds message words: they may be a password's.
    WipeMemory(w, sizeof w);
}

} // namespace

Sha1Context::Sha1Context()
{
    WipeMemory(m_digest, sizeof m_digest);
    Start();
}

Sha1Context::~Sha1Context()
{
    WipeMemory(m_state, sizeof m_state);
    WipeMemory(m_block, sizeof m_block);
    WipeMemory(m_digest, sizeof m_digest);
}

void Sha1Context::Start()
{
    m_state[0] = 0x67452301u;
    m_state[1] = 0xEFCDAB89u;
    m_state[2] = 0x98BADCFEu;
    m_state[3] = 0x10325476u;
    m_state[4] = 0xC3D2E1F0u;
    m_length = 0;
    m_pending = 0;
}

void Sha1Context::Add(const void* data, size_t length)
{
    if (!data || length == 0)
        return;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    m_length += length;
    if (m_pending) {
        const size_t take = length < SHA1_BLOCK_SIZE - m_pending ? length : SHA1_BLOCK_SIZE - m_pending;
        std::memcpy(m_block + m_pending, p, take);
        m_pending += uint32_t(take);
        p += take;
        length -= take;
        if (m_pending < SHA1_BLOCK_SIZE)
            return;
        Compress(m_state, m_block, 1);
        m_pending = 0;
    }
    if (length >= SHA1_BLOCK_SIZE) {
        const size_t blocks = length / SHA1_BLOCK_SIZE;
        Compress(m_state, p, blocks);
        p += blocks * SHA1_BLOCK_SIZE;
        length -= blocks * SHA1_BLOCK_SIZE;
    }
    if (length) {
        std::memcpy(m_block, p, length);
        m_pending = uint32_t(length);
    }
}

void Sha1Context::Finish()
{
    const uint64_t bits = m_length * 8;
    m_block[m_pending++] = 0x80;
    if (m_pending > SHA1_BLOCK_SIZE - 8) {
        std::memset(m_block + m_pending, 0, SHA1_BLOCK_SIZE - m_pending);
        Compress(m_state, m_block, 1);
        m_pending = 0;
    }
    std::memset(m_block + m_pending, 0, SHA1_BLOCK_SIZE - 8 - m_pending);
    StoreBigEndian(m_block + 56, uint32_t(bits >> 32));
    StoreBigEndian(m_block + 60, uint32_t(bits));
    Compress(m_state, m_block, 1);
    for (int i = 0; i < 5; ++i)
        StoreBigEndian(m_digest + 4 * i, m_state[i]);
    WipeMemory(m_state, sizeof m_state);
    WipeMemory(m_block, sizeof m_block);
    m_pending = 0;
    m_length = 0;
}

void Sha1Context::Finish(uint8_t out[SHA1_DIGEST_SIZE])
{
    Finish();
    std::memcpy(out, m_digest, SHA1_DIGEST_SIZE);
}

void Sha1(const void* data, size_t length, uint8_t out[SHA1_DIGEST_SIZE])
{
    Sha1Context context;
    context.Add(data, length);
    context.Finish(out);
}

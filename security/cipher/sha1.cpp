// SHA-1 (see sha1.h). With the SHA instructions, SHA1RNDS4 does four steps
// at a time and SHA1MSG1/SHA1MSG2 extend the message schedule four words at
// a time. Without them the compression function is unrolled into its 80
// steps with the message schedule kept in a 16-word ring, so that on i386
// the five state words and one temporary stay in registers.
#include "security/cipher/sha1.h"
#include "security/cipher/byteorder.h"
#include "security/cipher/cpufeatures.h"

#include <atomic>
#include <cstring>

#include "common/memtools.h"

#if VX_CRYPTO_X86
#include <immintrin.h>
#endif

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

void CompressInteger(uint32_t state[5], const uint8_t* data, size_t blocks)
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

#if VX_CRYPTO_X86

#define SHA1_HW __attribute__((target("sha,sse4.1,ssse3,sse2")))

// Steps 4 i .. 4 i + 3 (i = 1 .. 19). The message words of the schedule
// are four registers in a ring: w holds words 4 i .. 4 i + 3, w1, w2, w3 the
// three groups after (as far as computed). e is the register that gets the
// fifth state word added to w (SHA1NEXTE), next the copy of abcd the step
// after this one adds to. Group k of the schedule is
//   SHA1MSG2(SHA1MSG1(group k-4, group k-3) ^ group k-2, group k-1),
// its three parts done as soon as each input group is there.
#define SHA1_HW_STEP(i, e, next, w, w1, w2, w3)                                     \
    do {                                                                            \
        e = _mm_sha1nexte_epu32(e, w);                                              \
        next = abcd;                                                                \
        if ((i) >= 3 && (i) <= 18)                                                  \
            w1 = _mm_sha1msg2_epu32(w1, w);                                         \
        abcd = _mm_sha1rnds4_epu32(abcd, e, (i) / 5);                               \
        if ((i) >= 1 && (i) <= 16)                                                  \
            w3 = _mm_sha1msg1_epu32(w3, w);                                         \
        if ((i) >= 2 && (i) <= 17)                                                  \
            w2 = _mm_xor_si128(w2, w);                                              \
    } while (0)

SHA1_HW VX_CRYPTO_REALIGN void CompressHardware(uint32_t state[5], const uint8_t* data, size_t blocks)
{
    // Reverses the bytes of a block: the big-endian words come out in
    // lanes 3 .. 0, the order SHA1RNDS4 takes them in.
    const __m128i order = _mm_set_epi64x(0x0001020304050607LL, 0x08090A0B0C0D0E0FLL);
    // a in lane 3 .. d in lane 0; e in lane 3 of its own register, the
    // other lanes 0.
    __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0x1B);
    __m128i e0 = _mm_set_epi32(int(state[4]), 0, 0, 0);
    __m128i e1;
    while (blocks--) {
        // e from before the block waits in a general register: in a vector
        // register (i386 has eight) the compiler would keep the running e in
        // memory instead, and the store and load back would lie on the path
        // from one block to the next.
        const __m128i abcdBefore = abcd;
        const uint32_t eBefore = uint32_t(_mm_extract_epi32(e0, 3));
        const __m128i* p = reinterpret_cast<const __m128i*>(data);
        __m128i m0 = _mm_shuffle_epi8(_mm_loadu_si128(p), order);
        __m128i m1 = _mm_shuffle_epi8(_mm_loadu_si128(p + 1), order);
        __m128i m2 = _mm_shuffle_epi8(_mm_loadu_si128(p + 2), order);
        __m128i m3 = _mm_shuffle_epi8(_mm_loadu_si128(p + 3), order);
        e0 = _mm_add_epi32(e0, m0);
        e1 = abcd;
        abcd = _mm_sha1rnds4_epu32(abcd, e0, 0);
        SHA1_HW_STEP(1, e1, e0, m1, m2, m3, m0);
        SHA1_HW_STEP(2, e0, e1, m2, m3, m0, m1);
        SHA1_HW_STEP(3, e1, e0, m3, m0, m1, m2);
        SHA1_HW_STEP(4, e0, e1, m0, m1, m2, m3);
        SHA1_HW_STEP(5, e1, e0, m1, m2, m3, m0);
        SHA1_HW_STEP(6, e0, e1, m2, m3, m0, m1);
        SHA1_HW_STEP(7, e1, e0, m3, m0, m1, m2);
        SHA1_HW_STEP(8, e0, e1, m0, m1, m2, m3);
        SHA1_HW_STEP(9, e1, e0, m1, m2, m3, m0);
        SHA1_HW_STEP(10, e0, e1, m2, m3, m0, m1);
        SHA1_HW_STEP(11, e1, e0, m3, m0, m1, m2);
        SHA1_HW_STEP(12, e0, e1, m0, m1, m2, m3);
        SHA1_HW_STEP(13, e1, e0, m1, m2, m3, m0);
        SHA1_HW_STEP(14, e0, e1, m2, m3, m0, m1);
        SHA1_HW_STEP(15, e1, e0, m3, m0, m1, m2);
        SHA1_HW_STEP(16, e0, e1, m0, m1, m2, m3);
        SHA1_HW_STEP(17, e1, e0, m1, m2, m3, m0);
        SHA1_HW_STEP(18, e0, e1, m2, m3, m0, m1);
        SHA1_HW_STEP(19, e1, e0, m3, m0, m1, m2);
        // e0 holds abcd from before the last four steps: its a, turned, is
        // the new e.
        e0 = _mm_sha1nexte_epu32(e0, _mm_insert_epi32(_mm_setzero_si128(), int(eBefore), 3));
        abcd = _mm_add_epi32(abcd, abcdBefore);
        data += SHA1_BLOCK_SIZE;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_shuffle_epi32(abcd, 0x1B));
    state[4] = uint32_t(_mm_extract_epi32(e0, 3));
}

#endif // VX_CRYPTO_X86

// The choice of implementation: 0 until the first use decides.
std::atomic<uint32_t> g_path{0};

bool UseHardware()
{
#if VX_CRYPTO_X86
    uint32_t path = g_path.load(std::memory_order_relaxed);
    if (path == 0) {
        path = vxcrypto::CpuHasShaInstructions() ? SHA1_PATH_HARDWARE : SHA1_PATH_INTEGER;
        g_path.store(path, std::memory_order_relaxed);
    }
    return path == SHA1_PATH_HARDWARE;
#else
    return false;
#endif
}

void Compress(uint32_t state[5], const uint8_t* data, size_t blocks)
{
#if VX_CRYPTO_X86
    if (UseHardware()) {
        CompressHardware(state, data, blocks);
        return;
    }
#endif
    CompressInteger(state, data, blocks);
}

} // namespace

int Sha1HardwareAvailable()
{
    return vxcrypto::CpuHasShaInstructions() ? 1 : 0;
}

int Sha1SelectPath(uint32_t path)
{
    switch (path) {
    case SHA1_PATH_AUTO:
        g_path.store(0, std::memory_order_relaxed);
        return 1;
    case SHA1_PATH_INTEGER:
        g_path.store(SHA1_PATH_INTEGER, std::memory_order_relaxed);
        return 1;
    case SHA1_PATH_HARDWARE:
        if (!vxcrypto::CpuHasShaInstructions())
            return 0;
        g_path.store(SHA1_PATH_HARDWARE, std::memory_order_relaxed);
        return 1;
    default:
        return 0;
    }
}

uint32_t Sha1CurrentPath()
{
    return UseHardware() ? SHA1_PATH_HARDWARE : SHA1_PATH_INTEGER;
}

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

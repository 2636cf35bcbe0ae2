// AES-128 (see aes.h).
//
// Where the processor has the AES instructions (AES-NI) they do the rounds:
// CBC encryption one block after the other (each block needs the one
// before), CBC decryption six blocks interleaved, so that the rounds of
// different blocks overlap in the processor's pipeline. Their run time does
// not depend on key or data. The key expansion there is the instructions'
// own (AESKEYGENASSIST, and AESIMC for the decryption keys).
//
// The fallback: the classic table-driven form, four 1 KB round tables per
// direction (each entry a column of SubBytes followed by MixColumns, or of
// InvSubBytes followed by InvMixColumns), built at compile time from the
// field arithmetic below. Chosen over a constant-time bitsliced form for
// speed: CBC encryption is serial, and a bitsliced AES on 32-bit registers
// gets its speed from processing several blocks at once, which CBC
// encryption cannot supply; on one block at a time it runs several times
// slower than these lookups. The cost is that the lookups depend on key and
// data, so cache timing is not constant: an attacker who can run code on the
// same processor while a key is in use may learn about the key. The suite
// encrypts the user's files on the user's own desktop, where such code could
// read the files directly.
#include "security/cipher/aes.h"
#include "security/cipher/byteorder.h"
#include "security/cipher/cpufeatures.h"

#include <atomic>
#include <cstring>

#if VX_CRYPTO_X86
#include <immintrin.h>
#endif

namespace {

using vxcrypto::LoadBigEndian;
using vxcrypto::StoreBigEndian;

// --------------------------------------------------------------------------
// Tables, computed by the compiler.

constexpr uint8_t Xtime(uint8_t x)
{
    return uint8_t((x << 1) ^ ((x & 0x80) ? 0x1B : 0x00));
}

constexpr uint8_t Mul(uint8_t a, uint8_t b)
{
    uint8_t r = 0;
    while (b) {
        if (b & 1)
            r ^= a;
        a = Xtime(a);
        b >>= 1;
    }
    return r;
}

constexpr uint8_t Rotl8(uint8_t x, int n)
{
    return uint8_t((x << n) | (x >> (8 - n)));
}

constexpr uint32_t Ror32(uint32_t x, int n)
{
    return (x >> n) | (x << (32 - n));
}

constexpr uint32_t Word(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3)
{
    return (uint32_t(b0) << 24) | (uint32_t(b1) << 16) | (uint32_t(b2) << 8) | b3;
}

struct Tables {
    uint8_t sbox[256];
    uint8_t inv[256];
    // te[k][x]: the column (2s, s, s, 3s) rotated right by 8k bits, s = S(x).
    uint32_t te[4][256];
    // td[k][x]: the column (14i, 9i, 13i, 11i) rotated right by 8k bits,
    // i = S^-1(x).
    uint32_t td[4][256];
};

constexpr Tables MakeTables()
{
    Tables t{};
    // Powers and logarithms of the generator 3 give the inverses.
    uint8_t power[256] = {};
    uint8_t log[256] = {};
    uint8_t x = 1;
    for (int i = 0; i < 255; ++i) {
        power[i] = x;
        log[x] = uint8_t(i);
        x = Mul(x, 3);
    }
    for (int v = 0; v < 256; ++v) {
        const uint8_t inverse = v ? power[(255 - log[v]) % 255] : 0;
        const uint8_t s = uint8_t(inverse ^ Rotl8(inverse, 1) ^ Rotl8(inverse, 2) ^ Rotl8(inverse, 3) ^
                                  Rotl8(inverse, 4) ^ 0x63);
        t.sbox[v] = s;
        t.inv[s] = uint8_t(v);
    }
    for (int v = 0; v < 256; ++v) {
        const uint8_t s = t.sbox[v];
        const uint8_t i = t.inv[v];
        const uint32_t e = Word(Mul(s, 2), s, s, Mul(s, 3));
        const uint32_t d = Word(Mul(i, 14), Mul(i, 9), Mul(i, 13), Mul(i, 11));
        for (int k = 0; k < 4; ++k) {
            t.te[k][v] = k ? Ror32(e, 8 * k) : e;
            t.td[k][v] = k ? Ror32(d, 8 * k) : d;
        }
    }
    return t;
}

constexpr Tables kT = MakeTables();
static_assert(kT.sbox[0x00] == 0x63 && kT.sbox[0x53] == 0xED, "S-box of FIPS 197, 5.1.1");

#define TE0 kT.te[0]
#define TE1 kT.te[1]
#define TE2 kT.te[2]
#define TE3 kT.te[3]
#define TD0 kT.td[0]
#define TD1 kT.td[1]
#define TD2 kT.td[2]
#define TD3 kT.td[3]

#if defined(__GNUC__)
#define AES_INLINE inline __attribute__((always_inline))
#else
#define AES_INLINE inline
#endif

inline uint32_t SubWord(uint32_t w)
{
    return Word(kT.sbox[w >> 24], kT.sbox[(w >> 16) & 0xFF], kT.sbox[(w >> 8) & 0xFF], kT.sbox[w & 0xFF]);
}

// One inner round: state words (s0..s3) into (t0..t3) with round key rk.
#define AES_EROUND(t0, t1, t2, t3, s0, s1, s2, s3, rk)                                                    \
    do {                                                                                                  \
        t0 = TE0[(s0) >> 24] ^ TE1[((s1) >> 16) & 0xFF] ^ TE2[((s2) >> 8) & 0xFF] ^ TE3[(s3) & 0xFF] ^ (rk)[0]; \
        t1 = TE0[(s1) >> 24] ^ TE1[((s2) >> 16) & 0xFF] ^ TE2[((s3) >> 8) & 0xFF] ^ TE3[(s0) & 0xFF] ^ (rk)[1]; \
        t2 = TE0[(s2) >> 24] ^ TE1[((s3) >> 16) & 0xFF] ^ TE2[((s0) >> 8) & 0xFF] ^ TE3[(s1) & 0xFF] ^ (rk)[2]; \
        t3 = TE0[(s3) >> 24] ^ TE1[((s0) >> 16) & 0xFF] ^ TE2[((s1) >> 8) & 0xFF] ^ TE3[(s2) & 0xFF] ^ (rk)[3]; \
    } while (0)

#define AES_DROUND(t0, t1, t2, t3, s0, s1, s2, s3, rk)                                                    \
    do {                                                                                                  \
        t0 = TD0[(s0) >> 24] ^ TD1[((s3) >> 16) & 0xFF] ^ TD2[((s2) >> 8) & 0xFF] ^ TD3[(s1) & 0xFF] ^ (rk)[0]; \
        t1 = TD0[(s1) >> 24] ^ TD1[((s0) >> 16) & 0xFF] ^ TD2[((s3) >> 8) & 0xFF] ^ TD3[(s2) & 0xFF] ^ (rk)[1]; \
        t2 = TD0[(s2) >> 24] ^ TD1[((s1) >> 16) & 0xFF] ^ TD2[((s0) >> 8) & 0xFF] ^ TD3[(s3) & 0xFF] ^ (rk)[2]; \
        t3 = TD0[(s3) >> 24] ^ TD1[((s2) >> 16) & 0xFF] ^ TD2[((s1) >> 8) & 0xFF] ^ TD3[(s0) & 0xFF] ^ (rk)[3]; \
    } while (0)

// The last round has no MixColumns: the S-box byte sits in each table
// entry at a known place (te[2] top byte, te[3] second, te[0] third, te[1]
// lowest), so the tables serve for it too.
inline uint32_t LastEncryptColumn(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    return (TE2[a >> 24] & 0xFF000000u) ^ (TE3[(b >> 16) & 0xFF] & 0x00FF0000u) ^
           (TE0[(c >> 8) & 0xFF] & 0x0000FF00u) ^ (TE1[d & 0xFF] & 0x000000FFu);
}

inline uint32_t LastDecryptColumn(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    return (uint32_t(kT.inv[a >> 24]) << 24) ^ (uint32_t(kT.inv[(b >> 16) & 0xFF]) << 16) ^
           (uint32_t(kT.inv[(c >> 8) & 0xFF]) << 8) ^ uint32_t(kT.inv[d & 0xFF]);
}

// Encrypts the state words in place. Inlined into its callers, so the words
// stay in registers instead of passing through memory.
AES_INLINE void EncryptWords(const uint32_t* rk, uint32_t& s0, uint32_t& s1, uint32_t& s2, uint32_t& s3)
{
    uint32_t t0, t1, t2, t3;
    s0 ^= rk[0];
    s1 ^= rk[1];
    s2 ^= rk[2];
    s3 ^= rk[3];
    AES_EROUND(t0, t1, t2, t3, s0, s1, s2, s3, rk + 4);
    AES_EROUND(s0, s1, s2, s3, t0, t1, t2, t3, rk + 8);
    AES_EROUND(t0, t1, t2, t3, s0, s1, s2, s3, rk + 12);
    AES_EROUND(s0, s1, s2, s3, t0, t1, t2, t3, rk + 16);
    AES_EROUND(t0, t1, t2, t3, s0, s1, s2, s3, rk + 20);
    AES_EROUND(s0, s1, s2, s3, t0, t1, t2, t3, rk + 24);
    AES_EROUND(t0, t1, t2, t3, s0, s1, s2, s3, rk + 28);
    AES_EROUND(s0, s1, s2, s3, t0, t1, t2, t3, rk + 32);
    AES_EROUND(t0, t1, t2, t3, s0, s1, s2, s3, rk + 36);
    s0 = LastEncryptColumn(t0, t1, t2, t3) ^ rk[40];
    s1 = LastEncryptColumn(t1, t2, t3, t0) ^ rk[41];
    s2 = LastEncryptColumn(t2, t3, t0, t1) ^ rk[42];
    s3 = LastEncryptColumn(t3, t0, t1, t2) ^ rk[43];
}

AES_INLINE void DecryptWords(const uint32_t* rk, uint32_t& s0, uint32_t& s1, uint32_t& s2, uint32_t& s3)
{
    uint32_t t0, t1, t2, t3;
    s0 ^= rk[0];
    s1 ^= rk[1];
    s2 ^= rk[2];
    s3 ^= rk[3];
    AES_DROUND(t0, t1, t2, t3, s0, s1, s2, s3, rk + 4);
    AES_DROUND(s0, s1, s2, s3, t0, t1, t2, t3, rk + 8);
    AES_DROUND(t0, t1, t2, t3, s0, s1, s2, s3, rk + 12);
    AES_DROUND(s0, s1, s2, s3, t0, t1, t2, t3, rk + 16);
    AES_DROUND(t0, t1, t2, t3, s0, s1, s2, s3, rk + 20);
    AES_DROUND(s0, s1, s2, s3, t0, t1, t2, t3, rk + 24);
    AES_DROUND(t0, t1, t2, t3, s0, s1, s2, s3, rk + 28);
    AES_DROUND(s0, s1, s2, s3, t0, t1, t2, t3, rk + 32);
    AES_DROUND(t0, t1, t2, t3, s0, s1, s2, s3, rk + 36);
    s0 = LastDecryptColumn(t0, t3, t2, t1) ^ rk[40];
    s1 = LastDecryptColumn(t1, t0, t3, t2) ^ rk[41];
    s2 = LastDecryptColumn(t2, t1, t0, t3) ^ rk[42];
    s3 = LastDecryptColumn(t3, t2, t1, t0) ^ rk[43];
}

// --------------------------------------------------------------------------
// The AES instructions. Data and key bytes are read and written unaligned
// (_mm_loadu_si128 / _mm_storeu_si128): neither callers' buffers nor the
// key schedule are aligned to 16.

#if VX_CRYPTO_X86

#define AES_HW __attribute__((target("aes,sse2")))

AES_HW inline __m128i LoadBlock(const uint8_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

AES_HW inline void StoreBlock(uint8_t* p, __m128i v)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// The next round key from the one before and AESKEYGENASSIST's answer
// (its top word: SubWord(RotWord(w3)) ^ rcon).
AES_HW inline __m128i NextRoundKey(__m128i key, __m128i assist)
{
    assist = _mm_shuffle_epi32(assist, 0xFF);
    key = _mm_xor_si128(key, _mm_slli_si128(key, 4));
    key = _mm_xor_si128(key, _mm_slli_si128(key, 4));
    key = _mm_xor_si128(key, _mm_slli_si128(key, 4));
    return _mm_xor_si128(key, assist);
}

// The round constant is an immediate operand of the instruction.
#define AES_HW_EXPAND(i, rcon)                                                      \
    do {                                                                            \
        k = NextRoundKey(k, _mm_aeskeygenassist_si128(k, rcon));                    \
        StoreBlock(out + 16 * (i), k);                                              \
    } while (0)

// The schedule as bytes, round key i at out + 16 i; for decryption in the
// order and form of the table schedule (see AesKey).
AES_HW VX_CRYPTO_REALIGN void SetKeyHw(uint8_t* out, const uint8_t* keyBytes, bool decrypt)
{
    __m128i k = LoadBlock(keyBytes);
    StoreBlock(out, k);
    AES_HW_EXPAND(1, 0x01);
    AES_HW_EXPAND(2, 0x02);
    AES_HW_EXPAND(3, 0x04);
    AES_HW_EXPAND(4, 0x08);
    AES_HW_EXPAND(5, 0x10);
    AES_HW_EXPAND(6, 0x20);
    AES_HW_EXPAND(7, 0x40);
    AES_HW_EXPAND(8, 0x80);
    AES_HW_EXPAND(9, 0x1B);
    AES_HW_EXPAND(10, 0x36);
    if (decrypt) {
        // Reverse the order, the inner nine through InvMixColumns.
        for (int i = 0, j = 10; i < j; ++i, --j) {
            const __m128i a = LoadBlock(out + 16 * i), b = LoadBlock(out + 16 * j);
            StoreBlock(out + 16 * i, i ? _mm_aesimc_si128(b) : b);
            StoreBlock(out + 16 * j, j < 10 ? _mm_aesimc_si128(a) : a);
        }
        StoreBlock(out + 80, _mm_aesimc_si128(LoadBlock(out + 80)));
    }
}

// The round keys are read from the schedule where a round needs them, not
// copied into local values: eleven keys do not fit in the eight vector
// registers of i386, so the compiler would keep copies in its stack frame,
// and they would stay there after the call.
class RoundKeys {
public:
    explicit RoundKeys(const uint8_t* bytes) : m_bytes(bytes) {}
    AES_HW __m128i operator[](int i) const { return LoadBlock(m_bytes + 16 * i); }

private:
    const uint8_t* m_bytes;
};

// One block through rounds 1 .. 9 (round key 0 already added).
AES_HW inline __m128i EncryptInnerRoundsHw(const RoundKeys& k, __m128i s)
{
    s = _mm_aesenc_si128(s, k[1]);
    s = _mm_aesenc_si128(s, k[2]);
    s = _mm_aesenc_si128(s, k[3]);
    s = _mm_aesenc_si128(s, k[4]);
    s = _mm_aesenc_si128(s, k[5]);
    s = _mm_aesenc_si128(s, k[6]);
    s = _mm_aesenc_si128(s, k[7]);
    s = _mm_aesenc_si128(s, k[8]);
    return _mm_aesenc_si128(s, k[9]);
}

AES_HW inline __m128i DecryptRoundsHw(const RoundKeys& k, __m128i s)
{
    s = _mm_aesdec_si128(s, k[1]);
    s = _mm_aesdec_si128(s, k[2]);
    s = _mm_aesdec_si128(s, k[3]);
    s = _mm_aesdec_si128(s, k[4]);
    s = _mm_aesdec_si128(s, k[5]);
    s = _mm_aesdec_si128(s, k[6]);
    s = _mm_aesdec_si128(s, k[7]);
    s = _mm_aesdec_si128(s, k[8]);
    s = _mm_aesdec_si128(s, k[9]);
    return _mm_aesdeclast_si128(s, k[10]);
}

AES_HW VX_CRYPTO_REALIGN void EncryptBlockHw(const uint8_t* bytes, const uint8_t* in, uint8_t* out)
{
    const RoundKeys k(bytes);
    StoreBlock(out, _mm_aesenclast_si128(EncryptInnerRoundsHw(k, _mm_xor_si128(LoadBlock(in), k[0])), k[10]));
}

AES_HW VX_CRYPTO_REALIGN void DecryptBlockHw(const uint8_t* bytes, const uint8_t* in, uint8_t* out)
{
    const RoundKeys k(bytes);
    StoreBlock(out, DecryptRoundsHw(k, _mm_xor_si128(LoadBlock(in), k[0])));
}

AES_HW VX_CRYPTO_REALIGN void CbcEncryptHw(const uint8_t* bytes, uint8_t* chain, const uint8_t* in, uint8_t* out,
                                           size_t blocks)
{
    const RoundKeys k(bytes);
    // Each block waits for the one before, so the path from one to the next
    // is kept to the rounds and one XOR: the loop carries d = c ^ k0 (the
    // last round adds k10 ^ k0 for it), to which the plain text is added to
    // give the next block's state after round key 0.
    __m128i d = _mm_xor_si128(LoadBlock(chain), k[0]);
    for (; blocks; --blocks) {
        const __m128i k0 = k[0];
        d = _mm_aesenclast_si128(EncryptInnerRoundsHw(k, _mm_xor_si128(d, LoadBlock(in))),
                                 _mm_xor_si128(k[10], k0));
        StoreBlock(out, _mm_xor_si128(d, k0));
        in += AES_BLOCK_SIZE;
        out += AES_BLOCK_SIZE;
    }
    StoreBlock(chain, _mm_xor_si128(d, k[0]));
}

// Blocks decrypted side by side: the instructions of one round of
// different blocks do not wait for each other. Six, so that on i386 (eight
// vector registers) the blocks and a round key stay in registers.
enum { AES_HW_LANES = 6 };

#define AES_HW_DROUND(i)                                                            \
    do {                                                                            \
        const __m128i key = k[i];                                                 \
        s0 = _mm_aesdec_si128(s0, key);                                             \
        s1 = _mm_aesdec_si128(s1, key);                                             \
        s2 = _mm_aesdec_si128(s2, key);                                             \
        s3 = _mm_aesdec_si128(s3, key);                                             \
        s4 = _mm_aesdec_si128(s4, key);                                             \
        s5 = _mm_aesdec_si128(s5, key);                                             \
    } while (0)

AES_HW VX_CRYPTO_REALIGN void CbcDecryptHw(const uint8_t* bytes, uint8_t* chain, const uint8_t* in, uint8_t* out,
                                           size_t blocks)
{
    const RoundKeys k(bytes);
    __m128i c = LoadBlock(chain);
    for (; blocks >= AES_HW_LANES; blocks -= AES_HW_LANES) {
        const __m128i k0 = k[0];
        __m128i s0 = _mm_xor_si128(LoadBlock(in + 0 * 16), k0);
        __m128i s1 = _mm_xor_si128(LoadBlock(in + 1 * 16), k0);
        __m128i s2 = _mm_xor_si128(LoadBlock(in + 2 * 16), k0);
        __m128i s3 = _mm_xor_si128(LoadBlock(in + 3 * 16), k0);
        __m128i s4 = _mm_xor_si128(LoadBlock(in + 4 * 16), k0);
        __m128i s5 = _mm_xor_si128(LoadBlock(in + 5 * 16), k0);
        AES_HW_DROUND(1);
        AES_HW_DROUND(2);
        AES_HW_DROUND(3);
        AES_HW_DROUND(4);
        AES_HW_DROUND(5);
        AES_HW_DROUND(6);
        AES_HW_DROUND(7);
        AES_HW_DROUND(8);
        AES_HW_DROUND(9);
        const __m128i k10 = k[10];
        s0 = _mm_aesdeclast_si128(s0, k10);
        s1 = _mm_aesdeclast_si128(s1, k10);
        s2 = _mm_aesdeclast_si128(s2, k10);
        s3 = _mm_aesdeclast_si128(s3, k10);
        s4 = _mm_aesdeclast_si128(s4, k10);
        s5 = _mm_aesdeclast_si128(s5, k10);
        // The cipher blocks are read again here, not kept in registers. in
        // and out may be one buffer: the next chaining value is taken first,
        // and the blocks are written last to first, so each cipher block is
        // read before its place is overwritten.
        const __m128i next = LoadBlock(in + 5 * 16);
        StoreBlock(out + 5 * 16, _mm_xor_si128(s5, LoadBlock(in + 4 * 16)));
        StoreBlock(out + 4 * 16, _mm_xor_si128(s4, LoadBlock(in + 3 * 16)));
        StoreBlock(out + 3 * 16, _mm_xor_si128(s3, LoadBlock(in + 2 * 16)));
        StoreBlock(out + 2 * 16, _mm_xor_si128(s2, LoadBlock(in + 1 * 16)));
        StoreBlock(out + 1 * 16, _mm_xor_si128(s1, LoadBlock(in + 0 * 16)));
        StoreBlock(out + 0 * 16, _mm_xor_si128(s0, c));
        c = next;
        in += AES_HW_LANES * AES_BLOCK_SIZE;
        out += AES_HW_LANES * AES_BLOCK_SIZE;
    }
    for (; blocks; --blocks) {
        const __m128i x = LoadBlock(in);
        StoreBlock(out, _mm_xor_si128(DecryptRoundsHw(k, _mm_xor_si128(x, k[0])), c));
        c = x;
        in += AES_BLOCK_SIZE;
        out += AES_BLOCK_SIZE;
    }
    StoreBlock(chain, c);
}

#endif // VX_CRYPTO_X86

// --------------------------------------------------------------------------
// The choice of implementation: 0 until the first call decides.

std::atomic<uint32_t> g_path{0};

bool UseHardware()
{
#if VX_CRYPTO_X86
    uint32_t path = g_path.load(std::memory_order_relaxed);
    if (path == 0) {
        path = vxcrypto::CpuHasAesInstructions() ? AES_PATH_HARDWARE : AES_PATH_TABLE;
        g_path.store(path, std::memory_order_relaxed);
    }
    return path == AES_PATH_HARDWARE;
#else
    return false;
#endif
}

} // namespace

int AesHardwareAvailable()
{
    return vxcrypto::CpuHasAesInstructions() ? 1 : 0;
}

int AesSelectPath(uint32_t path)
{
    switch (path) {
    case AES_PATH_AUTO:
        g_path.store(0, std::memory_order_relaxed);
        return 1;
    case AES_PATH_TABLE:
        g_path.store(AES_PATH_TABLE, std::memory_order_relaxed);
        return 1;
    case AES_PATH_HARDWARE:
        if (!vxcrypto::CpuHasAesInstructions())
            return 0;
        g_path.store(AES_PATH_HARDWARE, std::memory_order_relaxed);
        return 1;
    default:
        return 0;
    }
}

uint32_t AesCurrentPath()
{
    return UseHardware() ? AES_PATH_HARDWARE : AES_PATH_TABLE;
}

namespace {

// The table form of the schedule (see AesKey).
void SetKeyTable(uint32_t* rk, const uint8_t keyBytes[AES128_KEY_SIZE], uint32_t direction)
{
    for (int i = 0; i < 4; ++i)
        rk[i] = LoadBigEndian(keyBytes + 4 * i);
    uint8_t rcon = 1;
    for (int i = 4; i < 44; ++i) {
        uint32_t temp = rk[i - 1];
        if ((i & 3) == 0) {
            temp = SubWord((temp << 8) | (temp >> 24)) ^ (uint32_t(rcon) << 24);
            rcon = Xtime(rcon);
        }
        rk[i] = rk[i - 4] ^ temp;
    }
    if (direction == AES_DECRYPT) {
        // Reverse the order of the round keys ...
        for (int i = 0, j = 40; i < j; i += 4, j -= 4) {
            for (int k = 0; k < 4; ++k) {
                const uint32_t w = rk[i + k];
                rk[i + k] = rk[j + k];
                rk[j + k] = w;
            }
        }
        // ... and pass the inner ones through InvMixColumns: td[] holds
        // InvMixColumns of S^-1(x), so feed it S(x).
        for (int i = 4; i < 40; ++i) {
            const uint32_t w = rk[i];
            rk[i] = TD0[kT.sbox[w >> 24]] ^ TD1[kT.sbox[(w >> 16) & 0xFF]] ^ TD2[kT.sbox[(w >> 8) & 0xFF]] ^
                    TD3[kT.sbox[w & 0xFF]];
        }
    }
}

} // namespace

int AesSetKey(AesKey* key, const uint8_t keyBytes[AES128_KEY_SIZE], uint32_t direction)
{
    if (direction != AES_ENCRYPT && direction != AES_DECRYPT) {
        key->direction = 0;
        return 0;
    }
    // Each path expands the key its own way and copies it into the other
    // form, so that either path can use the schedule.
#if VX_CRYPTO_X86
    if (UseHardware()) {
        SetKeyHw(key->bytes, keyBytes, direction == AES_DECRYPT);
        for (int i = 0; i < 44; ++i)
            key->rk[i] = LoadBigEndian(key->bytes + 4 * i);
        key->direction = direction;
        return 1;
    }
#endif
    SetKeyTable(key->rk, keyBytes, direction);
    for (int i = 0; i < 44; ++i)
        StoreBigEndian(key->bytes + 4 * i, key->rk[i]);
    key->direction = direction;
    return 1;
}

void AesEncryptBlock(const AesKey* key, const uint8_t in[AES_BLOCK_SIZE], uint8_t out[AES_BLOCK_SIZE])
{
#if VX_CRYPTO_X86
    if (UseHardware()) {
        EncryptBlockHw(key->bytes, in, out);
        return;
    }
#endif
    uint32_t s0 = LoadBigEndian(in), s1 = LoadBigEndian(in + 4), s2 = LoadBigEndian(in + 8),
             s3 = LoadBigEndian(in + 12);
    EncryptWords(key->rk, s0, s1, s2, s3);
    StoreBigEndian(out, s0);
    StoreBigEndian(out + 4, s1);
    StoreBigEndian(out + 8, s2);
    StoreBigEndian(out + 12, s3);
}

void AesDecryptBlock(const AesKey* key, const uint8_t in[AES_BLOCK_SIZE], uint8_t out[AES_BLOCK_SIZE])
{
#if VX_CRYPTO_X86
    if (UseHardware()) {
        DecryptBlockHw(key->bytes, in, out);
        return;
    }
#endif
    uint32_t s0 = LoadBigEndian(in), s1 = LoadBigEndian(in + 4), s2 = LoadBigEndian(in + 8),
             s3 = LoadBigEndian(in + 12);
    DecryptWords(key->rk, s0, s1, s2, s3);
    StoreBigEndian(out, s0);
    StoreBigEndian(out + 4, s1);
    StoreBigEndian(out + 8, s2);
    StoreBigEndian(out + 12, s3);
}

int AesCbcEncrypt(const AesKey* key, uint8_t chain[AES_BLOCK_SIZE],
                  const uint8_t* in, uint8_t* out, size_t length)
{
    if (key->direction != AES_ENCRYPT)
        return 0;
#if VX_CRYPTO_X86
    if (UseHardware()) {
        CbcEncryptHw(key->bytes, chain, in, out, length / AES_BLOCK_SIZE);
        return 1;
    }
#endif
    const uint32_t* rk = key->rk;
    uint32_t c0 = LoadBigEndian(chain), c1 = LoadBigEndian(chain + 4), c2 = LoadBigEndian(chain + 8),
             c3 = LoadBigEndian(chain + 12);
    for (size_t blocks = length / AES_BLOCK_SIZE; blocks; --blocks) {
        c0 ^= LoadBigEndian(in);
        c1 ^= LoadBigEndian(in + 4);
        c2 ^= LoadBigEndian(in + 8);
        c3 ^= LoadBigEndian(in + 12);
        EncryptWords(rk, c0, c1, c2, c3);
        StoreBigEndian(out, c0);
        StoreBigEndian(out + 4, c1);
        StoreBigEndian(out + 8, c2);
        StoreBigEndian(out + 12, c3);
        in += AES_BLOCK_SIZE;
        out += AES_BLOCK_SIZE;
    }
    StoreBigEndian(chain, c0);
    StoreBigEndian(chain + 4, c1);
    StoreBigEndian(chain + 8, c2);
    StoreBigEndian(chain + 12, c3);
    return 1;
}

int AesCbcDecrypt(const AesKey* key, uint8_t chain[AES_BLOCK_SIZE],
                  const uint8_t* in, uint8_t* out, size_t length)
{
    if (key->direction != AES_DECRYPT)
        return 0;
#if VX_CRYPTO_X86
    if (UseHardware()) {
        CbcDecryptHw(key->bytes, chain, in, out, length / AES_BLOCK_SIZE);
        return 1;
    }
#endif
    const uint32_t* rk = key->rk;
    uint32_t c0 = LoadBigEndian(chain), c1 = LoadBigEndian(chain + 4), c2 = LoadBigEndian(chain + 8),
             c3 = LoadBigEndian(chain + 12);
    for (size_t blocks = length / AES_BLOCK_SIZE; blocks; --blocks) {
        // Read the cipher block before writing: in and out may be one buffer.
        const uint32_t x0 = LoadBigEndian(in), x1 = LoadBigEndian(in + 4), x2 = LoadBigEndian(in + 8),
                       x3 = LoadBigEndian(in + 12);
        uint32_t s0 = x0, s1 = x1, s2 = x2, s3 = x3;
        DecryptWords(rk, s0, s1, s2, s3);
        StoreBigEndian(out, s0 ^ c0);
        StoreBigEndian(out + 4, s1 ^ c1);
        StoreBigEndian(out + 8, s2 ^ c2);
        StoreBigEndian(out + 12, s3 ^ c3);
        c0 = x0;
        c1 = x1;
        c2 = x2;
        c3 = x3;
        in += AES_BLOCK_SIZE;
        out += AES_BLOCK_SIZE;
    }
    StoreBigEndian(chain, c0);
    StoreBigEndian(chain + 4, c1);
    StoreBigEndian(chain + 8, c2);
    StoreBigEndian(chain + 12, c3);
    return 1;
}

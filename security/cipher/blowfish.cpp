// Blowfish (see blowfish.h). The 16 rounds are written out, two at a time,
// without swapping the halves.
#include "security/cipher/blowfish.h"
#include "security/cipher/byteorder.h"

#include <cstring>

#include "common/memtools.h"

namespace {

using vxcrypto::LoadBigEndian;
using vxcrypto::StoreBigEndian;

#include "security/cipher/blowfish_tables.inc"

#define BF_F(s, x) \
    ((((s)[0][(x) >> 24] + (s)[1][((x) >> 16) & 0xFF]) ^ (s)[2][((x) >> 8) & 0xFF]) + (s)[3][(x) & 0xFF])

// Two rounds: each half in turn takes F of the other and the next subkey.
#define BF_TWO(l, r, s, p, i)        \
    do {                             \
        r ^= BF_F(s, l) ^ (p)[i];    \
        l ^= BF_F(s, r) ^ (p)[(i) + 1]; \
    } while (0)
#define BF_TWO_BACK(l, r, s, p, i)   \
    do {                             \
        r ^= BF_F(s, l) ^ (p)[i];    \
        l ^= BF_F(s, r) ^ (p)[(i) - 1]; \
    } while (0)

inline void Encrypt(const BlowfishKey* key, uint32_t& left, uint32_t& right)
{
    const uint32_t* p = key->p;
    const uint32_t(*s)[256] = key->s;
    uint32_t l = left ^ p[0];
    uint32_t r = right;
    BF_TWO(l, r, s, p, 1);
    BF_TWO(l, r, s, p, 3);
    BF_TWO(l, r, s, p, 5);
    BF_TWO(l, r, s, p, 7);
    BF_TWO(l, r, s, p, 9);
    BF_TWO(l, r, s, p, 11);
    BF_TWO(l, r, s, p, 13);
    BF_TWO(l, r, s, p, 15);
    left = r ^ p[17];
    right = l;
}

inline void Decrypt(const BlowfishKey* key, uint32_t& left, uint32_t& right)
{
    const uint32_t* p = key->p;
    const uint32_t(*s)[256] = key->s;
    uint32_t l = left ^ p[17];
    uint32_t r = right;
    BF_TWO_BACK(l, r, s, p, 16);
    BF_TWO_BACK(l, r, s, p, 14);
    BF_TWO_BACK(l, r, s, p, 12);
    BF_TWO_BACK(l, r, s, p, 10);
    BF_TWO_BACK(l, r, s, p, 8);
    BF_TWO_BACK(l, r, s, p, 6);
    BF_TWO_BACK(l, r, s, p, 4);
    BF_TWO_BACK(l, r, s, p, 2);
    left = r ^ p[0];
    right = l;
}

} // namespace

void BlowfishSetKey(BlowfishKey* key, const uint8_t* keyBytes, size_t keyLength)
{
    std::memcpy(key->p, kInitialP, sizeof key->p);
    std::memcpy(key->s, kInitialS, sizeof key->s);
    if (keyLength > 72)
        keyLength = 72;
    if (keyBytes && keyLength) {
        size_t k = 0;
        for (int i = 0; i < 18; ++i) {
            uint32_t word = 0;
            for (int j = 0; j < 4; ++j) {
                word = (word << 8) | keyBytes[k];
                k = (k + 1 == keyLength) ? 0 : k + 1;
            }
            key->p[i] ^= word;
        }
    }
    uint32_t l = 0, r = 0;
    for (int i = 0; i < 18; i += 2) {
        Encrypt(key, l, r);
        key->p[i] = l;
        key->p[i + 1] = r;
    }
    for (int box = 0; box < 4; ++box) {
        for (int i = 0; i < 256; i += 2) {
            Encrypt(key, l, r);
            key->s[box][i] = l;
            key->s[box][i + 1] = r;
        }
    }
}

void BlowfishEncryptBlock(const BlowfishKey* key, uint32_t* left, uint32_t* right)
{
    Encrypt(key, *left, *right);
}

void BlowfishDecryptBlock(const BlowfishKey* key, uint32_t* left, uint32_t* right)
{
    Decrypt(key, *left, *right);
}

void BlowfishCbcEncrypt(const BlowfishKey* key, uint8_t chain[BLOWFISH_BLOCK_SIZE],
                        const uint8_t* in, uint8_t* out, size_t length)
{
    uint32_t cl = LoadBigEndian(chain);
    uint32_t cr = LoadBigEndian(chain + 4);
    for (size_t blocks = length / BLOWFISH_BLOCK_SIZE; blocks; --blocks) {
        cl ^= LoadBigEndian(in);
        cr ^= LoadBigEndian(in + 4);
        Encrypt(key, cl, cr);
        StoreBigEndian(out, cl);
        StoreBigEndian(out + 4, cr);
        in += BLOWFISH_BLOCK_SIZE;
        out += BLOWFISH_BLOCK_SIZE;
    }
    StoreBigEndian(chain, cl);
    StoreBigEndian(chain + 4, cr);
}

void BlowfishCbcDecrypt(const BlowfishKey* key, uint8_t chain[BLOWFISH_BLOCK_SIZE],
                        const uint8_t* in, uint8_t* out, size_t length)
{
    uint32_t cl = LoadBigEndian(chain);
    uint32_t cr = LoadBigEndian(chain + 4);
    for (size_t blocks = length / BLOWFISH_BLOCK_SIZE; blocks; --blocks) {
        // Read the cipher block before writing: in and out may be one buffer.
        const uint32_t xl = LoadBigEndian(in);
        const uint32_t xr = LoadBigEndian(in + 4);
        uint32_t l = xl, r = xr;
        Decrypt(key, l, r);
        StoreBigEndian(out, l ^ cl);
        StoreBigEndian(out + 4, r ^ cr);
        cl = xl;
        cr = xr;
        in += BLOWFISH_BLOCK_SIZE;
        out += BLOWFISH_BLOCK_SIZE;
    }
    StoreBigEndian(chain, cl);
    StoreBigEndian(chain + 4, cr);
}

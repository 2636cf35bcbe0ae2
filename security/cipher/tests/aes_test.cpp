// AES-128: the published known answers of FIPS 197 and SP 800-38A, the
// direction of a key schedule, and CBC split over calls and run in place.
#include "security/cipher/aes.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "security/cipher/tests/testhex.h"

namespace {

AesKey Schedule(const std::string& keyHex, uint32_t direction)
{
    AesKey key;
    const std::vector<uint8_t> bytes = FromHex(keyHex);
    EXPECT_EQ(AesSetKey(&key, bytes.data(), direction), 1);
    return key;
}

struct BlockVector {
    const char* source;
    const char* key;
    const char* plain;
    const char* cipher;
};

const BlockVector kBlocks[] = {
    // FIPS 197, appendix B (cipher example).
    {"FIPS 197 B", "2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734",
     "3925841d02dc09fbdc118597196a0b32"},
    // FIPS 197, appendix C.1 (AES-128 example vector).
    {"FIPS 197 C.1", "000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
     "69c4e0d86a7b0430d8cdb78070b4c55a"},
};

TEST(Aes, Fips197Blocks)
{
    for (const BlockVector& v : kBlocks) {
        const AesKey enc = Schedule(v.key, AES_ENCRYPT);
        const AesKey dec = Schedule(v.key, AES_DECRYPT);
        const std::vector<uint8_t> plain = FromHex(v.plain);
        uint8_t out[16];
        AesEncryptBlock(&enc, plain.data(), out);
        EXPECT_EQ(ToHex(out, 16), v.cipher) << v.source;
        AesDecryptBlock(&dec, out, out);
        EXPECT_EQ(ToHex(out, 16), v.plain) << v.source;
    }
}

// SP 800-38A, F.2.1 (CBC-AES128.Encrypt) and F.2.2 (CBC-AES128.Decrypt).
const char kSpKey[] = "2b7e151628aed2a6abf7158809cf4f3c";
const char kSpIv[] = "000102030405060708090a0b0c0d0e0f";
const char kSpPlain[] = "6bc1bee22e409f96e93d7e117393172a"
                        "ae2d8a571e03ac9c9eb76fac45af8e51"
                        "30c81c46a35ce411e5fbc1191a0a52ef"
                        "f69f2445df4f9b17ad2b417be66c3710";
const char kSpCipher[] = "7649abac8119b246cee98e9b12e9197d"
                         "5086cb9b507219ee95db113a917678b2"
                         "73bed6b8e3c1743b7116e69e22229516"
                         "3ff1caa1681fac09120eca307586e1a7";

// The four blocks in one call and in every split at block boundaries give
// the same bytes; the chaining value ends as the last cipher block.
TEST(Aes, Sp80038aCbcEncrypt)
{
    const AesKey key = Schedule(kSpKey, AES_ENCRYPT);
    const std::vector<uint8_t> plain = FromHex(kSpPlain);
    for (size_t cut = 0; cut <= 64; cut += 16) {
        std::vector<uint8_t> chain = FromHex(kSpIv);
        uint8_t out[64];
        ASSERT_EQ(AesCbcEncrypt(&key, chain.data(), plain.data(), out, cut), 1);
        ASSERT_EQ(AesCbcEncrypt(&key, chain.data(), plain.data() + cut, out + cut, 64 - cut), 1);
        EXPECT_EQ(ToHex(out, 64), kSpCipher) << cut;
        EXPECT_EQ(ToHex(chain), std::string(kSpCipher).substr(96)) << cut;
    }
}

TEST(Aes, Sp80038aCbcDecryptInPlace)
{
    const AesKey key = Schedule(kSpKey, AES_DECRYPT);
    for (size_t cut = 0; cut <= 64; cut += 16) {
        std::vector<uint8_t> chain = FromHex(kSpIv);
        std::vector<uint8_t> data = FromHex(kSpCipher);
        ASSERT_EQ(AesCbcDecrypt(&key, chain.data(), data.data(), data.data(), cut), 1);
        ASSERT_EQ(AesCbcDecrypt(&key, chain.data(), data.data() + cut, data.data() + cut, 64 - cut), 1);
        EXPECT_EQ(ToHex(data), kSpPlain) << cut;
        EXPECT_EQ(ToHex(chain), std::string(kSpCipher).substr(96)) << cut;
    }
}

// A schedule serves only its own direction; a bad direction gives none.
TEST(Aes, DirectionOfTheSchedule)
{
    const AesKey enc = Schedule(kSpKey, AES_ENCRYPT);
    const AesKey dec = Schedule(kSpKey, AES_DECRYPT);
    std::vector<uint8_t> chain = FromHex(kSpIv);
    std::vector<uint8_t> data = FromHex(kSpPlain);
    const std::vector<uint8_t> before = data;
    EXPECT_EQ(AesCbcDecrypt(&enc, chain.data(), data.data(), data.data(), 64), 0);
    EXPECT_EQ(AesCbcEncrypt(&dec, chain.data(), data.data(), data.data(), 64), 0);
    EXPECT_EQ(data, before);
    EXPECT_EQ(ToHex(chain), kSpIv);

    AesKey bad;
    const std::vector<uint8_t> k = FromHex(kSpKey);
    EXPECT_EQ(AesSetKey(&bad, k.data(), 0), 0);
    EXPECT_EQ(AesSetKey(&bad, k.data(), 3), 0);
    EXPECT_EQ(AesCbcEncrypt(&bad, chain.data(), data.data(), data.data(), 64), 0);
    EXPECT_EQ(AesCbcDecrypt(&bad, chain.data(), data.data(), data.data(), 64), 0);
}

} // namespace

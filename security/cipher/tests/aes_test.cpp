// AES-128: the published known answers of FIPS 197 and SP 800-38A, the
// direction of a key schedule, and CBC split over calls and run in place,
// each on both implementations (tables and the AES instructions); and the
// two implementations against each other on random streams.
#include "security/cipher/aes.h"

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "security/cipher/tests/testhex.h"

namespace {

// A test run once with each implementation selected; the hardware run is
// skipped on a processor without the instructions.
class AesPaths : public ::testing::TestWithParam<uint32_t> {
protected:
    void SetUp() override
    {
        if (GetParam() == AES_PATH_HARDWARE && !AesHardwareAvailable())
            GTEST_SKIP() << "this processor has no AES instructions: the hardware path is not tested";
        ASSERT_EQ(AesSelectPath(GetParam()), 1);
        ASSERT_EQ(AesCurrentPath(), GetParam());
    }
    void TearDown() override { AesSelectPath(AES_PATH_AUTO); }
};

INSTANTIATE_TEST_SUITE_P(Aes, AesPaths, ::testing::Values(AES_PATH_TABLE, AES_PATH_HARDWARE),
                         [](const ::testing::TestParamInfo<uint32_t>& info) {
                             return std::string(info.param == AES_PATH_TABLE ? "Table" : "Hardware");
                         });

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

TEST_P(AesPaths, Fips197Blocks)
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
TEST_P(AesPaths, Sp80038aCbcEncrypt)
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

TEST_P(AesPaths, Sp80038aCbcDecryptInPlace)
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
TEST_P(AesPaths, DirectionOfTheSchedule)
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

// Selecting a path: an unknown value changes nothing.
TEST(Aes, SelectPath)
{
    ASSERT_EQ(AesSelectPath(AES_PATH_TABLE), 1);
    EXPECT_EQ(AesSelectPath(3), 0);
    EXPECT_EQ(AesCurrentPath(), uint32_t(AES_PATH_TABLE));
    EXPECT_EQ(AesSelectPath(AES_PATH_HARDWARE), AesHardwareAvailable());
    EXPECT_EQ(AesCurrentPath(), uint32_t(AesHardwareAvailable() ? AES_PATH_HARDWARE : AES_PATH_TABLE));
    ASSERT_EQ(AesSelectPath(AES_PATH_AUTO), 1);
    EXPECT_EQ(AesCurrentPath(), uint32_t(AesHardwareAvailable() ? AES_PATH_HARDWARE : AES_PATH_TABLE));
}

// Cuts [0, length) at random block boundaries: the pieces of one stream.
std::vector<size_t> RandomCuts(std::mt19937& rng, size_t blocks)
{
    std::vector<size_t> cuts{0};
    while (cuts.back() < blocks) {
        const size_t step = rng() % 12; // 0 .. 11 blocks: empty calls, and more than one group of six
        cuts.push_back(cuts.back() + step < blocks ? cuts.back() + step : blocks);
    }
    for (size_t& c : cuts)
        c *= AES_BLOCK_SIZE;
    return cuts;
}

void CbcInPieces(bool encrypt, const AesKey& key, const std::vector<size_t>& cuts, uint8_t chain[16],
                 const uint8_t* in, uint8_t* out)
{
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        const size_t n = cuts[i + 1] - cuts[i];
        const int done = encrypt ? AesCbcEncrypt(&key, chain, in + cuts[i], out + cuts[i], n)
                                 : AesCbcDecrypt(&key, chain, in + cuts[i], out + cuts[i], n);
        ASSERT_EQ(done, 1);
    }
}

// Random keys, vectors and streams of 0 .. 40 blocks at odd addresses, in
// random pieces: the key schedules of both paths are the same bytes, either
// path's schedule serves the other, and both give the same cipher text,
// chaining value and plain text back, in place and between two buffers.
TEST(Aes, BothPathsGiveTheSameBytes)
{
    if (!AesHardwareAvailable())
        GTEST_SKIP() << "this processor has no AES instructions: only the table path runs";
    struct Restore {
        ~Restore() { AesSelectPath(AES_PATH_AUTO); }
    } restore;
    std::mt19937 rng(197);
    auto bytes = [&](size_t n) {
        std::vector<uint8_t> v(n);
        for (uint8_t& b : v)
            b = uint8_t(rng());
        return v;
    };
    for (int round = 0; round < 200; ++round) {
        const std::vector<uint8_t> keyBytes = bytes(16), iv = bytes(16);
        const size_t blocks = rng() % 41, length = blocks * AES_BLOCK_SIZE;
        const size_t offset = 1 + rng() % 15;
        std::vector<uint8_t> plainBuffer = bytes(length + offset);
        const uint8_t* plain = plainBuffer.data() + offset;

        AesKey enc[2], dec[2];
        for (int hw = 0; hw < 2; ++hw) {
            ASSERT_EQ(AesSelectPath(hw ? AES_PATH_HARDWARE : AES_PATH_TABLE), 1);
            ASSERT_EQ(AesSetKey(&enc[hw], keyBytes.data(), AES_ENCRYPT), 1);
            ASSERT_EQ(AesSetKey(&dec[hw], keyBytes.data(), AES_DECRYPT), 1);
        }
        ASSERT_EQ(std::memcmp(&enc[0], &enc[1], sizeof(AesKey)), 0) << round;
        ASSERT_EQ(std::memcmp(&dec[0], &dec[1], sizeof(AesKey)), 0) << round;

        // Table path with the hardware's schedule, hardware path with the
        // table's: encrypt out of place, then decrypt that in place.
        std::vector<uint8_t> cipher[2], chain[2];
        for (int hw = 0; hw < 2; ++hw) {
            ASSERT_EQ(AesSelectPath(hw ? AES_PATH_HARDWARE : AES_PATH_TABLE), 1);
            std::vector<uint8_t> out(length + offset);
            chain[hw] = iv;
            CbcInPieces(true, enc[1 - hw], RandomCuts(rng, blocks), chain[hw].data(), plain, out.data() + offset);
            cipher[hw].assign(out.begin() + offset, out.end());

            // In place on even rounds, into another buffer on odd ones.
            std::vector<uint8_t> back = out, backChain = iv;
            CbcInPieces(false, dec[1 - hw], RandomCuts(rng, blocks), backChain.data(),
                        round % 2 ? out.data() + offset : back.data() + offset, back.data() + offset);
            EXPECT_EQ(std::memcmp(back.data() + offset, plain, length), 0) << round << " hw " << hw;
            EXPECT_EQ(backChain, chain[hw]) << round << " hw " << hw;
        }
        ASSERT_EQ(ToHex(cipher[1]), ToHex(cipher[0])) << round << ", " << blocks << " blocks";
        ASSERT_EQ(ToHex(chain[1]), ToHex(chain[0])) << round;

        // Single blocks.
        uint8_t one[2][16], two[2][16];
        for (int hw = 0; hw < 2; ++hw) {
            ASSERT_EQ(AesSelectPath(hw ? AES_PATH_HARDWARE : AES_PATH_TABLE), 1);
            AesEncryptBlock(&enc[0], iv.data(), one[hw]);
            AesDecryptBlock(&dec[0], iv.data(), two[hw]);
        }
        EXPECT_EQ(ToHex(one[1], 16), ToHex(one[0], 16)) << round;
        EXPECT_EQ(ToHex(two[1], 16), ToHex(two[0], 16)) << round;
    }
}

} // namespace

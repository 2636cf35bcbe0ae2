// Blowfish: Eric Young's published test vectors (the "vectors.txt" set that
// accompanies the Blowfish description: ECB with 8-byte keys, the set-key
// series of key lengths 1 to 24, and the CBC vector), checked against our
// key schedule, block functions and CBC mode.
#include "security/cipher/blowfish.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "security/cipher/tests/testhex.h"

namespace {

// Encrypts known blocks and one known stream and compares the results, as lower-case hex, with
// published cipher texts. Both ECB tests go through EncryptEcb, which builds a key schedule, loads
// the first eight plain bytes into two 32-bit halves, most significant byte first, and encrypts
// them in place. It stores the cipher bytes before decrypting the same halves, so the round trip
// is checked on each call without disturbing the returned text. The CBC test calls the mode
// functions directly, because there an 8-byte chain buffer carries state from one call to the
// next.
std::string EncryptEcb(const std::vector<uint8_t>& key, const std::string& plainHex)
{
    BlowfishKey schedule;
    BlowfishSetKey(&schedule, key.data(), key.size());
    const std::vector<uint8_t> plain = FromHex(plainHex);
    // The casts come before the shifts because a uint8_t is promoted to int, where 0xff << 24 does
    // not fit. The bytes 01 23 45 67 give 0x01234567.
    uint32_t l = (uint32_t(plain[0]) << 24) | (uint32_t(plain[1]) << 16) | (uint32_t(plain[2]) << 8) | plain[3];
    uint32_t r = (uint32_t(plain[4]) << 24) | (uint32_t(plain[5]) << 16) | (uint32_t(plain[6]) << 8) | plain[7];
    // The block functions overwrite their arguments, so the plain halves are kept for the check
    // after decryption.
    const uint32_t l0 = l, r0 = r;
    BlowfishEncryptBlock(&schedule, &l, &r);
    uint8_t out[8];
    for (int i = 0; i < 4; ++i) {
        out[i] = uint8_t(l >> (24 - 8 * i));
        out[4 + i] = uint8_t(r >> (24 - 8 * i));
    }
    // Decryption undoes it.
    BlowfishDecryptBlock(&schedule, &l, &r);
    EXPECT_EQ(l, l0);
    EXPECT_EQ(r, r0);
    return ToHex(out, 8);
}

// All three fields are hex text of 16 digits, or 8 bytes. The cipher field must be in lower case,
// since it is compared as a string with what ToHex returns.
struct EcbVector {
    const char* key;
    const char* plain;
    const char* cipher;
};

// Eric Young's ECB vectors (key, clear text, cipher text).
const EcbVector kEcb[] = {
    {"0000000000000000", "0000000000000000", "4ef997456198dd78"},
    {"ffffffffffffffff", "ffffffffffffffff", "51866fd5b85ecb8a"},
    {"3000000000000000", "1000000000000001", "7d856f9a613063f2"},
    {"1111111111111111", "1111111111111111", "2466dd878b963c9d"},
    {"0123456789abcdef", "1111111111111111", "61f9c3802281b096"},
    {"1111111111111111", "0123456789abcdef", "7d0cc630afda1ec7"},
    {"fedcba9876543210", "0123456789abcdef", "0aceab0fc6a0a28d"},
    {"7ca110454a1a6e57", "01a1d6d039776742", "59c68245eb05282b"},
    {"0131d9619dc1376e", "5cd54ca83def57da", "b1b8cc0b250f09a0"},
    {"07a1133e4a0b2686", "0248d43806f67172", "1730e5778bea1da4"},
    {"3849674c2602319e", "51454b582ddf440a", "a25e7856cf2651eb"},
    {"04b915ba43feb5b6", "42fd443059577fa2", "353882b109ce8f1a"},
    {"0113b970fd34f2ce", "059b5e0851cf143a", "48f4d0884c379918"},
    {"0170f175468fb5e6", "0756d8e0774761d2", "432193b78951fc98"},
    {"43297fad38e373fe", "762514b829bf486a", "13f04154d69d1ae5"},
    {"07a7137045da2a16", "3bdd119049372802", "2eedda93ffd39c79"},
    {"04689104c2fd3b2f", "26955f6835af609a", "d887e0393c2da6e3"},
    {"37d06bb516cb7546", "164d5e404f275232", "5f99d04f5b163969"},
    {"1f08260d1ac2465e", "6b056e18759f5cca", "4a057a3b24d3977b"},
    {"584023641aba6176", "004bd6ef09176062", "452031c1e4fada8e"},
    {"025816164629b007", "480d39006ee762f2", "7555ae39f59b87bd"},
    {"49793ebc79b3258f", "437540c8698f3cfa", "53c55f9cb49fc019"},
    {"4fb05e1515ab73a7", "072d43a077075292", "7a8e7bfa937e89a3"},
    {"49e95d6d4ca229bf", "02fe55778117f12a", "cf9c5d7a4986adb5"},
    {"018310dc409b26d6", "1d9d5c5018f728c2", "d1abb290658bc778"},
    {"1c587f1c13924fef", "305532286d6f295a", "55cb3774d13ef201"},
    {"0101010101010101", "0123456789abcdef", "fa34ec4847b268b2"},
    {"1f1f1f1f0e0e0e0e", "0123456789abcdef", "a790795108ea3cae"},
    {"e0fee0fef1fef1fe", "0123456789abcdef", "c39e072d9fac631d"},
    {"0000000000000000", "ffffffffffffffff", "014933e0cdaff6e4"},
    {"ffffffffffffffff", "0000000000000000", "f21e9a77b71c49bc"},
    {"0123456789abcdef", "0000000000000000", "245946885754369a"},
    {"fedcba9876543210", "ffffffffffffffff", "6b5c5a9c5d9e0a5a"},
};

TEST(Blowfish, EcbVectors)
{
    for (const EcbVector& v : kEcb)
        EXPECT_EQ(EncryptEcb(FromHex(v.key), v.plain), v.cipher) << v.key;
}

// Eric Young's set-key series: clear text fedcba9876543210 under the first
// 1 .. 24 bytes of one key, which exercises the cycling of short keys over
// the 18 subkeys.
TEST(Blowfish, KeyLengthSeries)
{
    const std::vector<uint8_t> full = FromHex("f0e1d2c3b4a5968778695a4b3c2d1e0f0011223344556677");
    const char* const expected[24] = {
        "f9ad597c49db005e", "e91d21c1d961a6d6", "e9c2b70a1bc65cf3", "be1e639408640f05",
        "b39e44481bdb1e6e", "9457aa83b1928c0d", "8bb77032f960629d", "e87a244e2cc85e82",
        "15750e7a4f4ec577", "122ba70b3ab64ae0", "3a833c9affc537f6", "9409da87a90f6bf2",
        "884f80625060b8b4", "1f85031c19e11968", "79d9373a714ca34f", "93142887ee3be15c",
        "03429e838ce2d14b", "a4299e27469ff67b", "afd5aed1c1bc96a8", "10851c0e3858da9f",
        "e6f51ed79b9db21f", "64a6e14afd36b46f", "80c7d7d45a5479ad", "05044b62fa52d080",
    };
    // The length starts at 1, so the entry for n bytes is at n - 1. The subkeys take 18 * 4 = 72
    // key bytes: a 24-byte key is used three times over, while a 5-byte key runs through 14 times
    // and then gives 2 more bytes, so subkeys begin at differing places in the key.
    for (size_t n = 1; n <= 24; ++n) {
        const std::vector<uint8_t> key(full.begin(), full.begin() + n);
        EXPECT_EQ(EncryptEcb(key, "fedcba9876543210"), expected[n - 1]) << n;
    }
}

// Eric Young's CBC vector: 16-byte key, vector fedcba9876543210, the text
// "7654321 Now is the time for " with its terminating zero, zero-filled to 32
// bytes. Encrypted in one call and in pieces of 8, 16 and 8 bytes, and
// decrypted in place.
TEST(Blowfish, CbcVector)
{
    const std::vector<uint8_t> key = FromHex("0123456789abcdeff0e1d2c3b4a59687");
    const std::vector<uint8_t> iv = FromHex("fedcba9876543210");
    const std::string cipherHex = "6b77b4d63006dee605b156e27403979358deb9e7154616d959f1652bd5ff92cc";
    // The zero fill matters: the copy below takes just the 28 characters, trailing space included,
    // so the terminating zero and the padding up to four full blocks both come from this
    // initializer.
    uint8_t plain[32] = {};
    std::memcpy(plain, "7654321 Now is the time for ", 28);
    BlowfishKey schedule;
    BlowfishSetKey(&schedule, key.data(), key.size());

    uint8_t chain[8];
    uint8_t out[32];
    // The chain is a working copy, because each CBC call changes it and the later runs must start
    // from the same vector.
    std::memcpy(chain, iv.data(), 8);
    BlowfishCbcEncrypt(&schedule, chain, plain, out, sizeof plain);
    EXPECT_EQ(ToHex(out, 32), cipherHex);
    // After encryption the chain holds the last cipher block. Hex digit 48 is where byte 24
    // starts, so the substring is the fourth block.
    EXPECT_EQ(ToHex(chain, 8), cipherHex.substr(48));

    std::memcpy(chain, iv.data(), 8);
    // Clears the first run's output, which would otherwise satisfy the comparison even if the
    // calls in pieces wrote nothing.
    std::memset(out, 0, sizeof out);
    BlowfishCbcEncrypt(&schedule, chain, plain, out, 8);
    // The chain is deliberately not reloaded between the pieces: this call must continue from the
    // cipher block that the first one left, or its output would differ from the single run.
    BlowfishCbcEncrypt(&schedule, chain, plain + 8, out + 8, 16);
    BlowfishCbcEncrypt(&schedule, chain, plain + 24, out + 24, 8);
    EXPECT_EQ(ToHex(out, 32), cipherHex);

    std::memcpy(chain, iv.data(), 8);
    // Input and output are the same buffer, so each cipher block has to be saved before its plain
    // text replaces it, as the next block is combined with it.
    BlowfishCbcDecrypt(&schedule, chain, out, out, 16);
    BlowfishCbcDecrypt(&schedule, chain, out + 16, out + 16, 16);
    EXPECT_EQ(std::memcmp(out, plain, sizeof plain), 0);
    // Decryption too leaves the last cipher block in the chain, although the buffer holds only
    // plain text by now.
    EXPECT_EQ(ToHex(chain, 8), cipherHex.substr(48));
}

} // namespace

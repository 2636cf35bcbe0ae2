// The cipher engine: key derivation, whole streams against independently
// computed cipher texts, the result codes and their order, and the chaining
// value across calls.
#include "security/cipher/cipherengine.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "security/cipher/tests/testhex.h"

namespace {

std::string DerivedKeyHex(uint8_t algorithm, const char* password)
{
    uint8_t key[CIPHER_KEY_SIZE];
    CipherEngine::DeriveKey(algorithm, password, key);
    return ToHex(key, sizeof key);
}

// Expected keys made with Python's hashlib, independently of our SHA-1:
//   python3 -c "import hashlib; print(hashlib.sha1(b'Secret 42' + b'_Tarnwick').hexdigest()[:32])"
// and likewise for b'' and b'Gr\xfc\xdfe' (the ANSI bytes of "Gruesse" with
// u-umlaut and sharp s), with b'_Kvo' for AES.
TEST(CipherEngine, DerivedKeys)
{
    EXPECT_EQ(DerivedKeyHex(CIPHER_BLOWFISH, "Secret 42"), "8085506616e52fb970f88c8cfde5d54e");
    EXPECT_EQ(DerivedKeyHex(CIPHER_AES128, "Secret 42"), "4c609685fd2c1a70253c0abb26f5cd2b");
    EXPECT_EQ(DerivedKeyHex(CIPHER_BLOWFISH, ""), "a9373816609e604cdc37b7031a9b94d1");
    EXPECT_EQ(DerivedKeyHex(CIPHER_AES128, ""), "3edba04c9e20d3a3384248c391127361");
    EXPECT_EQ(DerivedKeyHex(CIPHER_AES128, nullptr), "3edba04c9e20d3a3384248c391127361");
    // One byte per character, also above 127.
    EXPECT_EQ(DerivedKeyHex(CIPHER_AES128, "Gr\xfc\xdf" "e"), "51ea727187664e8c5c0b02a8cdfe8942");
}

const char kPlain[] = "The quick brown fox jumps over the lazy dog!!!!!"; // 48 bytes
const size_t kPlainLength = 48;

std::vector<uint8_t> Iv(size_t length)
{
    std::vector<uint8_t> iv(length);
    for (size_t i = 0; i < length; ++i)
        iv[i] = uint8_t(i);
    return iv;
}

std::vector<uint8_t> PlainBytes()
{
    return std::vector<uint8_t>(kPlain, kPlain + kPlainLength);
}

struct StreamCase {
    uint8_t algorithm;
    size_t ivLength;
    const char* cipherHex;
};

// Cipher texts of kPlain under "Secret 42" with the vector 00 01 02 ...,
// made with the OpenSSL command line from the derived keys above:
//   openssl enc -aes-128-cbc -nopad -K 4c609685fd2c1a70253c0abb26f5cd2b
//       -iv 000102030405060708090a0b0c0d0e0f -in plain.bin | xxd -p -c 48
//   openssl enc -provider legacy -provider default -bf-cbc -nopad
//       -K 8085506616e52fb970f88c8cfde5d54e -iv 0001020304050607 -in plain.bin | xxd -p -c 48
const StreamCase kStreams[] = {
    {CIPHER_AES128, 16,
     "1e3359edea3ff14808ca024727be938529e5f39c595f348194dc5995f3b92ff9"
     "ca5eb5a54ce8f9f6caf269935dc600a9"},
    {CIPHER_BLOWFISH, 8,
     "684c2739823ec48bd7849fa7bb737d14047e0c405a138e6224b09a34835e9eff"
     "0d07b4781a5b20b1dd450ca75bfa282e"},
};

// One stream in one call, then in calls of one block, then decrypted with a
// fresh key in one call.
TEST(CipherEngine, StreamsFromAPassword)
{
    for (const StreamCase& c : kStreams) {
        const std::vector<uint8_t> iv = Iv(c.ivLength);
        const std::vector<uint8_t> plain = PlainBytes();
        std::vector<uint8_t> out(kPlainLength);

        CipherEngine whole;
        ASSERT_EQ(whole.SetKey(c.algorithm, "Secret 42", CIPHER_DIRECTION_ENCRYPT, iv.data(), iv.size()), CIPHER_OK);
        ASSERT_EQ(whole.Encrypt(plain.data(), out.data(), out.size()), CIPHER_OK);
        EXPECT_EQ(ToHex(out), c.cipherHex) << int(c.algorithm);

        CipherEngine pieces;
        ASSERT_EQ(pieces.SetKey(c.algorithm, "Secret 42", CIPHER_DIRECTION_ENCRYPT, iv.data(), iv.size()), CIPHER_OK);
        std::vector<uint8_t> out2(kPlainLength);
        for (size_t at = 0; at < kPlainLength; at += c.ivLength)
            ASSERT_EQ(pieces.Encrypt(plain.data() + at, out2.data() + at, c.ivLength), CIPHER_OK);
        EXPECT_EQ(out2, out) << int(c.algorithm);

        CipherEngine back;
        ASSERT_EQ(back.SetKey(c.algorithm, "Secret 42", CIPHER_DIRECTION_DECRYPT, iv.data(), iv.size()), CIPHER_OK);
        ASSERT_EQ(back.Decrypt(out.data(), out.data(), out.size()), CIPHER_OK);
        EXPECT_EQ(out, plain) << int(c.algorithm);
    }
}

TEST(CipherEngine, BlockSizesAndSupport)
{
    const struct {
        uint8_t algorithm;
        uint32_t blockSize;
        int supported;
    } cases[] = {{0, 8, 1}, {1, 1, 0}, {2, 16, 1}, {3, 0, 0}, {255, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(CipherEngine::BlockSize(c.algorithm), c.blockSize) << int(c.algorithm);
        EXPECT_EQ(CipherEngine::IsSupported(c.algorithm), c.supported) << int(c.algorithm);
    }
}

// SetKey's answers, and what Encrypt answers on a 16-byte block after it.
TEST(CipherEngine, SetKeyResults)
{
    const std::vector<uint8_t> iv16 = Iv(16);
    const struct {
        uint8_t algorithm;
        uint8_t direction;
        int ivLength; // -1: no vector
        uint32_t setKey;
        uint32_t encrypt;
    } cases[] = {
        {1, 1, 16, CIPHER_UNSUPPORTED, CIPHER_UNSUPPORTED},
        {1, 1, -1, CIPHER_UNSUPPORTED, CIPHER_UNSUPPORTED},
        {3, 1, 16, CIPHER_UNKNOWN, CIPHER_UNKNOWN},
        {255, 1, 8, CIPHER_UNKNOWN, CIPHER_UNKNOWN},
        {0, 0, -1, CIPHER_BADVECTOR, CIPHER_NOKEY},
        {0, 0, 16, CIPHER_BADVECTOR, CIPHER_NOKEY},
        {0, 0, 7, CIPHER_BADVECTOR, CIPHER_NOKEY},
        {2, 1, -1, CIPHER_BADVECTOR, CIPHER_NOKEY},
        {2, 1, 8, CIPHER_BADVECTOR, CIPHER_NOKEY},
        // The vector is checked before the direction.
        {2, 7, 8, CIPHER_BADVECTOR, CIPHER_NOKEY},
        {2, 0, 16, CIPHER_BADDIRECTION, CIPHER_NOKEY},
        {2, 3, 16, CIPHER_BADDIRECTION, CIPHER_NOKEY},
        {2, 1, 16, CIPHER_OK, CIPHER_OK},
        {2, 2, 16, CIPHER_OK, CIPHER_AESFAILED},
        // Blowfish ignores the direction.
        {0, 0, 8, CIPHER_OK, CIPHER_OK},
        {0, 9, 8, CIPHER_OK, CIPHER_OK},
    };
    for (const auto& c : cases) {
        CipherEngine engine;
        const uint8_t* iv = c.ivLength < 0 ? nullptr : iv16.data();
        const size_t ivLength = c.ivLength < 0 ? 0 : size_t(c.ivLength);
        EXPECT_EQ(engine.SetKey(c.algorithm, "pw", c.direction, iv, ivLength), c.setKey)
            << int(c.algorithm) << " " << int(c.direction) << " " << c.ivLength;
        EXPECT_EQ(engine.CurrentAlgorithm(), int(c.algorithm));
        uint8_t block[16] = {1, 2, 3};
        uint8_t out[16] = {};
        EXPECT_EQ(engine.Encrypt(block, out, sizeof block), c.encrypt)
            << int(c.algorithm) << " " << int(c.direction) << " " << c.ivLength;
        if (c.encrypt != CIPHER_OK) {
            for (uint8_t b : out)
                EXPECT_EQ(b, 0) << "a failed call writes nothing";
        }
    }
}

// The order of Encrypt's checks: no key at all, unknown algorithm, length,
// algorithm 1, key, direction.
TEST(CipherEngine, EncryptResultOrder)
{
    const std::vector<uint8_t> iv8 = Iv(8), iv16 = Iv(16);
    uint8_t data[24] = {};
    uint8_t out[24];

    CipherEngine fresh;
    EXPECT_EQ(fresh.CurrentAlgorithm(), -1);
    EXPECT_EQ(fresh.Encrypt(data, out, 12), CIPHER_NOKEY);
    EXPECT_EQ(fresh.Decrypt(data, out, 8), CIPHER_NOKEY);

    CipherEngine bf;
    ASSERT_EQ(bf.SetKey(CIPHER_BLOWFISH, "pw", 0, iv8.data(), 8), CIPHER_OK);
    EXPECT_EQ(bf.Encrypt(data, out, 12), CIPHER_BADLENGTH);
    EXPECT_EQ(bf.Decrypt(data, out, 7), CIPHER_BADLENGTH);

    CipherEngine aes;
    ASSERT_EQ(aes.SetKey(CIPHER_AES128, "pw", CIPHER_DIRECTION_ENCRYPT, iv16.data(), 16), CIPHER_OK);
    EXPECT_EQ(aes.Encrypt(data, out, 8), CIPHER_BADLENGTH);
    EXPECT_EQ(aes.Decrypt(data, out, 16), CIPHER_AESFAILED);
    // The length is checked before the direction.
    EXPECT_EQ(aes.Decrypt(data, out, 8), CIPHER_BADLENGTH);

    // No key for AES: the length still comes first.
    CipherEngine noAes;
    EXPECT_EQ(noAes.SetKey(CIPHER_AES128, "pw", 5, iv16.data(), 16), CIPHER_BADDIRECTION);
    EXPECT_EQ(noAes.Encrypt(data, out, 8), CIPHER_BADLENGTH);
    EXPECT_EQ(noAes.Encrypt(data, out, 16), CIPHER_NOKEY);

    // Algorithm 1 passes any length to answer 702; an unknown one answers 701 first.
    CipherEngine reserved;
    EXPECT_EQ(reserved.SetKey(CIPHER_RESERVED, "pw", 1, iv8.data(), 1), CIPHER_UNSUPPORTED);
    EXPECT_EQ(reserved.Encrypt(data, out, 3), CIPHER_UNSUPPORTED);
    CipherEngine unknown;
    EXPECT_EQ(unknown.SetKey(9, "pw", 1, iv8.data(), 8), CIPHER_UNKNOWN);
    EXPECT_EQ(unknown.Encrypt(data, out, 3), CIPHER_UNKNOWN);
}

// An empty call answers 0 and leaves the chaining value alone; a failed
// call too.
TEST(CipherEngine, EmptyAndFailedCallsKeepTheChain)
{
    const std::vector<uint8_t> iv = Iv(8);
    const std::vector<uint8_t> plain = PlainBytes();
    uint8_t expected[16], out[16];
    CipherEngine one;
    ASSERT_EQ(one.SetKey(CIPHER_BLOWFISH, "Secret 42", 0, iv.data(), 8), CIPHER_OK);
    ASSERT_EQ(one.Encrypt(plain.data(), expected, 16), CIPHER_OK);

    CipherEngine split;
    ASSERT_EQ(split.SetKey(CIPHER_BLOWFISH, "Secret 42", 0, iv.data(), 8), CIPHER_OK);
    EXPECT_EQ(split.Encrypt(plain.data(), out, 0), CIPHER_OK);
    EXPECT_EQ(split.Encrypt(nullptr, nullptr, 0), CIPHER_OK);
    EXPECT_EQ(split.Encrypt(plain.data(), out, 8), CIPHER_OK);
    EXPECT_EQ(split.Encrypt(plain.data(), out + 8, 12), CIPHER_BADLENGTH);
    EXPECT_EQ(split.Encrypt(plain.data() + 8, out + 8, 0), CIPHER_OK);
    EXPECT_EQ(split.Encrypt(plain.data() + 8, out + 8, 8), CIPHER_OK);
    EXPECT_EQ(std::memcmp(out, expected, 16), 0);
}

// Blowfish keeps one chaining value for both directions: a Decrypt right
// after an Encrypt starts from the last cipher block, not from the vector.
TEST(CipherEngine, BlowfishDecryptAfterEncryptChainsOn)
{
    const std::vector<uint8_t> iv = Iv(8);
    const std::vector<uint8_t> plain = PlainBytes();
    uint8_t c1[8];
    CipherEngine engine;
    ASSERT_EQ(engine.SetKey(CIPHER_BLOWFISH, "Secret 42", 0, iv.data(), 8), CIPHER_OK);
    ASSERT_EQ(engine.Encrypt(plain.data(), c1, 8), CIPHER_OK);
    // The second cipher block of the stream decrypts to the second plain
    // block only with c1 as the chaining value.
    uint8_t stream[16];
    CipherEngine whole;
    ASSERT_EQ(whole.SetKey(CIPHER_BLOWFISH, "Secret 42", 0, iv.data(), 8), CIPHER_OK);
    ASSERT_EQ(whole.Encrypt(plain.data(), stream, 16), CIPHER_OK);
    uint8_t back[8];
    ASSERT_EQ(engine.Decrypt(stream + 8, back, 8), CIPHER_OK);
    EXPECT_EQ(std::memcmp(back, plain.data() + 8, 8), 0);
}

// A failed SetKey leaves no usable key of that algorithm, and a key of the
// other algorithm does not serve the current one.
TEST(CipherEngine, FailedSetKeyLeavesNoKey)
{
    const std::vector<uint8_t> iv8 = Iv(8), iv16 = Iv(16);
    uint8_t data[16] = {}, out[16];
    CipherEngine engine;
    ASSERT_EQ(engine.SetKey(CIPHER_BLOWFISH, "pw", 0, iv8.data(), 8), CIPHER_OK);
    EXPECT_EQ(engine.SetKey(CIPHER_BLOWFISH, "pw", 0, iv16.data(), 16), CIPHER_BADVECTOR);
    EXPECT_EQ(engine.Encrypt(data, out, 16), CIPHER_NOKEY);

    ASSERT_EQ(engine.SetKey(CIPHER_AES128, "pw", CIPHER_DIRECTION_ENCRYPT, iv16.data(), 16), CIPHER_OK);
    ASSERT_EQ(engine.SetKey(CIPHER_BLOWFISH, "pw", 0, iv8.data(), 8), CIPHER_OK);
    EXPECT_EQ(engine.SetKey(CIPHER_AES128, "pw", 0, iv16.data(), 16), CIPHER_BADDIRECTION);
    EXPECT_EQ(engine.Encrypt(data, out, 16), CIPHER_NOKEY);
    // The Blowfish key is still there for a stream of its own.
    EXPECT_EQ(engine.SetKey(CIPHER_BLOWFISH, "pw", 0, iv8.data(), 8), CIPHER_OK);
    EXPECT_EQ(engine.Encrypt(data, out, 16), CIPHER_OK);

    CipherEngine other;
    ASSERT_EQ(other.SetKey(CIPHER_AES128, "pw", CIPHER_DIRECTION_ENCRYPT, iv16.data(), 16), CIPHER_OK);
    EXPECT_EQ(other.SetKey(CIPHER_BLOWFISH, "pw", 0, nullptr, 0), CIPHER_BADVECTOR);
    EXPECT_EQ(other.Encrypt(data, out, 16), CIPHER_NOKEY);
}

// A new SetKey starts a new stream from its vector.
TEST(CipherEngine, NewSetKeyRestartsTheStream)
{
    const std::vector<uint8_t> iv = Iv(16);
    const std::vector<uint8_t> plain = PlainBytes();
    uint8_t first[16], again[16];
    CipherEngine engine;
    ASSERT_EQ(engine.SetKey(CIPHER_AES128, "pw", CIPHER_DIRECTION_ENCRYPT, iv.data(), 16), CIPHER_OK);
    ASSERT_EQ(engine.Encrypt(plain.data(), first, 16), CIPHER_OK);
    ASSERT_EQ(engine.Encrypt(plain.data(), again, 16), CIPHER_OK);
    EXPECT_NE(std::memcmp(first, again, 16), 0);
    ASSERT_EQ(engine.SetKey(CIPHER_AES128, "pw", CIPHER_DIRECTION_ENCRYPT, iv.data(), 16), CIPHER_OK);
    ASSERT_EQ(engine.Encrypt(plain.data(), again, 16), CIPHER_OK);
    EXPECT_EQ(std::memcmp(first, again, 16), 0);
}

} // namespace

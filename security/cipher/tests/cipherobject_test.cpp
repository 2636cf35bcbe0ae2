// CipherObject through COM: the streams of a known password (the same
// cipher texts the engine gives in the host tree), the chaining value
// across calls, the queries, the inputs' types and the error codes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "security/cipher/cipherobject.h"
#include "security/cipher/tests/moduletest.h"
#include "security/cipher/tests/testhex.h"

namespace {

using CipherObjectTest = CipherModuleTest<CCipherClient>;

const std::string kPlain = "The quick brown fox jumps over the lazy dog!!!!!"; // 48 bytes

std::vector<uint8_t> Iv(size_t length)
{
    std::vector<uint8_t> iv(length);
    for (size_t i = 0; i < length; ++i)
        iv[i] = uint8_t(i);
    return iv;
}

std::vector<uint8_t> Plain(size_t n = 48) { return std::vector<uint8_t>(kPlain.begin(), kPlain.begin() + n); }

// The cipher texts of the engine's tests (made with the OpenSSL command line
// from the keys derived from "Secret 42" with the vector 00 01 02 ...).
const char kAesStream[] =
    "1e3359edea3ff14808ca024727be938529e5f39c595f348194dc5995f3b92ff9"
    "ca5eb5a54ce8f9f6caf269935dc600a9";
const char kBlowfishStream[] =
    "684c2739823ec48bd7849fa7bb737d14047e0c405a138e6224b09a34835e9eff"
    "0d07b4781a5b20b1dd450ca75bfa282e";

TEST_F(CipherObjectTest, StreamsOfAKnownPassword)
{
    const struct {
        uint8_t algorithm;
        size_t block;
        const char* hex;
    } cases[] = {{CIPHER_AES128, 16, kAesStream}, {CIPHER_BLOWFISH, 8, kBlowfishStream}};
    for (const auto& c : cases) {
        const CParamValue iv = Blob(Iv(c.block));
        ASSERT_EQ(m_client.SetKey(CIPHER_DIRECTION_ENCRYPT, "Secret 42", c.algorithm, &iv), 0u);
        CParamValue data = Blob(Plain());
        ASSERT_EQ(m_client.Encrypt(data), 0u);
        EXPECT_EQ(ToHex(BytesOf(&data)), c.hex) << int(c.algorithm);

        ASSERT_EQ(m_client.SetKey(CIPHER_DIRECTION_DECRYPT, "Secret 42", c.algorithm, &iv), 0u);
        ASSERT_EQ(m_client.Decrypt(data), 0u);
        EXPECT_EQ(BytesOf(&data), Plain()) << int(c.algorithm);
    }
}

// Two 8-byte calls give the bytes of one 16-byte call; an empty call
// between them changes nothing; a fresh key decrypts them in one call.
TEST_F(CipherObjectTest, SplitCallsAndEmptyBlobs)
{
    const CParamValue iv = Blob(Iv(8));
    ASSERT_EQ(m_client.SetKey(0, "Secret 42", CIPHER_BLOWFISH, &iv), 0u);
    CParamValue first = Blob(Plain(8));
    ASSERT_EQ(m_client.Encrypt(first), 0u);

    CParamList empty;
    empty.SetValue(CIPHERKEY_DATA, Blob({}));
    CParamList results;
    EXPECT_EQ(Raw(CIPHERCMD_ENCRYPT, empty, &results), 0u);
    const CParamValue* out = results.FindItem(CIPHERKEY_DATA);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->GetType(), PARAM_BLOB);
    EXPECT_EQ(out->GetLength(), 0u);
    // A missing key 200 is an empty blob too.
    CParamList none;
    EXPECT_EQ(Raw(CIPHERCMD_ENCRYPT, none, &results), 0u);
    ASSERT_NE(results.FindItem(CIPHERKEY_DATA), nullptr);
    EXPECT_EQ(results.FindItem(CIPHERKEY_DATA)->GetLength(), 0u);

    CParamValue second = Blob(std::vector<uint8_t>(kPlain.begin() + 8, kPlain.begin() + 16));
    ASSERT_EQ(m_client.Encrypt(second), 0u);
    EXPECT_EQ(ToHex(BytesOf(&first)) + ToHex(BytesOf(&second)), std::string(kBlowfishStream, 32));

    ASSERT_EQ(m_client.SetKey(0, "Secret 42", CIPHER_BLOWFISH, &iv), 0u);
    std::vector<uint8_t> both = BytesOf(&first);
    const std::vector<uint8_t> tail = BytesOf(&second);
    both.insert(both.end(), tail.begin(), tail.end());
    CParamValue back = Blob(both);
    ASSERT_EQ(m_client.Decrypt(back), 0u);
    EXPECT_EQ(BytesOf(&back), Plain(16));
}

// Blowfish keeps one chaining value: a decrypt right after an encrypt
// starts from the last cipher block, not from the vector.
TEST_F(CipherObjectTest, DecryptAfterEncryptChainsOn)
{
    const CParamValue iv = Blob(Iv(8));
    ASSERT_EQ(m_client.SetKey(0, "Secret 42", CIPHER_BLOWFISH, &iv), 0u);
    CParamValue first = Blob(Plain(8));
    ASSERT_EQ(m_client.Encrypt(first), 0u);
    const std::vector<uint8_t> stream = FromHex(kBlowfishStream);
    CParamValue secondBlock = Blob(std::vector<uint8_t>(stream.begin() + 8, stream.begin() + 16));
    ASSERT_EQ(m_client.Decrypt(secondBlock), 0u);
    EXPECT_EQ(BytesOf(&secondBlock), std::vector<uint8_t>(kPlain.begin() + 8, kPlain.begin() + 16));
}

// The caller's list keeps its data: the output is only in the results.
TEST_F(CipherObjectTest, CallersListIsUnchanged)
{
    const CParamValue iv = Blob(Iv(16));
    ASSERT_EQ(m_client.SetKey(CIPHER_DIRECTION_ENCRYPT, "Secret 42", CIPHER_AES128, &iv), 0u);
    CParamList list;
    list.SetValue(CIPHERKEY_DATA, Blob(Plain()));
    CParamList results;
    ASSERT_EQ(Raw(CIPHERCMD_ENCRYPT, list, &results), 0u);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(BytesOf(list.FindItem(CIPHERKEY_DATA)), Plain());
    EXPECT_EQ(ToHex(BytesOf(results.FindItem(CIPHERKEY_DATA))), kAesStream);
}

TEST_F(CipherObjectTest, Queries)
{
    const struct {
        uint8_t algorithm;
        uint32_t supported, blockSize;
    } cases[] = {{0, 1, 8}, {1, 0, 1}, {2, 1, 16}, {3, 0, 0}, {255, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(m_client.IsAlgorithmSupported(c.algorithm), c.supported) << int(c.algorithm);
        EXPECT_EQ(m_client.IsAlgorithmAvailable(c.algorithm), c.supported) << int(c.algorithm);
        EXPECT_EQ(m_client.GetBlockSize(c.algorithm), c.blockSize) << int(c.algorithm);
        CParamList list;
        list.SetByte(CIPHERKEY_ALGORITHM, c.algorithm);
        EXPECT_EQ(m_client.Call(CIPHERCMD_CAPABILITY, 0, &list), 0u);
    }
    // A byte input of another type counts as absent: algorithm 0.
    CParamList asInt;
    asInt.SetInt(CIPHERKEY_ALGORITHM, 2);
    EXPECT_EQ(m_client.Call(CIPHERCMD_GETBLOCKSIZE, 0, &asInt), 8u);
    CParamList none;
    EXPECT_EQ(m_client.Call(CIPHERCMD_GETBLOCKSIZE, 0, &none), 8u);
    EXPECT_EQ(m_client.Call(CIPHERCMD_RESET, 0, &none), 0u);
    EXPECT_EQ(m_client.Call(999, 0, &none), 0u); // a number no command has
}

// SETKEY from a list of our own: what is given and in which type.
TEST_F(CipherObjectTest, SetKeyInputs)
{
    struct Case {
        const char* name;
        int algorithm;  // -1: absent; 100 + n: n as a 32-bit value
        int direction;  // -1: absent
        int ivLength;   // -1: absent; 100 + n: n bytes as text
        uint32_t answer;
    };
    const Case cases[] = {
        {"blowfish", 0, -1, 8, 0},
        {"absent algorithm is blowfish", -1, -1, 8, 0},
        {"algorithm as int counts as absent", 102, 1, 8, 0},
        {"algorithm as int, AES vector", 102, 1, 16, 705},
        {"no vector, blowfish", 0, -1, -1, 705},
        {"no vector, AES", 2, 1, -1, 705},
        {"AES vector for blowfish", 0, -1, 16, 705},
        {"vector as text", 0, -1, 108, 705},
        {"AES without direction", 2, -1, 16, 30},
        {"AES direction 3", 2, 3, 16, 30},
        {"AES encrypt", 2, 1, 16, 0},
        {"AES decrypt", 2, 2, 16, 0},
        {"algorithm 1", 1, 1, 1, 702},
        {"algorithm 7", 7, 1, 16, 701},
    };
    for (const Case& c : cases) {
        CParamList list;
        list.SetString(CIPHERKEY_PASSWORD, "Secret 42");
        if (c.algorithm >= 100)
            list.SetInt(CIPHERKEY_ALGORITHM, c.algorithm - 100);
        else if (c.algorithm >= 0)
            list.SetByte(CIPHERKEY_ALGORITHM, uint8_t(c.algorithm));
        if (c.direction >= 0)
            list.SetByte(CIPHERKEY_DIRECTION, uint8_t(c.direction));
        if (c.ivLength >= 100)
            list.SetString(CIPHERKEY_VECTOR, std::string(c.ivLength - 100, 'v').c_str());
        else if (c.ivLength >= 0)
            list.SetValue(CIPHERKEY_VECTOR, Blob(Iv(size_t(c.ivLength))));
        EXPECT_EQ(m_client.Call(CIPHERCMD_SETKEY, 0, &list), c.answer) << c.name;
    }
}

// Failed ENCRYPT and DECRYPT put no key 200 into the results.
TEST_F(CipherObjectTest, FailuresLeaveNoResult)
{
    const CParamValue iv8 = Blob(Iv(8)), iv16 = Blob(Iv(16));
    auto attempt = [&](uint32_t command, size_t length) {
        CParamList list;
        list.SetValue(CIPHERKEY_DATA, Blob(Plain(length)));
        CParamList results;
        const uint32_t rc = Raw(command, list, &results);
        EXPECT_EQ(results.FindItem(CIPHERKEY_DATA) != nullptr, rc == 0) << command << " " << length;
        return rc;
    };
    // No key yet.
    EXPECT_EQ(attempt(CIPHERCMD_ENCRYPT, 16), 11u);
    EXPECT_EQ(attempt(CIPHERCMD_DECRYPT, 8), 11u);

    ASSERT_EQ(m_client.SetKey(0, "pw", CIPHER_BLOWFISH, &iv8), 0u);
    EXPECT_EQ(attempt(CIPHERCMD_ENCRYPT, 12), 706u);

    ASSERT_EQ(m_client.SetKey(CIPHER_DIRECTION_ENCRYPT, "pw", CIPHER_AES128, &iv16), 0u);
    EXPECT_EQ(attempt(CIPHERCMD_ENCRYPT, 8), 706u);
    EXPECT_EQ(attempt(CIPHERCMD_DECRYPT, 16), 700u);
    EXPECT_EQ(attempt(CIPHERCMD_ENCRYPT, 16), 0u);

    ASSERT_EQ(m_client.SetKey(CIPHER_DIRECTION_DECRYPT, "pw", CIPHER_AES128, &iv16), 0u);
    EXPECT_EQ(attempt(CIPHERCMD_ENCRYPT, 32), 700u);

    // Algorithm 1 and an unknown one stay current after their failed SETKEY.
    EXPECT_EQ(m_client.SetKey(0, "pw", CIPHER_RESERVED, &iv8), 702u);
    EXPECT_EQ(attempt(CIPHERCMD_ENCRYPT, 8), 702u);
    EXPECT_EQ(m_client.SetKey(0, "pw", 9, &iv8), 701u);
    EXPECT_EQ(attempt(CIPHERCMD_DECRYPT, 8), 701u);
}

} // namespace

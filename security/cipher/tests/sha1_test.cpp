// SHA-1: the published vectors, incremental use split at every boundary,
// and the digest buffer a context starts with, each on both implementations
// (integer code and the SHA instructions); and the two implementations
// against each other on random messages.
#include "security/cipher/sha1.h"

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "security/cipher/tests/testhex.h"

namespace {

// A test run once with each implementation selected; the hardware run is
// skipped on a processor without the instructions.
class Sha1Paths : public ::testing::TestWithParam<uint32_t> {
protected:
    void SetUp() override
    {
        if (GetParam() == SHA1_PATH_HARDWARE && !Sha1HardwareAvailable())
            GTEST_SKIP() << "this processor has no SHA instructions: the hardware path is not tested";
        ASSERT_EQ(Sha1SelectPath(GetParam()), 1);
        ASSERT_EQ(Sha1CurrentPath(), GetParam());
    }
    void TearDown() override { Sha1SelectPath(SHA1_PATH_AUTO); }
};

INSTANTIATE_TEST_SUITE_P(Sha1, Sha1Paths, ::testing::Values(SHA1_PATH_INTEGER, SHA1_PATH_HARDWARE),
                         [](const ::testing::TestParamInfo<uint32_t>& info) {
                             return std::string(info.param == SHA1_PATH_INTEGER ? "Integer" : "Hardware");
                         });

std::string DigestHex(const uint8_t* digest)
{
    return ToHex(digest, SHA1_DIGEST_SIZE);
}

std::string Sha1Hex(const std::string& message)
{
    uint8_t digest[SHA1_DIGEST_SIZE];
    Sha1(message.data(), message.size(), digest);
    return DigestHex(digest);
}

// FIPS 180-1, appendices A and B, and the empty message (FIPS 180-2 examples
// give the same; the empty digest is the one every SHA-1 publishes).
TEST_P(Sha1Paths, PublishedVectors)
{
    EXPECT_EQ(Sha1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(Sha1Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
    EXPECT_EQ(Sha1Hex(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
}

// FIPS 180-1, appendix C: one million times 'a', fed in uneven pieces.
TEST_P(Sha1Paths, OneMillionA)
{
    const std::string piece(997, 'a');
    Sha1Context sha;
    size_t left = 1000000;
    while (left) {
        const size_t n = left < piece.size() ? left : piece.size();
        sha.Add(piece.data(), n);
        left -= n;
    }
    sha.Finish();
    EXPECT_EQ(DigestHex(sha.Digest()), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
}

// Every split of a message of three blocks and a bit gives the one-call
// digest, across the padding boundaries (55, 56, 63, 64 bytes) too.
TEST_P(Sha1Paths, SplitAtEveryBoundary)
{
    std::vector<uint8_t> message(200);
    for (size_t i = 0; i < message.size(); ++i)
        message[i] = uint8_t(i * 7 + 3);
    for (size_t length : {0u, 1u, 55u, 56u, 63u, 64u, 65u, 119u, 120u, 128u, 200u}) {
        uint8_t whole[SHA1_DIGEST_SIZE];
        Sha1(message.data(), length, whole);
        for (size_t cut = 0; cut <= length; ++cut) {
            Sha1Context sha;
            sha.Add(message.data(), cut);
            sha.Add(message.data() + cut, length - cut);
            sha.Finish();
            ASSERT_EQ(DigestHex(sha.Digest()), DigestHex(whole)) << length << " cut at " << cut;
        }
    }
}

// A new context reads 20 zero bytes until it is finished (what a command
// that fails early hands back); Start() after Finish() begins a new digest
// and a NULL run adds nothing.
TEST_P(Sha1Paths, ContextDigestBuffer)
{
    Sha1Context sha;
    EXPECT_EQ(DigestHex(sha.Digest()), std::string(40, '0'));
    sha.Add("ab", 2);
    EXPECT_EQ(DigestHex(sha.Digest()), std::string(40, '0'));
    sha.Add(nullptr, 5);
    sha.Add("c", 1);
    uint8_t out[SHA1_DIGEST_SIZE];
    sha.Finish(out);
    EXPECT_EQ(DigestHex(out), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(DigestHex(sha.Digest()), DigestHex(out));

    sha.Start();
    sha.Add("abc", 3);
    sha.Finish();
    EXPECT_EQ(DigestHex(sha.Digest()), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

// The password helper's check value: SHA-1 over a text and a label added
// one after the other equals SHA-1 of the two joined; d[0] + 256 * d[1].
// Expected value from an independent SHA-1:
//   python3 -c "import hashlib; d = hashlib.sha1(b'Secret 42Label').digest(); print(d[0] + 256 * d[1])"
// prints 36870.
TEST_P(Sha1Paths, TextAndLabelInTwoRuns)
{
    Sha1Context sha;
    sha.Add("Secret 42", 9);
    sha.Add("Label", 5);
    sha.Finish();
    uint8_t joined[SHA1_DIGEST_SIZE];
    Sha1("Secret 42Label", 14, joined);
    EXPECT_EQ(std::memcmp(sha.Digest(), joined, SHA1_DIGEST_SIZE), 0);
    EXPECT_EQ(sha.Digest()[0] + 256 * sha.Digest()[1], 36870);
}

// Selecting a path: an unknown value changes nothing.
TEST(Sha1, SelectPath)
{
    ASSERT_EQ(Sha1SelectPath(SHA1_PATH_INTEGER), 1);
    EXPECT_EQ(Sha1SelectPath(3), 0);
    EXPECT_EQ(Sha1CurrentPath(), uint32_t(SHA1_PATH_INTEGER));
    EXPECT_EQ(Sha1SelectPath(SHA1_PATH_HARDWARE), Sha1HardwareAvailable());
    EXPECT_EQ(Sha1CurrentPath(), uint32_t(Sha1HardwareAvailable() ? SHA1_PATH_HARDWARE : SHA1_PATH_INTEGER));
    ASSERT_EQ(Sha1SelectPath(SHA1_PATH_AUTO), 1);
    EXPECT_EQ(Sha1CurrentPath(), uint32_t(Sha1HardwareAvailable() ? SHA1_PATH_HARDWARE : SHA1_PATH_INTEGER));
}

// Random messages of 0 .. 1500 bytes at odd addresses, fed in random
// pieces: both paths give the same digest. A path change between two
// contexts' runs does not matter either: the state is the same words.
TEST(Sha1, BothPathsGiveTheSameDigests)
{
    if (!Sha1HardwareAvailable())
        GTEST_SKIP() << "this processor has no SHA instructions: only the integer path runs";
    struct Restore {
        ~Restore() { Sha1SelectPath(SHA1_PATH_AUTO); }
    } restore;
    std::mt19937 rng(1801);
    for (int round = 0; round < 300; ++round) {
        const size_t length = rng() % 1501, offset = rng() % 16;
        std::vector<uint8_t> buffer(length + offset);
        for (uint8_t& b : buffer)
            b = uint8_t(rng());
        const uint8_t* message = buffer.data() + offset;
        std::string digest[2];
        for (int hw = 0; hw < 2; ++hw) {
            ASSERT_EQ(Sha1SelectPath(hw ? SHA1_PATH_HARDWARE : SHA1_PATH_INTEGER), 1);
            Sha1Context sha;
            for (size_t done = 0; done < length;) {
                const size_t n = std::min<size_t>(length - done, rng() % 200);
                sha.Add(message + done, n);
                done += n;
            }
            sha.Finish();
            digest[hw] = DigestHex(sha.Digest());
        }
        ASSERT_EQ(digest[1], digest[0]) << round << ", " << length << " bytes";
    }

    // One context, the path switched after every piece.
    std::vector<uint8_t> message(5000);
    for (uint8_t& b : message)
        b = uint8_t(rng());
    uint8_t whole[SHA1_DIGEST_SIZE];
    ASSERT_EQ(Sha1SelectPath(SHA1_PATH_INTEGER), 1);
    Sha1(message.data(), message.size(), whole);
    Sha1Context sha;
    for (size_t done = 0, i = 0; done < message.size(); ++i) {
        ASSERT_EQ(Sha1SelectPath(i % 2 ? SHA1_PATH_HARDWARE : SHA1_PATH_INTEGER), 1);
        const size_t n = std::min<size_t>(message.size() - done, 64 + rng() % 300);
        sha.Add(message.data() + done, n);
        done += n;
    }
    sha.Finish();
    EXPECT_EQ(DigestHex(sha.Digest()), DigestHex(whole));
}

} // namespace

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "security/cipher/sha1.h"
#include "security/entropia/randompool.h"

namespace {

bool Digest(const uint8_t* data, size_t n, uint8_t out[RANDOMPOOL_BYTES], void* calls)
{
    Sha1(data, n, out);
    ++*static_cast<int*>(calls);
    return true;
}

std::vector<uint8_t> Block(const uint8_t state[20], uint32_t counter)
{
    uint8_t in[24];
    std::memcpy(in, state, 20);
    for (int i = 0; i < 4; ++i)
        in[20 + i] = static_cast<uint8_t>(counter >> (8 * i));
    uint8_t out[20];
    Sha1(in, sizeof in, out);
    return std::vector<uint8_t>(out, out + 20);
}

class RandomPool : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 20; ++i) {
            m_seed[i] = static_cast<uint8_t>(i);
            m_fresh[i] = static_cast<uint8_t>(0xA0 + i);
        }
        uint8_t joined[40];
        std::memcpy(joined, m_seed, 20);
        std::memcpy(joined + 20, m_fresh, 20);
        Sha1(joined, sizeof joined, m_state); // computed here, independently of the pool
        m_pool.Reseed(m_seed, m_fresh, m_next, &Digest, &m_calls);
    }

    uint8_t m_seed[20], m_fresh[20], m_state[20], m_next[20];
    int m_calls = 0;
    CRandomPool m_pool;
};

TEST_F(RandomPool, ReseedDerivesTheNextStoredSeed)
{
    EXPECT_TRUE(m_pool.IsSeeded());
    EXPECT_EQ(m_pool.GetCounter(), 0u);
    uint8_t withLabel[32];
    std::memcpy(withLabel, m_state, 20);
    std::memcpy(withLabel + 20, kPoolWriteBackLabel, 12);
    EXPECT_EQ(kPoolWriteBackLabel[11], '\0');
    EXPECT_EQ(std::strlen(kPoolWriteBackLabel), 11u);
    uint8_t expected[20];
    Sha1(withLabel, sizeof withLabel, expected);
    EXPECT_EQ(0, std::memcmp(m_next, expected, 20));
    EXPECT_EQ(m_calls, 2);
}

TEST_F(RandomPool, DrawsBlockByBlock)
{
    std::vector<uint8_t> got(25);
    m_pool.Draw(got.data(), 25, &Digest, &m_calls);
    std::vector<uint8_t> expected = Block(m_state, 0);
    std::vector<uint8_t> second = Block(m_state, 1);
    expected.insert(expected.end(), second.begin(), second.begin() + 5);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(m_pool.GetCounter(), 2u);

    // 20 bytes also take two blocks (the second gives nothing); the next draw
    // starts with the block of counter 2.
    CRandomPool again;
    again.Reseed(m_seed, m_fresh, m_next, &Digest, &m_calls);
    std::vector<uint8_t> twenty(20);
    again.Draw(twenty.data(), 20, &Digest, &m_calls);
    EXPECT_TRUE(std::equal(twenty.begin(), twenty.end(), got.begin())) << "same first 20 bytes";
    EXPECT_EQ(again.GetCounter(), 2u);
    again.Draw(twenty.data(), 20, &Digest, &m_calls);
    EXPECT_EQ(twenty, Block(m_state, 2));

    uint8_t none = 0x5A;
    again.Draw(&none, 0, &Digest, &m_calls);
    EXPECT_EQ(again.GetCounter(), 5u) << "an empty draw still advances by one";
    EXPECT_EQ(none, 0x5A);
}

} // namespace

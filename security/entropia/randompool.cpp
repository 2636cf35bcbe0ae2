/*
 * Hashes a seed and fresh bytes into a state, then makes output by hashing that state with a
 * counter that moves on with every block. Reseed belongs before Draw: until then the state is all
 * zeros, and IsSeeded tells the owner so.
 */
#include "security/entropia/randompool.h"

#include <cstring>

#include "common/memtools.h"

const char kPoolWriteBackLabel[12] = "VerdanixRnd";

CRandomPool::CRandomPool() : m_nCounter(0), m_bSeeded(false) { std::memset(m_state, 0, sizeof m_state); }

CRandomPool::~CRandomPool() { WipeMemory(m_state, sizeof m_state); }

void CRandomPool::Reseed(const uint8_t seed[RANDOMPOOL_BYTES], const uint8_t fresh[RANDOMPOOL_BYTES],
                         uint8_t nextSeed[RANDOMPOOL_BYTES], PoolDigestFn digest, void* context)
{
    uint8_t joined[2 * RANDOMPOOL_BYTES];
    std::memcpy(joined, seed, RANDOMPOOL_BYTES);
    std::memcpy(joined + RANDOMPOOL_BYTES, fresh, RANDOMPOOL_BYTES);
    digest(joined, sizeof joined, m_state, context);
    m_nCounter = 0;
    m_bSeeded = true;

    // The next seed comes from 32 bytes of input, while Draw hashes 24, so the stored seed is not
    // simply one of the output blocks.
    uint8_t withLabel[RANDOMPOOL_BYTES + sizeof kPoolWriteBackLabel];
    std::memcpy(withLabel, m_state, RANDOMPOOL_BYTES);
    std::memcpy(withLabel + RANDOMPOOL_BYTES, kPoolWriteBackLabel, sizeof kPoolWriteBackLabel);
    digest(withLabel, sizeof withLabel, nextSeed, context);
    WipeMemory(joined, sizeof joined);
    WipeMemory(withLabel, sizeof withLabel);
}

void CRandomPool::Draw(uint8_t* out, uint32_t n, PoolDigestFn digest, void* context)
{
    uint8_t input[RANDOMPOOL_BYTES + 4];
    std::memcpy(input, m_state, RANDOMPOOL_BYTES);
    uint32_t done = 0;
    for (;;) {
        for (int i = 0; i < 4; ++i)
            input[RANDOMPOOL_BYTES + i] = static_cast<uint8_t>(m_nCounter >> (8 * i));
        uint8_t block[RANDOMPOOL_BYTES] = {0};
        digest(input, sizeof input, block, context);
        ++m_nCounter;
        const uint32_t blockBytes = RANDOMPOOL_BYTES;
        // For n = 25 the passes take 20 and 5 bytes. For n = 20 they take 20 and 0, so the counter
        // moves by 2 both times; n = 0 still uses one block.
        uint32_t take = n - done < blockBytes ? n - done : blockBytes;
        if (take)
            std::memcpy(out + done, block, take);
        done += take;
        WipeMemory(block, sizeof block);
        if (take < RANDOMPOOL_BYTES)
            break;
    }
    WipeMemory(input, sizeof input);
}

// The random pool: a 20-byte state and a counter, reseeded from the stored
// seed and 20 fresh bytes, drawn from block by block. The SHA-1 digests are
// computed by a function the owner supplies (the module object asks the
// cipher library's hash object; tests use the hash unit directly).
#pragma once

#include <cstddef>
#include <cstdint>

enum { RANDOMPOOL_BYTES = 20 };

// Digest of n bytes into out; false when it could not be computed (out is
// then left as it was).
typedef bool (*PoolDigestFn)(const uint8_t* data, size_t n, uint8_t out[RANDOMPOOL_BYTES],
                             void* context);

// The fixed label (11 characters and the terminating zero) that derives the
// next stored seed from the state. It never changes between builds.
extern const char kPoolWriteBackLabel[12];

class CRandomPool {
public:
    CRandomPool();
    ~CRandomPool();

    // state = SHA-1(seed || fresh), counter 0, seeded; nextSeed =
    // SHA-1(state || label with its zero byte).
    void Reseed(const uint8_t seed[RANDOMPOOL_BYTES], const uint8_t fresh[RANDOMPOOL_BYTES],
                uint8_t nextSeed[RANDOMPOOL_BYTES], PoolDigestFn digest, void* context);
    // n bytes: block = SHA-1(state || counter, least significant byte first),
    // counter + 1, the first min(20, missing) bytes of each block; a draw of
    // n bytes advances the counter by n / 20 + 1.
    void Draw(uint8_t* out, uint32_t n, PoolDigestFn digest, void* context);

    bool IsSeeded() const { return m_bSeeded; }
    uint32_t GetCounter() const { return m_nCounter; }

private:
    uint8_t m_state[RANDOMPOOL_BYTES];
    uint32_t m_nCounter;
    bool m_bSeeded;
};

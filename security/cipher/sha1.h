// SHA-1 (FIPS 180-1): the digest every part of the suite uses, for files and
// folders, key derivation, password check values and the random pool.
//
// A context is started, fed any number of byte runs and finished once; the
// digest is the five state words, each written most significant byte first.
// The context's digest buffer is overwritten with 0x00, 0xFF, 0x00 when the
// context is made, so a caller that gives up before Finish() still reads 20
// zero bytes from Digest().
//
// Two implementations give the same digests: the processor's SHA
// instructions where it has them (chosen at the first use), else integer
// code.
#pragma once

#include <cstddef>
#include <cstdint>

enum : uint32_t {
    SHA1_DIGEST_SIZE = 20,
    SHA1_BLOCK_SIZE = 64,
};

// The implementations (Sha1SelectPath()).
enum Sha1Path : uint32_t {
    SHA1_PATH_AUTO = 0,     // the SHA instructions when the processor has them
    SHA1_PATH_INTEGER = 1,  // integer code, on any processor
    SHA1_PATH_HARDWARE = 2, // the SHA instructions
};

class Sha1Context {
public:
    // Wipes the digest buffer (it reads 20 zero bytes) and starts.
    Sha1Context();
    // Wipes the state, the pending bytes and the digest buffer: the bytes
    // hashed may be a password.
    ~Sha1Context();
    Sha1Context(const Sha1Context&) = delete;
    Sha1Context& operator=(const Sha1Context&) = delete;

    // Starts a new digest; the digest buffer keeps what it holds until
    // Finish().
    void Start();

    // Adds length bytes. NULL data counts as no bytes.
    void Add(const void* data, size_t length);

    // Pads, writes the digest into the digest buffer and wipes the working
    // state. Start() must come before the next Add().
    void Finish();

    // Finish(), then copies the digest to out (20 bytes).
    void Finish(uint8_t out[SHA1_DIGEST_SIZE]);

    // The digest buffer: 20 zero bytes until Finish(), then the digest.
    const uint8_t* Digest() const { return m_digest; }

private:
    uint32_t m_state[5];
    uint64_t m_length;   // bytes added so far
    uint32_t m_pending;  // bytes waiting in m_block (0 .. 63)
    uint8_t m_block[SHA1_BLOCK_SIZE];
    uint8_t m_digest[SHA1_DIGEST_SIZE];
};

// The digest of length bytes at data, in one call.
void Sha1(const void* data, size_t length, uint8_t out[SHA1_DIGEST_SIZE]);

// 1 when the processor has the SHA instructions (and SSSE3 and SSE4.1).
int Sha1HardwareAvailable();

// Chooses the implementation of the digests computed from now on, in every
// thread; for the tests and the benchmark, which run each path in turn.
// Returns 1, or 0 (the choice stays as it was) for SHA1_PATH_HARDWARE on a
// processor without the instructions or for an unknown value.
int Sha1SelectPath(uint32_t path);

// The implementation in use: SHA1_PATH_INTEGER or SHA1_PATH_HARDWARE.
uint32_t Sha1CurrentPath();

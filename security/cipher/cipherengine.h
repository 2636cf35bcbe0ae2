// The block-cipher engine of one cipher object: Blowfish or AES-128, both in
// CBC mode without padding, keyed from a password. The module object passes
// its command inputs through and answers with the engine's result codes.
//
// Calling order: SetKey() once per stream, then any number of Encrypt() (or
// Decrypt()) calls whose data, taken in order, form one CBC stream; the
// chaining value is carried from call to call. A new SetKey() starts a new
// stream.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/protocol/cipher.h"
#include "security/cipher/aes.h"
#include "security/cipher/blowfish.h"

// CipherAlgorithm: one byte.
enum : uint8_t {
    CIPHER_BLOWFISH = 0, // 128-bit key, 8-byte blocks
    CIPHER_RESERVED = 1, // never supported; its block size reads 1
    CIPHER_AES128 = 2,   // 128-bit key, 16-byte blocks
};

// AES direction of SetKey() (ignored for Blowfish).
enum : uint8_t {
    CIPHER_DIRECTION_ENCRYPT = 1,
    CIPHER_DIRECTION_DECRYPT = 2,
};

// Result codes of the engine, answered by the object as they are.
enum : uint32_t {
    CIPHER_OK = CIPHERRESULT_OK,
    CIPHER_NOKEY = CIPHERRESULT_NOKEY,
    CIPHER_BADDIRECTION = CIPHERRESULT_BADDIRECTION,
    CIPHER_AESFAILED = CIPHERRESULT_AESFAILED,
    CIPHER_UNKNOWN = CIPHERRESULT_UNKNOWN,
    CIPHER_UNSUPPORTED = CIPHERRESULT_UNSUPPORTED,
    CIPHER_BADVECTOR = CIPHERRESULT_BADVECTOR,
    CIPHER_BADLENGTH = CIPHERRESULT_BADLENGTH,
};

enum : uint32_t { CIPHER_KEY_SIZE = 16 };

class CipherEngine {
public:
    CipherEngine();
    // Wipes both key schedules, the chaining values and the keys.
    ~CipherEngine();
    CipherEngine(const CipherEngine&) = delete;
    CipherEngine& operator=(const CipherEngine&) = delete;

    // Block size of an algorithm: 8 (Blowfish), 1 (algorithm 1), 16 (AES),
    // 0 for any other value.
    static uint32_t BlockSize(uint8_t algorithm);

    // 1 for the algorithms that work (0 and 2), else 0.
    static int IsSupported(uint8_t algorithm);

    // The 16-byte key of an algorithm for a password: SHA-1 of the
    // password's bytes followed by "_Tarnwick" (Blowfish) or "_Kvo" (AES),
    // cut to its first 16 bytes. Algorithms other than 0 and 2 get the
    // Blowfish suffix; SetKey() never asks for them. A NULL password counts
    // as empty. The caller wipes key when done with it.
    static void DeriveKey(uint8_t algorithm, const char* password, uint8_t key[CIPHER_KEY_SIZE]);

    // Starts a stream. password: the NUL-terminated password (NULL counts as
    // empty); direction: CIPHER_DIRECTION_* for AES, ignored for Blowfish;
    // iv/ivLength: the initialisation vector, NULL when the caller has none.
    // Returns CIPHER_OK, or CIPHER_UNSUPPORTED (algorithm 1), CIPHER_UNKNOWN,
    // CIPHER_BADVECTOR (iv NULL or not exactly one block), CIPHER_BADDIRECTION.
    // The algorithm becomes the current one even when the call fails, and a
    // failed call leaves no usable key for it (Encrypt/Decrypt answer
    // CIPHER_NOKEY until a SetKey() for it succeeds).
    uint32_t SetKey(uint8_t algorithm, const char* password, uint8_t direction,
                    const uint8_t* iv, size_t ivLength);

    // CBC over length bytes from in to out (they may be one buffer; out must
    // hold length bytes). Before the first SetKey() the answer is
    // CIPHER_NOKEY. Otherwise the checks come in this order: an unknown
    // current algorithm is CIPHER_UNKNOWN; length not a multiple of the block
    // size CIPHER_BADLENGTH; algorithm 1 CIPHER_UNSUPPORTED; no key for the
    // current algorithm CIPHER_NOKEY; an AES key prepared for the other
    // direction CIPHER_AESFAILED. On any failure nothing is written and the
    // chaining value stays as it was. Length 0 writes nothing and answers
    // CIPHER_OK when the key is there.
    uint32_t Encrypt(const uint8_t* in, uint8_t* out, size_t length);
    uint32_t Decrypt(const uint8_t* in, uint8_t* out, size_t length);

    // The current algorithm, or -1 before the first SetKey().
    int CurrentAlgorithm() const { return m_algorithm; }

private:
    uint32_t Run(const uint8_t* in, uint8_t* out, size_t length, bool encrypt);
    void ForgetBlowfish();
    void ForgetAes();

    int m_algorithm; // -1: none yet

    BlowfishKey m_bfKey;
    uint8_t m_bfChain[BLOWFISH_BLOCK_SIZE]; // one chaining value for both directions
    bool m_bfKeySet;

    AesKey m_aesKey;
    uint8_t m_aesChain[AES_BLOCK_SIZE];
    bool m_aesKeySet;
};

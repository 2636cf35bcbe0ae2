// The services a sealed message is written and read with: the Base64 codec,
// the cipher, SHA-1 of a text, the password check value and random bytes.
// The format code reaches them only through SealedServices, which hands out
// a fresh one of each for every sealing or opening, so that the same code
// runs over module clients (MIMEObject, CipherObject, HashObject,
// PasswordHelperObject, EntropiaObject) and over the portable cores
// (PortableSealedServices, for the host tests and fuzz targets).
//
// A factory answers NULL when its service cannot be had.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Base64 (MIMECMD_ENCODE, MIMECMD_DECODE).
class SealedCodec {
public:
    virtual ~SealedCodec() {}
    // MIMERESULT_OK and out the characters; any other answer (more than
    // MIME_ENCODE_LIMIT bytes, or a failed call) leaves out undefined.
    virtual uint32_t Encode(const uint8_t* data, size_t length, std::string& out) = 0;
    // MIMERESULT_OK and out the bytes; any other answer leaves out undefined.
    virtual uint32_t Decode(const char* text, size_t length, std::vector<uint8_t>& out) = 0;
};

// Directions of SealedCipher::SetKey (CIPHERKEY_DIRECTION).
enum : uint8_t { SEALED_DIRECTION_ENCRYPT = 1, SEALED_DIRECTION_DECRYPT = 2 };

// One keyed cipher stream (CIPHERCMD_*), with its algorithm questions.
class SealedCipher {
public:
    virtual ~SealedCipher() {}
    // Block size of an algorithm; 0 when unknown or when the call fails.
    virtual uint32_t BlockSize(uint8_t algorithm) = 0;
    // 1 when the algorithm is supported, else 0.
    virtual int IsSupported(uint8_t algorithm) = 0;
    // direction SEALED_DIRECTION_*; iv one block. The cipher's code.
    virtual uint32_t SetKey(uint8_t direction, const char* password, uint8_t algorithm,
                            const uint8_t* iv, uint32_t ivLength) = 0;
    // In place over a multiple of the block size. The cipher's code.
    virtual uint32_t Encrypt(uint8_t* data, uint32_t length) = 0;
    virtual uint32_t Decrypt(uint8_t* data, uint32_t length) = 0;
};

enum : uint32_t { SEALED_DIGEST_SIZE = 20 }; // a SHA-1 digest

// SHA-1 of a text's characters, one byte each (HASHCMD_STRING).
class SealedHash {
public:
    virtual ~SealedHash() {}
    // true and the digest in out, or false when it could not be computed.
    virtual bool HashText(const char* text, uint8_t out[SEALED_DIGEST_SIZE]) = 0;
};

// The 16-bit check value of a text and a label (PASSWORDHELPERCMD_CHECKVALUE).
class SealedPasswordHelper {
public:
    virtual ~SealedPasswordHelper() {}
    virtual uint16_t CheckValue(const char* text, const char* label) = 0;
};

// Random bytes: the source reseeded without user interface, then drawn from
// (ENTROPIACMD_RESEED mode 0, ENTROPIACMD_GETBYTES).
class SealedRandom {
public:
    virtual ~SealedRandom() {}
    // true with count bytes in out, or false when none could be drawn.
    virtual bool Draw(uint8_t* out, uint32_t count) = 0;
};

class SealedServices {
public:
    virtual ~SealedServices() {}
    virtual std::unique_ptr<SealedCodec> CreateCodec() = 0;
    virtual std::unique_ptr<SealedCipher> CreateCipher() = 0;
    virtual std::unique_ptr<SealedHash> CreateHash() = 0;
    virtual std::unique_ptr<SealedPasswordHelper> CreatePasswordHelper() = 0;
    // NULL sends the writer to the C run-time generator for its IV.
    virtual std::unique_ptr<SealedRandom> CreateRandom() = 0;
};

// The portable services: the Base64 codec of this library, the cipher
// engine, the SHA-1 unit, the password arithmetic and the system's random
// source.
class PortableSealedServices : public SealedServices {
public:
    std::unique_ptr<SealedCodec> CreateCodec() override;
    std::unique_ptr<SealedCipher> CreateCipher() override;
    std::unique_ptr<SealedHash> CreateHash() override;
    std::unique_ptr<SealedPasswordHelper> CreatePasswordHelper() override;
    std::unique_ptr<SealedRandom> CreateRandom() override;
};

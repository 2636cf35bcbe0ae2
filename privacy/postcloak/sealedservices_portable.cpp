// The portable services of the sealed message format.
#include "common/sysrandom.h"
#include "privacy/postcloak/base64.h"
#include "privacy/postcloak/sealedservices.h"
#include "security/cipher/cipherengine.h"
#include "security/cipher/passwordmath.h"
#include "security/cipher/sha1.h"

namespace {

class PortableCodec : public SealedCodec {
public:
    uint32_t Encode(const uint8_t* data, size_t length, std::string& out) override
    {
        return Base64Encode(data, length, out);
    }
    uint32_t Decode(const char* text, size_t length, std::vector<uint8_t>& out) override
    {
        // Decoding has no failure to report: foreign characters count as 0 and a partial last
        // group is ignored. Damage to a message therefore shows up later, in the header fields,
        // the check value or the MAC.
        Base64Decode(text, length, out);
        return MIMERESULT_OK;
    }
};

class PortableCipher : public SealedCipher {
public:
    uint32_t BlockSize(uint8_t algorithm) override { return CipherEngine::BlockSize(algorithm); }
    int IsSupported(uint8_t algorithm) override { return CipherEngine::IsSupported(algorithm); }
    uint32_t SetKey(uint8_t direction, const char* password, uint8_t algorithm, const uint8_t* iv,
                    uint32_t ivLength) override
    {
        // The engine takes the algorithm first, the interface the direction. Both are uint8_t
        // here, so the compiler would not notice if they were swapped.
        return m_engine.SetKey(algorithm, password, direction, iv, ivLength);
    }
    uint32_t Encrypt(uint8_t* data, uint32_t length) override
    {
        // Source and target are the same buffer, which gives the in-place work the interface
        // promises.
        return m_engine.Encrypt(data, data, length);
    }
    uint32_t Decrypt(uint8_t* data, uint32_t length) override
    {
        return m_engine.Decrypt(data, data, length);
    }

private:
    // The key set by SetKey lives here, so each PortableCipher is a stream of its own and SetKey
    // must come before Encrypt or Decrypt.
    CipherEngine m_engine;
};

class PortableHash : public SealedHash {
public:
    bool HashText(const char* text, uint8_t out[SEALED_DIGEST_SIZE]) override
    {
        Sha1Context context;
        // A NULL text adds nothing and so gets the digest of the empty text.
        if (text) {
            size_t n = 0;
            while (text[n])
                ++n;
            context.Add(text, n);
        }
        context.Finish(out);
        return true;
    }
};

class PortableHelper : public SealedPasswordHelper {
public:
    uint16_t CheckValue(const char* text, const char* label) override
    {
        return PasswordCheckValue(text, label);
    }
};

// The system's cryptographic source (sysrandom.h).
class SystemRandom : public SealedRandom {
public:
    // A false answer makes the writer fall back to its own generator.
    bool Draw(uint8_t* out, uint32_t count) override { return SystemRandomBytes(out, count); }
};

// Callers size their buffers by SEALED_DIGEST_SIZE while Finish fills a SHA-1 digest, so the two
// must agree.
static_assert(static_cast<uint32_t>(SEALED_DIGEST_SIZE) == static_cast<uint32_t>(SHA1_DIGEST_SIZE), "the digest is SHA-1's");

} // namespace

// Each factory makes a new object that the caller owns; PortableSealedServices itself holds no
// state.
std::unique_ptr<SealedCodec> PortableSealedServices::CreateCodec()
{
    return std::unique_ptr<SealedCodec>(new PortableCodec);
}

std::unique_ptr<SealedCipher> PortableSealedServices::CreateCipher()
{
    return std::unique_ptr<SealedCipher>(new PortableCipher);
}

std::unique_ptr<SealedHash> PortableSealedServices::CreateHash()
{
    return std::unique_ptr<SealedHash>(new PortableHash);
}

std::unique_ptr<SealedPasswordHelper> PortableSealedServices::CreatePasswordHelper()
{
    return std::unique_ptr<SealedPasswordHelper>(new PortableHelper);
}

std::unique_ptr<SealedRandom> PortableSealedServices::CreateRandom()
{
    return std::unique_ptr<SealedRandom>(new SystemRandom);
}

// The cipher engine (see cipherengine.h).
//
// Two things here are weaker than a new design would choose, and stay
// because the containers, carriers and sealed messages already written
// depend on them: the key is one unsalted, unstretched SHA-1 of the password
// and a fixed suffix, and CBC carries no MAC, so a changed cipher text is not
// detected here. Changing either would make every stored file unreadable.
#include "security/cipher/cipherengine.h"

#include <cstring>

#include "common/memtools.h"
#include "security/cipher/sha1.h"

namespace {

const char kBlowfishSuffix[] = "_Tarnwick";
const char kAesSuffix[] = "_Kvo";

} // namespace

CipherEngine::CipherEngine() : m_algorithm(-1), m_bfKeySet(false), m_aesKeySet(false)
{
    std::memset(&m_bfKey, 0, sizeof m_bfKey);
    std::memset(m_bfChain, 0, sizeof m_bfChain);
    std::memset(&m_aesKey, 0, sizeof m_aesKey);
    std::memset(m_aesChain, 0, sizeof m_aesChain);
}

CipherEngine::~CipherEngine()
{
    ForgetBlowfish();
    ForgetAes();
}

void CipherEngine::ForgetBlowfish()
{
    WipeMemory(&m_bfKey, sizeof m_bfKey);
    WipeMemory(m_bfChain, sizeof m_bfChain);
    m_bfKeySet = false;
}

void CipherEngine::ForgetAes()
{
    WipeMemory(&m_aesKey, sizeof m_aesKey);
    WipeMemory(m_aesChain, sizeof m_aesChain);
    m_aesKeySet = false;
}

uint32_t CipherEngine::BlockSize(uint8_t algorithm)
{
    switch (algorithm) {
    case CIPHER_BLOWFISH:
        return BLOWFISH_BLOCK_SIZE;
    case CIPHER_RESERVED:
        return 1;
    case CIPHER_AES128:
        return AES_BLOCK_SIZE;
    default:
        return 0;
    }
}

int CipherEngine::IsSupported(uint8_t algorithm)
{
    return (algorithm == CIPHER_BLOWFISH || algorithm == CIPHER_AES128) ? 1 : 0;
}

void CipherEngine::DeriveKey(uint8_t algorithm, const char* password, uint8_t key[CIPHER_KEY_SIZE])
{
    const char* suffix = algorithm == CIPHER_AES128 ? kAesSuffix : kBlowfishSuffix;
    // Hashed piece by piece, so no joined copy of the password is made.
    Sha1Context sha;
    if (password)
        sha.Add(password, std::strlen(password));
    sha.Add(suffix, std::strlen(suffix));
    sha.Finish();
    std::memcpy(key, sha.Digest(), CIPHER_KEY_SIZE);
}

uint32_t CipherEngine::SetKey(uint8_t algorithm, const char* password, uint8_t direction,
                              const uint8_t* iv, size_t ivLength)
{
    m_algorithm = algorithm;
    if (algorithm == CIPHER_RESERVED)
        return CIPHER_UNSUPPORTED;
    if (algorithm != CIPHER_BLOWFISH && algorithm != CIPHER_AES128)
        return CIPHER_UNKNOWN;

    // A new stream for this algorithm: whatever happens next, the old key
    // of this algorithm is gone.
    if (algorithm == CIPHER_BLOWFISH)
        ForgetBlowfish();
    else
        ForgetAes();

    if (!iv || ivLength != BlockSize(algorithm))
        return CIPHER_BADVECTOR;

    uint8_t key[CIPHER_KEY_SIZE];
    DeriveKey(algorithm, password, key);
    uint32_t result = CIPHER_OK;
    if (algorithm == CIPHER_BLOWFISH) {
        BlowfishSetKey(&m_bfKey, key, sizeof key);
        std::memcpy(m_bfChain, iv, BLOWFISH_BLOCK_SIZE);
        m_bfKeySet = true;
    } else {
        std::memcpy(m_aesChain, iv, AES_BLOCK_SIZE);
        if (direction != CIPHER_DIRECTION_ENCRYPT && direction != CIPHER_DIRECTION_DECRYPT) {
            result = CIPHER_BADDIRECTION;
            ForgetAes();
        } else if (!AesSetKey(&m_aesKey, key,
                              direction == CIPHER_DIRECTION_ENCRYPT ? AES_ENCRYPT : AES_DECRYPT)) {
            result = CIPHER_AESFAILED;
            ForgetAes();
        } else {
            m_aesKeySet = true;
        }
    }
    WipeMemory(key, sizeof key);
    return result;
}

uint32_t CipherEngine::Run(const uint8_t* in, uint8_t* out, size_t length, bool encrypt)
{
    if (m_algorithm < 0)
        return CIPHER_NOKEY;
    const uint8_t algorithm = uint8_t(m_algorithm);
    const uint32_t blockSize = BlockSize(algorithm);
    if (blockSize == 0)
        return CIPHER_UNKNOWN;
    if (length % blockSize != 0)
        return CIPHER_BADLENGTH;
    if (algorithm == CIPHER_RESERVED)
        return CIPHER_UNSUPPORTED;

    if (algorithm == CIPHER_BLOWFISH) {
        if (!m_bfKeySet)
            return CIPHER_NOKEY;
        if (encrypt)
            BlowfishCbcEncrypt(&m_bfKey, m_bfChain, in, out, length);
        else
            BlowfishCbcDecrypt(&m_bfKey, m_bfChain, in, out, length);
        return CIPHER_OK;
    }

    if (!m_aesKeySet)
        return CIPHER_NOKEY;
    const int done = encrypt ? AesCbcEncrypt(&m_aesKey, m_aesChain, in, out, length)
                             : AesCbcDecrypt(&m_aesKey, m_aesChain, in, out, length);
    return done ? CIPHER_OK : CIPHER_AESFAILED;
}

uint32_t CipherEngine::Encrypt(const uint8_t* in, uint8_t* out, size_t length)
{
    return Run(in, out, length, true);
}

uint32_t CipherEngine::Decrypt(const uint8_t* in, uint8_t* out, size_t length)
{
    return Run(in, out, length, false);
}

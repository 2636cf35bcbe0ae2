// The sealed message services over module clients (see clientservices.h).
#include "privacy/postcloak/clientservices.h"

#include <cstring>

#include "common/clients.h"
#include "common/protocol/entropia.h"
#include "common/protocol/postcloak.h"

namespace {

// A client released with its service.
template <class Client> class Held {
public:
    // Runs for a service whose Create failed too, because Connected destroys that service, so
    // Release also meets a client that was never connected.
    ~Held() { m_client.Release(); }
    // Public so that Connected can call Create on it from outside the class.
    Client m_client;
};

class ClientCodec : public SealedCodec, public Held<CMIMEClient> {
public:
    // Wraps the bytes in a parameter value, lets the module encode them and copies the blob it
    // answers with. On a failure code out keeps what it held.
    uint32_t Encode(const uint8_t* data, size_t length, std::string& out) override
    {
        CParamValue input, result;
        input.SetData(data, static_cast<int>(length));
        const uint32_t rc = m_client.Encode(input, result);
        if (rc != MIMERESULT_OK)
            return rc;
        // A good return code alone is not enough: an answer that is not a blob is reported as a
        // failed call, before its data is touched.
        if (result.GetType() != PARAM_BLOB)
            return CLIENT_CALLFAILED;
        const uint8_t* p = result.GetData();
        // A null data pointer goes with length 0, which empties out instead of reading through
        // null.
        out.assign(reinterpret_cast<const char*>(p), p ? result.GetLength() : 0);
        return MIMERESULT_OK;
    }
    uint32_t Decode(const char* text, size_t length, std::vector<uint8_t>& out) override
    {
        CParamValue input, result;
        input.SetData(text, static_cast<int>(length));
        const uint32_t rc = m_client.Decode(input, result);
        if (rc != MIMERESULT_OK)
            return rc;
        if (result.GetType() != PARAM_BLOB)
            return CLIENT_CALLFAILED;
        const uint8_t* p = result.GetData();
        // With a null p both ends of the range are null, so out becomes empty.
        out.assign(p, p ? p + result.GetLength() : p);
        return MIMERESULT_OK;
    }
};

class ClientCipher : public SealedCipher, public Held<CCipherClient> {
public:
    uint32_t BlockSize(uint8_t algorithm) override
    {
        const uint32_t size = m_client.GetBlockSize(algorithm);
        // LastCallFailed speaks of the call just made, so it has to follow GetBlockSize directly.
        // A failed call gives size 0.
        return m_client.LastCallFailed() ? 0 : size;
    }
    int IsSupported(uint8_t algorithm) override
    {
        // The left side runs first, so LastCallFailed is about this very call. Only an answer of
        // exactly 1 counts as yes; another non-zero number does not.
        return m_client.IsAlgorithmSupported(algorithm) == 1 && !m_client.LastCallFailed();
    }
    // Encrypt and Decrypt pass neither key nor algorithm, so they work with what was set here, on
    // the same client, beforehand.
    uint32_t SetKey(uint8_t direction, const char* password, uint8_t algorithm, const uint8_t* iv,
                    uint32_t ivLength) override
    {
        return m_client.SetKey(direction, password, algorithm, iv, ivLength);
    }
    // The result replaces the input in data. The last argument is the only difference from
    // Decrypt.
    uint32_t Encrypt(uint8_t* data, uint32_t length) override
    {
        return m_client.TransformInPlace(data, length, true);
    }
    uint32_t Decrypt(uint8_t* data, uint32_t length) override
    {
        return m_client.TransformInPlace(data, length, false);
    }
};

class ClientHash : public SealedHash, public Held<CHashClient> {
public:
    bool HashText(const char* text, uint8_t out[SEALED_DIGEST_SIZE]) override
    {
        CParamValue digest;
        // A null text is hashed as the empty text.
        if (m_client.HashString(text ? text : "", digest) != 0)
            return false;
        // The length must match exactly: a shorter digest would make the copy read past its end, a
        // longer one would be cut.
        if (digest.GetType() != PARAM_BLOB || digest.GetLength() != SEALED_DIGEST_SIZE ||
            !digest.GetData())
            return false;
        std::memcpy(out, digest.GetData(), SEALED_DIGEST_SIZE);
        return true;
    }
};

class ClientHelper : public SealedPasswordHelper, public Held<CPasswordHelperClient> {
public:
    uint16_t CheckValue(const char* text, const char* label) override
    {
        return m_client.CheckValue(text ? text : "", label ? label : "");
    }
};

class ClientRandom : public SealedRandom, public Held<CEntropiaClient> {
public:
    // All or nothing: either out receives count bytes, or the answer is false and out is left as
    // it was.
    bool Draw(uint8_t* out, uint32_t count) override
    {
        // Nothing to draw counts as success, without a reseed or a call to the module.
        if (count == 0)
            return true;
        // The system's source: no mouse dialog.
        m_client.Reseed(ENTROPIA_MODE_SYSTEM);
        CParamValue bytes;
        // A short answer is a failure, so a caller does not go on with a buffer that is only
        // partly random.
        if (m_client.GetBytes(bytes, static_cast<int32_t>(count)) != 0 || !bytes.GetData() ||
            bytes.GetLength() != count)
            return false;
        std::memcpy(out, bytes.GetData(), count);
        return true;
    }
};

// Builds a service, connects its client and returns it as the interface. Null means the module
// could not be reached, so callers of the Create methods below must check for it.
template <class Service, class Base> std::unique_ptr<Base> Connected(ClientBlock& block)
{
    std::unique_ptr<Service> service(new Service);
    if (!service->m_client.Create(&block))
        return nullptr;
    // The caller deletes the service through Base, so Base needs a virtual destructor for the
    // client to be released.
    return std::unique_ptr<Base>(service.release());
}

} // namespace

// The block is copied because Connected needs one it may pass on as non-const.
CClientSealedServices::CClientSealedServices(const ClientBlock& block) : m_block(block) {}

// Like its siblings below, makes a new service with its own client per call; nothing is shared
// between two codecs but the block.
std::unique_ptr<SealedCodec> CClientSealedServices::CreateCodec()
{
    return Connected<ClientCodec, SealedCodec>(m_block);
}

std::unique_ptr<SealedCipher> CClientSealedServices::CreateCipher()
{
    return Connected<ClientCipher, SealedCipher>(m_block);
}

std::unique_ptr<SealedHash> CClientSealedServices::CreateHash()
{
    return Connected<ClientHash, SealedHash>(m_block);
}

std::unique_ptr<SealedPasswordHelper> CClientSealedServices::CreatePasswordHelper()
{
    return Connected<ClientHelper, SealedPasswordHelper>(m_block);
}

std::unique_ptr<SealedRandom> CClientSealedServices::CreateRandom()
{
    return Connected<ClientRandom, SealedRandom>(m_block);
}

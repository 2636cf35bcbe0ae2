// The module services of the container layers: clients of CipherObject,
// CompressionObject, PasswordHelperObject, EntropiaObject and
// ShredderObject, and the carrier stream, each created in-process with the
// caller's block when first needed.
#include <cstring>
#include <memory>

#include "common/carrierstream.h"
#include "common/clients.h"
#include "containers/kapsel/compression.h"
#include "containers/kapsel/compressionobject.h"
#include "containers/kapsel/containerservices.h"

namespace {

class ModuleCipher : public ContainerCipher {
public:
    CCipherClient m_client;

    uint32_t SetKey(uint8_t direction, const char* password, uint8_t algorithm, const uint8_t* iv,
                    uint32_t ivLength) override
    {
        return m_client.SetKey(direction, password, algorithm, iv, ivLength);
    }
    uint32_t Encrypt(uint8_t* data, uint32_t length) override
    {
        return m_client.TransformInPlace(data, length, true);
    }
    uint32_t Decrypt(uint8_t* data, uint32_t length) override
    {
        return m_client.TransformInPlace(data, length, false);
    }
};

class ModuleCarrier : public ContainerCarrier {
public:
    CCarrierStream m_stream;

    CParamArchive& Archive() override { return m_stream; }
    int IsFormatSupported(uint32_t format) override
    {
        return m_stream.IsFormatSupported(format) == 1;
    }
    int Open(int mode, const char* path, uint32_t format, const char* password, CParamList* header,
             ParamArchiveTarget* target) override
    {
        CParamList none;
        return m_stream.Open(mode, path, format, password, header ? *header : none, target);
    }
    int Close() override { return m_stream.Close(); }
    uint32_t DetectFormat(const char* path) override { return m_stream.DetectFormat(path); }
    uint32_t GetCapacity(const char* path) override { return m_stream.GetCapacity(path); }
};

class ModuleServices : public ContainerServices {
public:
    explicit ModuleServices(const ClientBlock& block) : m_block(block) {}

    std::unique_ptr<ContainerCipher> CreateCipher() override
    {
        std::unique_ptr<ModuleCipher> cipher(new ModuleCipher);
        if (!Connect(cipher->m_client))
            return nullptr;
        return std::unique_ptr<ContainerCipher>(cipher.release());
    }
    uint32_t CipherBlockSize(uint8_t algorithm) override
    {
        return Ready(m_cipherQuery) ? m_cipherQuery.GetBlockSize(algorithm) : 0;
    }
    int IsCipherSupported(uint8_t algorithm) override
    {
        return Ready(m_cipherQuery) && m_cipherQuery.IsAlgorithmSupported(algorithm) == 1;
    }
    int IsCipherAvailable(uint8_t algorithm) override
    {
        return Ready(m_cipherQuery) && m_cipherQuery.IsAlgorithmAvailable(algorithm) == 1;
    }

    int IsCompressionAvailable() override { return Ready(m_compression); }
    int IsCompressionSupported(uint8_t method) override
    {
        if (!Ready(m_compression))
            return 0;
        CParamList list;
        list.SetByte(COMPRESSIONKEY_METHOD, method, 0);
        return m_compression.Call(COMPRESSIONCMD_ISSUPPORTED, 0, &list) == 1 &&
               !m_compression.LastCallFailed();
    }
    uint32_t Compress(uint8_t method, const uint8_t* in, uint32_t inLength, uint8_t* out,
                      uint32_t outCapacity, uint32_t* outLength) override
    {
        return Transform(COMPRESSIONCMD_COMPRESS, method, in, inLength, out, outCapacity, outLength);
    }
    uint32_t Expand(uint8_t method, const uint8_t* in, uint32_t inLength, uint8_t* out,
                    uint32_t outCapacity, uint32_t* outLength) override
    {
        return Transform(COMPRESSIONCMD_DECOMPRESS, method, in, inLength, out, outCapacity,
                         outLength);
    }
    // The workers call the compression core directly: CompressionObject is
    // this library's own object over the same core, so each worker's engine
    // gives the bytes and codes its commands give, and no worker needs an
    // apartment or objects of its own. Only when the object can be had, as
    // for the calling thread.
    std::unique_ptr<ContainerCompressor> CreateCompressor() override
    {
        return Ready(m_compression) ? CreateCoreCompressor() : nullptr;
    }

    int IsPasswordHelperAvailable() override { return Ready(m_helper); }
    uint16_t PasswordCheckValue(const char* password) override
    {
        return Ready(m_helper) ? m_helper.CheckValue(password ? password : "", "") : 0;
    }

    uint32_t RandomBytes(uint8_t* out, uint32_t count) override
    {
        std::memset(out, 0, count);
        if (count == 0)
            return 0;
        CEntropiaClient pool;
        if (!Connect(pool))
            return CLIENT_CALLFAILED;
        // The clock reseed: no mouse dialog.
        pool.Reseed(0);
        CParamValue bytes;
        const uint32_t rc = pool.GetBytes(bytes, static_cast<int32_t>(count));
        if (rc == 0 && bytes.GetData() && bytes.GetLength() == count) {
            std::memcpy(out, bytes.GetData(), count);
            return 0;
        }
        return rc ? rc : CLIENT_CALLFAILED;
    }

    int IsShredderAvailable() override { return Ready(m_shredder); }
    uint32_t ShredFile(const char* path) override
    {
        return Ready(m_shredder) ? m_shredder.ShredFile(path, nullptr) : CLIENT_CALLFAILED;
    }

    std::unique_ptr<ContainerCarrier> CreateCarrier() override
    {
        std::unique_ptr<ModuleCarrier> carrier(new ModuleCarrier);
        if (!Connect(carrier->m_stream.m_client))
            return nullptr;
        return std::unique_ptr<ContainerCarrier>(carrier.release());
    }

private:
    bool Connect(CModuleClient& client)
    {
        ClientBlock block = m_block;
        return client.IsConnected() || client.Create(&block);
    }
    // A client kept for the services' lifetime, created on first use.
    bool Ready(CModuleClient& client) { return Connect(client); }

    uint32_t Transform(uint32_t command, uint8_t method, const uint8_t* in, uint32_t inLength,
                       uint8_t* out, uint32_t outCapacity, uint32_t* outLength)
    {
        *outLength = 0;
        if (!Ready(m_compression))
            return CLIENT_CALLFAILED;
        CParamList list;
        list.SetByte(COMPRESSIONKEY_METHOD, method, 0);
        CParamValue data;
        if (inLength)
            data.SetData(in, static_cast<int>(inLength));
        else
            data.SetType(PARAM_BLOB);
        list.SetValue(COMPRESSIONKEY_DATA, data, 0);
        const uint32_t rc = m_compression.Call(command, 0, &list);
        if (m_compression.LastCallFailed())
            return CLIENT_CALLFAILED;
        if (rc)
            return rc;
        const CParamValue* result = list.FindItem(COMPRESSIONKEY_DATA);
        const uint32_t n = result ? result->GetLength() : 0;
        if (!result || (n && !result->GetData()))
            return CLIENT_CALLFAILED;
        if (n > outCapacity)
            return COMPRESSION_FAILED; // does not fit: no gain, or too long an expansion
        if (command == COMPRESSIONCMD_COMPRESS && method != COMPRESSION_STORED && n >= inLength &&
            inLength)
            return COMPRESSION_FAILED;
        if (n)
            std::memcpy(out, result->GetData(), n);
        *outLength = n;
        return 0;
    }

    ClientBlock m_block;
    CCipherClient m_cipherQuery;
    CCompressionClient m_compression;
    CPasswordHelperClient m_helper;
    CShredderClient m_shredder;
};

} // namespace

std::unique_ptr<ContainerServices> CreateModuleContainerServices(const ClientBlock& block)
{
    return std::unique_ptr<ContainerServices>(new ModuleServices(block));
}

// The portable services of the container layers: the cipher engine, the
// compression core with kept zlib streams, the password arithmetic, the
// system's random source, a plain delete in place of shredding, and the
// portable carrier file for the carrier far end.
#include <cstring>

#include "common/filetools.h"
#include "common/sysrandom.h"
#include "containers/carrier/carrierfile.h"
#include "containers/carrier/carrierformat.h"
#include "containers/kapsel/compression.h"
#include "containers/kapsel/containerservices.h"
#include "security/cipher/cipherengine.h"
#include "security/cipher/passwordmath.h"

namespace {

class HostCipher : public ContainerCipher {
public:
    uint32_t SetKey(uint8_t direction, const char* password, uint8_t algorithm, const uint8_t* iv,
                    uint32_t ivLength) override
    {
        return m_engine.SetKey(algorithm, password, direction, iv, ivLength);
    }
    uint32_t Encrypt(uint8_t* data, uint32_t length) override
    {
        return m_engine.Encrypt(data, data, length);
    }
    uint32_t Decrypt(uint8_t* data, uint32_t length) override
    {
        return m_engine.Decrypt(data, data, length);
    }

private:
    CipherEngine m_engine;
};

// The carrier far end on the portable carrier file.
class HostCarrier : public ContainerCarrier {
public:
    CParamArchive& Archive() override { return m_file; }
    int IsFormatSupported(uint32_t format) override { return IsHidingCarrierFormat(format); }
    int Open(int mode, const char* path, uint32_t format, const char* password, CParamList* header,
             ParamArchiveTarget* target) override
    {
        return m_file.Open(mode, path, format, password, header, target);
    }
    int Close() override { return m_file.Close(); }
    uint32_t DetectFormat(const char* path) override { return DetectCarrierFormat(path); }
    uint32_t GetCapacity(const char* path) override { return CarrierCapacity(path); }

private:
    CCarrierFile m_file;
};

class HostServices : public ContainerServices {
public:
    std::unique_ptr<ContainerCipher> CreateCipher() override
    {
        return std::unique_ptr<ContainerCipher>(new HostCipher);
    }
    std::unique_ptr<ContainerCipher> CreateWorkerCipher() override
    {
        return std::unique_ptr<ContainerCipher>(new HostCipher);
    }
    uint32_t CipherBlockSize(uint8_t algorithm) override { return CipherEngine::BlockSize(algorithm); }
    int IsCipherSupported(uint8_t algorithm) override { return CipherEngine::IsSupported(algorithm); }
    int IsCipherAvailable(uint8_t algorithm) override { return CipherEngine::IsSupported(algorithm); }

    int IsCompressionAvailable() override { return 1; }
    int IsCompressionSupported(uint8_t method) override
    {
        return IsCompressionMethodSupported(method);
    }
    uint32_t Compress(uint8_t method, const uint8_t* in, uint32_t inLength, uint8_t* out,
                      uint32_t outCapacity, uint32_t* outLength) override
    {
        return m_compression.Compress(method, in, inLength, out, outCapacity, outLength);
    }
    uint32_t Expand(uint8_t method, const uint8_t* in, uint32_t inLength, uint8_t* out,
                    uint32_t outCapacity, uint32_t* outLength) override
    {
        return m_compression.Expand(method, in, inLength, out, outCapacity, outLength);
    }
    std::unique_ptr<ContainerCompressor> CreateCompressor() override
    {
        return CreateCoreCompressor();
    }

    int IsPasswordHelperAvailable() override { return 1; }
    uint16_t PasswordCheckValue(const char* password) override
    {
        return ::PasswordCheckValue(password, nullptr);
    }

    uint32_t RandomBytes(uint8_t* out, uint32_t count) override
    {
        if (SystemRandomBytes(out, count))
            return 0;
        std::memset(out, 0, count);
        return 1;
    }

    int IsShredderAvailable() override { return 1; }
    uint32_t ShredFile(const char* path) override
    {
        return static_cast<uint32_t>(DeleteFile(CTextBuf(path)));
    }

    std::unique_ptr<ContainerCarrier> CreateCarrier() override;

private:
    CompressionEngine m_compression;
};

std::unique_ptr<ContainerCarrier> HostServices::CreateCarrier()
{
    return std::unique_ptr<ContainerCarrier>(new HostCarrier);
}

} // namespace

std::unique_ptr<ContainerServices> CreateHostContainerServices()
{
    return std::unique_ptr<ContainerServices>(new HostServices);
}

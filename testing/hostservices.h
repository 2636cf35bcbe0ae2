// The portable container services behind a class whose every call goes to
// them, for tests and fuzz targets that change one or two services and keep
// the rest.
#pragma once

#include <memory>

#include "containers/kapsel/containerservices.h"

class CForwardingServices : public ContainerServices {
public:
    CForwardingServices() : m_host(CreateHostContainerServices()) {}

    std::unique_ptr<ContainerCipher> CreateCipher() override { return m_host->CreateCipher(); }
    std::unique_ptr<ContainerCipher> CreateWorkerCipher() override
    {
        return m_host->CreateWorkerCipher();
    }
    uint32_t CipherBlockSize(uint8_t a) override { return m_host->CipherBlockSize(a); }
    int IsCipherSupported(uint8_t a) override { return m_host->IsCipherSupported(a); }
    int IsCipherAvailable(uint8_t a) override { return m_host->IsCipherAvailable(a); }
    int IsCompressionAvailable() override { return m_host->IsCompressionAvailable(); }
    int IsCompressionSupported(uint8_t m) override { return m_host->IsCompressionSupported(m); }
    uint32_t Compress(uint8_t m, const uint8_t* in, uint32_t n, uint8_t* out, uint32_t cap,
                      uint32_t* outN) override
    {
        return m_host->Compress(m, in, n, out, cap, outN);
    }
    uint32_t Expand(uint8_t m, const uint8_t* in, uint32_t n, uint8_t* out, uint32_t cap,
                    uint32_t* outN) override
    {
        return m_host->Expand(m, in, n, out, cap, outN);
    }
    std::unique_ptr<ContainerCompressor> CreateCompressor() override
    {
        return m_host->CreateCompressor();
    }
    int IsPasswordHelperAvailable() override { return m_host->IsPasswordHelperAvailable(); }
    uint16_t PasswordCheckValue(const char* p) override { return m_host->PasswordCheckValue(p); }
    uint32_t RandomBytes(uint8_t* out, uint32_t n) override { return m_host->RandomBytes(out, n); }
    int IsShredderAvailable() override { return m_host->IsShredderAvailable(); }
    uint32_t ShredFile(const char* path) override { return m_host->ShredFile(path); }
    std::unique_ptr<ContainerCarrier> CreateCarrier() override { return m_host->CreateCarrier(); }

protected:
    std::unique_ptr<ContainerServices> m_host;
};

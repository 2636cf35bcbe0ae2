// Services for the tests: the portable ones, with switches that take one
// service away or make it fail.
#pragma once

#include <memory>

#include "containers/kapsel/containerservices.h"

class SwitchableServices : public ContainerServices {
public:
    SwitchableServices() : m_host(CreateHostContainerServices()) {}

    bool noCipher = false, noCompression = false, noHelper = false, noShredder = false;
    bool shredFails = false, noRandom = false;
    int shredCalls = 0;

    std::unique_ptr<ContainerCipher> CreateCipher() override
    {
        return noCipher ? nullptr : m_host->CreateCipher();
    }
    uint32_t CipherBlockSize(uint8_t a) override { return m_host->CipherBlockSize(a); }
    int IsCipherSupported(uint8_t a) override { return m_host->IsCipherSupported(a); }
    int IsCipherAvailable(uint8_t a) override { return m_host->IsCipherAvailable(a); }
    int IsCompressionAvailable() override { return noCompression ? 0 : 1; }
    int IsCompressionSupported(uint8_t m) override
    {
        return noCompression ? 0 : m_host->IsCompressionSupported(m);
    }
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
    int IsPasswordHelperAvailable() override { return noHelper ? 0 : 1; }
    uint16_t PasswordCheckValue(const char* p) override { return m_host->PasswordCheckValue(p); }
    uint32_t RandomBytes(uint8_t* out, uint32_t n) override
    {
        if (noRandom) {
            for (uint32_t i = 0; i < n; ++i)
                out[i] = 0;
            return 1;
        }
        return m_host->RandomBytes(out, n);
    }
    int IsShredderAvailable() override { return noShredder ? 0 : 1; }
    uint32_t ShredFile(const char* path) override
    {
        ++shredCalls;
        return shredFails ? 1 : m_host->ShredFile(path);
    }
    std::unique_ptr<ContainerCarrier> CreateCarrier() override { return m_host->CreateCarrier(); }

private:
    std::unique_ptr<ContainerServices> m_host;
};

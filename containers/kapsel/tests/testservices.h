// Services for the tests: the portable ones, with switches that take one
// service away or make it fail.
#pragma once

#include <memory>

#include "testing/hostservices.h"

class SwitchableServices : public CForwardingServices {
public:
    bool noCipher = false, noCompression = false, noHelper = false, noShredder = false;
    bool shredFails = false, noRandom = false;
    int shredCalls = 0;

    std::unique_ptr<ContainerCipher> CreateCipher() override
    {
        return noCipher ? nullptr : m_host->CreateCipher();
    }
    int IsCompressionAvailable() override { return noCompression ? 0 : 1; }
    int IsCompressionSupported(uint8_t m) override
    {
        return noCompression ? 0 : m_host->IsCompressionSupported(m);
    }
    int IsPasswordHelperAvailable() override { return noHelper ? 0 : 1; }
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
};

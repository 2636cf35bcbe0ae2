// Services of the sealed message format for tests, fuzz targets and seeds:
// the portable ones, with switches that take one service away or make it
// fail, and a fixed random source so that a sealing can be repeated.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "privacy/postcloak/sealedservices.h"

// Hands out the portable services inside thin forwarding objects, so that a test can take away or
// break one of them. The "no" switches are read when a Create method runs and make it return null.
// The "Fails" switches and fixedRandom are read at each call through a reference to this object,
// so they can be changed after a service was made. This object must therefore outlive the codec,
// cipher, hash and random objects it made.
class SwitchableSealedServices : public PortableSealedServices {
public:
    // A service that cannot be had.
    bool noCodec = false, noCipher = false, noHash = false, noHelper = false, noRandom = false;
    // A service that is there but fails.
    bool encodeFails = false, setKeyFails = false, cryptFails = false, hashFails = false,
         drawFails = false;
    // Non-empty: every draw repeats these bytes.
    std::vector<uint8_t> fixedRandom;

    std::unique_ptr<SealedCodec> CreateCodec() override
    {
        if (noCodec)
            return nullptr;
        // The qualified call fetches the base class's codec; without the class name CreateCodec
        // would call itself without end.
        return std::unique_ptr<SealedCodec>(new Codec(*this, PortableSealedServices::CreateCodec()));
    }
    std::unique_ptr<SealedCipher> CreateCipher() override
    {
        if (noCipher)
            return nullptr;
        return std::unique_ptr<SealedCipher>(
            new Cipher(*this, PortableSealedServices::CreateCipher()));
    }
    std::unique_ptr<SealedHash> CreateHash() override
    {
        if (noHash)
            return nullptr;
        return std::unique_ptr<SealedHash>(new Hash(*this, PortableSealedServices::CreateHash()));
    }
    std::unique_ptr<SealedPasswordHelper> CreatePasswordHelper() override
    {
        // The helper is passed on unwrapped, so it can be taken away but has no switch that makes
        // its calls fail.
        return noHelper ? nullptr : PortableSealedServices::CreatePasswordHelper();
    }
    std::unique_ptr<SealedRandom> CreateRandom() override
    {
        if (noRandom)
            return nullptr;
        return std::unique_ptr<SealedRandom>(
            new Random(*this, PortableSealedServices::CreateRandom()));
    }

private:
    // Only Encode has a switch; Decode goes to the inner codec whatever the switches say.
    class Codec : public SealedCodec {
    public:
        Codec(SwitchableSealedServices& s, std::unique_ptr<SealedCodec> inner)
            : m_s(s), m_inner(std::move(inner)) {}
        uint32_t Encode(const uint8_t* data, size_t length, std::string& out) override
        {
            // On the forced failure the inner codec is not called and out stays as it was.
            return m_s.encodeFails ? 1 : m_inner->Encode(data, length, out);
        }
        uint32_t Decode(const char* text, size_t length, std::vector<uint8_t>& out) override
        {
            return m_inner->Decode(text, length, out);
        }

    private:
        SwitchableSealedServices& m_s;
        std::unique_ptr<SealedCodec> m_inner;
    };

    // BlockSize and IsSupported always forward, so a forced failure first shows at SetKey or at
    // the data calls.
    class Cipher : public SealedCipher {
    public:
        Cipher(SwitchableSealedServices& s, std::unique_ptr<SealedCipher> inner)
            : m_s(s), m_inner(std::move(inner)) {}
        uint32_t BlockSize(uint8_t algorithm) override { return m_inner->BlockSize(algorithm); }
        int IsSupported(uint8_t algorithm) override { return m_inner->IsSupported(algorithm); }
        uint32_t SetKey(uint8_t direction, const char* password, uint8_t algorithm,
                        const uint8_t* iv, uint32_t ivLength) override
        {
            // The inner cipher is not called here, so it keeps whatever key it had.
            return m_s.setKeyFails ? 705
                                   : m_inner->SetKey(direction, password, algorithm, iv, ivLength);
        }
        uint32_t Encrypt(uint8_t* data, uint32_t length) override
        {
            // cryptFails covers both directions, and data is left as it came in.
            return m_s.cryptFails ? 706 : m_inner->Encrypt(data, length);
        }
        uint32_t Decrypt(uint8_t* data, uint32_t length) override
        {
            return m_s.cryptFails ? 706 : m_inner->Decrypt(data, length);
        }

    private:
        SwitchableSealedServices& m_s;
        std::unique_ptr<SealedCipher> m_inner;
    };

    class Hash : public SealedHash {
    public:
        Hash(SwitchableSealedServices& s, std::unique_ptr<SealedHash> inner)
            : m_s(s), m_inner(std::move(inner)) {}
        bool HashText(const char* text, uint8_t out[SEALED_DIGEST_SIZE]) override
        {
            // With hashFails set the inner hash is not asked and out is not written.
            return !m_s.hashFails && m_inner->HashText(text, out);
        }

    private:
        SwitchableSealedServices& m_s;
        std::unique_ptr<SealedHash> m_inner;
    };

    class Random : public SealedRandom {
    public:
        Random(SwitchableSealedServices& s, std::unique_ptr<SealedRandom> inner)
            : m_s(s), m_inner(std::move(inner)) {}
        bool Draw(uint8_t* out, uint32_t count) override
        {
            // drawFails wins over fixedRandom and leaves out unwritten.
            if (m_s.drawFails)
                return false;
            if (m_s.fixedRandom.empty())
                return m_inner->Draw(out, count);
            // Each draw starts again at the first byte: fixedRandom {1, 2, 3} with count 5 gives 1
            // 2 3 1 2, and so does the next draw. The empty case has returned above, so the
            // remainder never divides by zero.
            for (uint32_t i = 0; i < count; ++i)
                out[i] = m_s.fixedRandom[i % m_s.fixedRandom.size()];
            return true;
        }

    private:
        SwitchableSealedServices& m_s;
        std::unique_ptr<SealedRandom> m_inner;
    };
};

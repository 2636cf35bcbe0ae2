// The fuzz targets' way behind the cipher: the fuzzer's bytes are taken as
// the plaintext of the cipher layer and sealed with a fixed password, so
// that the block layer, the content list and its file entries see them as
// they are; and a carrier far end in memory, so that a container is read
// out of a carrier without a picture or a sound file.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "containers/kapsel/container.h"
#include "containers/kapsel/containerservices.h"
#include "containers/kapsel/containerstreams.h"
#include "security/cipher/cipherengine.h"
#include "testing/hostservices.h"
#include "testing/memparamarchive.h"

namespace fuzzseal {

const char kPassword[] = "fuzz";

inline void Append(std::vector<uint8_t>& out, const uint8_t* p, size_t n)
{
    out.insert(out.end(), p, p + n);
}

// The cipher layer's bytes for plain[0..n): the u16 check value of password,
// then records. cut 0: every record but the last holds the maximum, as the
// writer makes them; else every record holds cut bytes (at most the
// maximum), the last one the rest. Nothing after the check value when n is
// 0. The chains are keyed as the reader keys them (algorithm, iv).
inline std::vector<uint8_t> SealRecords(ContainerServices& services, uint8_t algorithm,
                                        const uint8_t* iv, uint32_t ivLength,
                                        const uint8_t* plain, size_t n, uint32_t cut)
{
    std::vector<uint8_t> out;
    const uint16_t check = services.PasswordCheckValue(kPassword);
    const uint8_t head[2] = {static_cast<uint8_t>(check), static_cast<uint8_t>(check >> 8)};
    Append(out, head, 2);
    const uint32_t bs = services.CipherBlockSize(algorithm);
    std::unique_ptr<ContainerCipher> data = services.CreateCipher();
    std::unique_ptr<ContainerCipher> length = services.CreateCipher();
    if (bs == 0 || bs > 16 || !data || !length ||
        data->SetKey(CIPHER_DIRECTION_ENCRYPT, kPassword, algorithm, iv, ivLength) != 0 ||
        length->SetKey(CIPHER_DIRECTION_ENCRYPT, kPassword, algorithm, iv, ivLength) != 0)
        return out;
    const uint32_t max = bs * CONTAINER_RECORD_BLOCKS;
    const uint32_t each = cut == 0 || cut > max ? max : cut;
    std::vector<uint8_t> record;
    for (size_t pos = 0; pos < n;) {
        const uint32_t l = n - pos < each ? static_cast<uint32_t>(n - pos) : each;
        uint8_t block[16] = {0};
        for (int i = 0; i < 4; ++i)
            block[i] = static_cast<uint8_t>(l >> (8 * i));
        length->Encrypt(block, bs);
        Append(out, block, bs);
        record.assign((l + bs - 1) / bs * bs, 0);
        std::memcpy(record.data(), plain + pos, l);
        data->Encrypt(record.data(), static_cast<uint32_t>(record.size()));
        Append(out, record.data(), record.size());
        pos += l;
    }
    return out;
}

// A carrier far end that serves given bytes as the hidden data and a given
// carrier header (key 200 the IV as the carrier would hand it over).
class MemoryCarrier : public ContainerCarrier {
public:
    MemoryCarrier(const std::vector<uint8_t>& bytes, const CParamList& header)
        : m_bytes(bytes), m_header(header)
    {
    }
    CParamArchive& Archive() override { return m_mem; }
    int IsFormatSupported(uint32_t format) override { return format != 0; }
    int Open(int mode, const char*, uint32_t, const char*, CParamList* header,
             ParamArchiveTarget* target) override
    {
        if (mode != CParamArchive::modeRead)
            return CONTAINER_BADMODE;
        if (header)
            header->AssignFrom(m_header);
        return m_mem.OpenRead(m_bytes, target);
    }
    int Close() override
    {
        m_mem.Reset();
        return 0;
    }
    uint32_t DetectFormat(const char*) override { return 1; }
    uint32_t GetCapacity(const char*) override { return static_cast<uint32_t>(m_bytes.size()); }

private:
    std::vector<uint8_t> m_bytes;
    CParamList m_header;
    CMemParamArchive m_mem{false}; // a carrier does not tell what is left
};

// The portable services with the memory carrier as the carrier side.
class Services : public CForwardingServices {
public:
    // The carrier the next CreateCarrier hands out.
    void SetCarrier(const std::vector<uint8_t>& bytes, const CParamList& header)
    {
        m_carrierBytes = bytes;
        m_carrierHeader.AssignFrom(header);
    }

    uint32_t RandomBytes(uint8_t* out, uint32_t n) override
    {
        std::memset(out, 0, n); // a reader draws none; a fixed answer keeps runs repeatable
        return 0;
    }
    std::unique_ptr<ContainerCarrier> CreateCarrier() override
    {
        return std::unique_ptr<ContainerCarrier>(new MemoryCarrier(m_carrierBytes, m_carrierHeader));
    }

private:
    std::vector<uint8_t> m_carrierBytes;
    CParamList m_carrierHeader;
};

} // namespace fuzzseal

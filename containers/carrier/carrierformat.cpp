#include "containers/carrier/carrierformat.h"

#include <cstdio>
#include <cstring>

#include "platform/os.h"

namespace {

const CarrierFormatInfo kFormats[] = {
    {CARRIER_BMP8, CARRIER_SKIP_BMP8, 8, 8, true},
    {CARRIER_BMP24, CARRIER_SKIP_BMP24, 8, 8, true},
    {CARRIER_WAV8, CARRIER_SKIP_WAV, 8, 8, true},
    {CARRIER_WAV16, CARRIER_SKIP_WAV, 16, 16, true},
    {CARRIER_BMP16, CARRIER_SKIP_BMP16, 16, 16, false},
};

// 1 when the file name's extension (after its last '.') is ext, ignoring
// the case of ASCII letters.
bool HasExtension(const char* path, const char* ext)
{
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\')
            name = p + 1;
    const char* dot = std::strrchr(name, '.');
    if (!dot)
        return false;
    const char* e = dot + 1;
    for (; *e && *ext; ++e, ++ext) {
        char c = *e;
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != *ext)
            return false;
    }
    return *e == 0 && *ext == 0;
}

uint32_t Gcd(uint32_t a, uint32_t b)
{
    while (b) {
        const uint32_t t = a % b;
        a = b;
        b = t;
    }
    return a;
}

uint32_t Lcm8(int k) { return 8u / Gcd(8u, static_cast<uint32_t>(k)) * static_cast<uint32_t>(k); }

} // namespace

const CarrierFormatInfo* FindCarrierFormat(uint32_t format)
{
    for (const CarrierFormatInfo& f : kFormats)
        if (f.format == format)
            return &f;
    return nullptr;
}

int IsHidingCarrierFormat(uint32_t format)
{
    const CarrierFormatInfo* f = FindCarrierFormat(format);
    return f && f->hiding ? 1 : 0;
}

uint32_t DetectCarrierFormat(const char* path)
{
    if (!path || !*path)
        return CARRIER_NONE;
    FILE* file = nullptr;
    if (OsOpenStream(path, "rb", &file) != OS_OK)
        return CARRIER_NONE;
    uint8_t head[100];
    const size_t got = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    if (got != sizeof head)
        return CARRIER_NONE;

    if (HasExtension(path, "WAV")) {
        if (head[8] != 'W')
            return CARRIER_NONE;
        if (head[34] == 8)
            return CARRIER_WAV8;
        if (head[34] == 16)
            return CARRIER_WAV16;
    }
    if (HasExtension(path, "BMP") && head[0] == 'B') {
        if (head[30] != 0)
            return CARRIER_BMPPACKED;
        const uint8_t bits = head[28];
        if (bits < 8)
            return CARRIER_BMPLOW;
        if (bits == 8)
            return CARRIER_BMP8;
        if (bits == 16)
            return CARRIER_BMP16;
        if (bits == 24)
            return CARRIER_BMP24;
    }
    return CARRIER_NONE;
}

uint32_t CarrierCapacityOf(uint32_t format, uint64_t fileSize)
{
    const CarrierFormatInfo* f = FindCarrierFormat(format);
    if (!f || fileSize <= f->skip)
        return 0;
    const uint64_t bytes = (fileSize - f->skip) / f->bytesPerHiddenByte;
    if (bytes < 32)
        return 0;
    const uint64_t capacity = bytes - 31;
    return capacity > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(capacity);
}

uint32_t CarrierCapacity(const char* path)
{
    if (!path || !*path)
        return 0;
    uint32_t attributes = 0;
    uint64_t size = 0;
    if (OsFindEntry(path, &attributes, &size) != OS_OK || (attributes & OS_ATTR_DIRECTORY))
        return 0;
    return CarrierCapacityOf(DetectCarrierFormat(path), size);
}

int ChooseMatrixK(uint32_t capacity, uint32_t dataLength)
{
    const int64_t bits = 8 * static_cast<int64_t>(capacity);
    const int64_t wanted = 8 * static_cast<int64_t>(dataLength);
    for (int k = 1; k <= CARRIER_MAX_K; ++k) {
        const int64_t groups = bits / ((int64_t(1) << k) - 1);
        const int64_t room = k * groups - 32 * static_cast<int64_t>(Lcm8(k));
        if (room <= wanted)
            return k - 1;
    }
    return CARRIER_MAX_K;
}

uint32_t MatrixBufferSize(int k)
{
    if (k < 1 || k > CARRIER_MAX_K)
        return 0;
    return Lcm8(k) / 8 * 32;
}

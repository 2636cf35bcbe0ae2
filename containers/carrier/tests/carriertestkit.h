// Carriers made by the tests: small BMP and WAV files with pseudo-random
// samples, and the check that hiding changed only what it may: bit 0 of the
// sample bytes from the skip on, at most one sample per group.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace carriertest {

inline void Put16(std::string& s, size_t at, uint32_t v)
{
    s[at] = char(v & 0xFF);
    s[at + 1] = char((v >> 8) & 0xFF);
}
inline void Put32(std::string& s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + i] = char((v >> (8 * i)) & 0xFF);
}

// Bytes of a generator that does not repeat within the sizes used here.
inline void FillNoise(std::string& s, size_t from, uint32_t seed)
{
    uint32_t x = seed * 2654435761u + 12345u;
    for (size_t i = from; i < s.size(); ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        s[i] = char(x >> 24);
    }
}

// A BMP of exactly size bytes (at least 1078) with bits per pixel at byte 28
// and compression at byte 30; 8-bit pictures carry a 1024-byte palette.
inline std::string MakeBmp(int bits, size_t size, uint32_t seed = 1, uint32_t compression = 0)
{
    std::string s(size, '\0');
    FillNoise(s, 54, seed);
    s[0] = 'B';
    s[1] = 'M';
    Put32(s, 2, uint32_t(size));
    const uint32_t offset = bits <= 8 ? 54 + 1024 : 54;
    Put32(s, 10, offset);
    Put32(s, 14, 40);
    const uint32_t rowBytes = (uint32_t(bits) * 256 / 8 + 3) & ~3u;
    Put32(s, 18, 256);
    Put32(s, 22, uint32_t((size - offset) / (rowBytes ? rowBytes : 1)));
    Put16(s, 26, 1);
    Put16(s, 28, uint32_t(bits));
    Put32(s, 30, compression);
    Put32(s, 34, uint32_t(size - offset));
    return s;
}

// A PCM WAV of exactly size bytes (at least 100), mono, bits per sample at
// byte 34.
inline std::string MakeWav(int bits, size_t size, uint32_t seed = 1)
{
    std::string s(size, '\0');
    FillNoise(s, 44, seed);
    std::memcpy(&s[0], "RIFF", 4);
    Put32(s, 4, uint32_t(size - 8));
    std::memcpy(&s[8], "WAVEfmt ", 8);
    Put32(s, 16, 16);
    Put16(s, 20, 1);
    Put16(s, 22, 1);
    Put32(s, 24, 22050);
    Put32(s, 28, 22050u * uint32_t(bits / 8));
    Put16(s, 32, uint32_t(bits / 8));
    Put16(s, 34, uint32_t(bits));
    std::memcpy(&s[36], "data", 4);
    Put32(s, 40, uint32_t(size - 44));
    return s;
}

struct FormatCase {
    uint32_t format;
    const char* name; // file name of the carrier
    uint32_t skip;
    uint32_t stride;
};

// A carrier of the format holding samples samples after its skip.
inline std::string MakeCarrier(const FormatCase& f, size_t samples, uint32_t seed = 1)
{
    const size_t size = f.skip + samples * f.stride;
    switch (f.format) {
    case 0x10008: return MakeBmp(8, size, seed);
    case 0x10018: return MakeBmp(24, size, seed);
    case 0x10010: return MakeBmp(16, size, seed);
    case 0x20008: return MakeWav(8, size, seed);
    default: return MakeWav(16, size, seed);
    }
}

inline const std::vector<FormatCase>& HidingFormats()
{
    static const std::vector<FormatCase> formats = {
        {0x10008, "picture8.bmp", 1088, 1},
        {0x10018, "picture24.bmp", 64, 1},
        {0x20008, "sound8.wav", 65, 1},
        {0x20010, "sound16.wav", 65, 2},
    };
    return formats;
}

// What hiding did to a carrier: only bit 0 of sample bytes (offset skip +
// s * stride) changed; samples from headerSamples on changed at most once
// per group of 2^k - 1 samples (counted from headerSamples); the header's
// samples, one bit each, are free. Reports the first offence.
inline ::testing::AssertionResult OnlySampleBitsChanged(const std::string& before, const std::string& after,
                                                        uint32_t skip, uint32_t stride, uint32_t headerSamples,
                                                        int k)
{
    if (before.size() != after.size())
        return ::testing::AssertionFailure() << "size " << before.size() << " became " << after.size();
    const uint64_t n = (uint64_t(1) << k) - 1;
    uint64_t lastGroup = ~uint64_t(0);
    for (size_t o = 0; o < before.size(); ++o) {
        const uint8_t x = uint8_t(before[o] ^ after[o]);
        if (!x)
            continue;
        if (o < skip)
            return ::testing::AssertionFailure() << "byte " << o << " before the skip " << skip << " changed";
        if ((o - skip) % stride != 0)
            return ::testing::AssertionFailure() << "byte " << o << " is no sample's first byte";
        if (x != 1)
            return ::testing::AssertionFailure() << "byte " << o << " changed by " << int(x);
        const uint64_t s = (o - skip) / stride;
        if (s < headerSamples)
            continue;
        const uint64_t group = (s - headerSamples) / n;
        if (group == lastGroup)
            return ::testing::AssertionFailure() << "two samples of group " << group << " changed (k " << k << ")";
        lastGroup = group;
    }
    return ::testing::AssertionSuccess();
}

inline std::string Noise(size_t n, uint32_t seed)
{
    std::string s(n, '\0');
    FillNoise(s, 0, seed);
    return s;
}

} // namespace carriertest

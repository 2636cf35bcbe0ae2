// Processor features (see cpufeatures.h).
#include "security/cipher/cpufeatures.h"

#if VX_CRYPTO_X86
#include <cpuid.h>
#endif

namespace vxcrypto {

#if VX_CRYPTO_X86

namespace {

struct Features {
    bool aes;
    bool sha;
};

Features Ask()
{
    Features f = {false, false};
    unsigned a = 0, b = 0, c = 0, d = 0;
    // __get_cpuid() answers 0 when the processor has no cpuid or no leaf 1.
    if (!__get_cpuid(1, &a, &b, &c, &d))
        return f;
    const bool sse2 = (d >> 26) & 1;
    const bool ssse3 = (c >> 9) & 1;
    const bool sse41 = (c >> 19) & 1;
    const bool aes = (c >> 25) & 1;
    f.aes = sse2 && aes;
    // Leaf 7, subleaf 0: EBX bit 29 is SHA. __get_cpuid_count() checks that
    // the leaf exists.
    if (__get_cpuid_count(7, 0, &a, &b, &c, &d))
        f.sha = sse2 && ssse3 && sse41 && ((b >> 29) & 1);
    return f;
}

const Features& Cached()
{
    static const Features features = Ask();
    return features;
}

} // namespace

bool CpuHasAesInstructions()
{
    return Cached().aes;
}

bool CpuHasShaInstructions()
{
    return Cached().sha;
}

#else

bool CpuHasAesInstructions()
{
    return false;
}

bool CpuHasShaInstructions()
{
    return false;
}

#endif

} // namespace vxcrypto

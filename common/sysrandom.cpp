#include "common/sysrandom.h"

#include <cstdio>
#include <random>

bool SystemRandomBytes(uint8_t* out, uint32_t count)
{
    if (FILE* f = std::fopen("/dev/urandom", "rb")) {
        const size_t got = std::fread(out, 1, count, f);
        std::fclose(f);
        if (got == count)
            return true;
    }
#if defined(__cpp_exceptions)
    try {
        std::random_device device;
        for (uint32_t i = 0; i < count; i += 4) {
            const uint32_t word = device();
            for (uint32_t j = 0; j < 4 && i + j < count; ++j)
                out[i + j] = static_cast<uint8_t>(word >> (8 * j));
        }
        return true;
    } catch (...) {
    }
#endif
    return false;
}

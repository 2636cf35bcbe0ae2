// Memory wiping (see memtools.h).
#include "common/memtools.h"

#include "platform/bytearray.h"

namespace {

// Tells the compiler that memory may be read here, so the stores before it
// cannot be dropped or merged as dead.
inline void KeepStores(const void* p)
{
#if defined(__GNUC__)
    __asm__ __volatile__("" : : "r"(p) : "memory");
#else
    (void)p;
#endif
}

void Pass(volatile uint8_t* p, uint32_t length, uint8_t value)
{
    for (uint32_t i = 0; i < length; ++i)
        p[i] = value;
}

} // namespace

int WipeMemory(void* buffer, uint32_t length)
{
    if (!buffer)
        return 0;
    volatile uint8_t* p = static_cast<volatile uint8_t*>(buffer);
    Pass(p, length, 0x00);
    Pass(p, length, 0xFF);
    Pass(p, length, 0x00);
    KeepStores(buffer);
    return 0;
}

void WipeByteArray(CByteArray& array)
{
    const int n = array.GetSize();
    for (int i = 0; i < n; ++i) {
        array.SetAt(i, 0x00);
        KeepStores(&array);
        array.SetAt(i, 0xFF);
        KeepStores(&array);
        array.SetAt(i, 0x00);
        KeepStores(&array);
    }
}

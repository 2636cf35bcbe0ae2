// The BMP layout reader on arbitrary bytes (the file from byte 14 on). An
// accepted layout must keep every range it hands the system inside the
// input: the colour table or masks, the palette's entries and the pixels.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "common/bitmapfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The input in a block of its own size, so that a read past it is seen.
    std::vector<uint8_t> block(data, data + size);
    BitmapFileLayout l;
    if (!ParseBitmapFileBlock(block.data(), block.size(), &l))
        return 0;
    if (l.pixelOffset > size || l.pixelBytes > size - l.pixelOffset || l.paletteEntries > 256 ||
        BITMAPFILE_INFOSIZE + uint64_t{l.tableEntries} * 4 > l.pixelOffset ||
        BITMAPFILE_INFOSIZE + uint64_t{l.paletteEntries} * 4 > size || l.width <= 0 || l.height == 0)
        std::abort();
    unsigned sum = 0;
    for (uint32_t i = 0; i < l.paletteEntries * 4; ++i)
        sum += block[BITMAPFILE_INFOSIZE + i];
    for (uint32_t i = 0; i < l.tableEntries * 4; ++i)
        sum += block[BITMAPFILE_INFOSIZE + i];
    for (uint32_t i = 0; i < l.pixelBytes; ++i)
        sum += block[l.pixelOffset + i];
    return static_cast<int>(sum & 0);
}

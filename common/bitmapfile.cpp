#include "common/bitmapfile.h"

namespace {

uint16_t Word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t Dword(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The largest picture taken, in pixels: the device-dependent bitmap made from
// it costs up to four bytes a pixel, whatever the file's own size.
const uint64_t kMaxPixels = 32u * 1024u * 1024u;

bool KnownBitCount(uint16_t bits)
{
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

} // namespace

int IsBitmapFileHeader(const uint8_t* header, size_t length)
{
    return header && length == BITMAPFILE_HEADERSIZE && Word(header) == BITMAPFILE_MAGIC ? 1 : 0;
}

int ParseBitmapFileBlock(const uint8_t* block, size_t length, BitmapFileLayout* out)
{
    if (!block || !out || length < BITMAPFILE_INFOSIZE)
        return 0;
    BitmapFileLayout l = {};
    l.width = static_cast<int32_t>(Dword(block + 4));
    l.height = static_cast<int32_t>(Dword(block + 8));
    l.bitCount = Word(block + 14);
    l.compression = Dword(block + 16);
    const uint32_t sizeImage = Dword(block + 20);
    l.colorsUsed = Dword(block + 32);

    // Entries and the start of the pixels, as the format counts them.
    if (l.colorsUsed)
        l.entries = l.colorsUsed;
    else
        l.entries = l.bitCount >= 64 ? UINT64_MAX : (uint64_t{1} << l.bitCount);
    uint64_t offset = BITMAPFILE_INFOSIZE;
    if (l.bitCount <= 8)
        offset += l.entries * 4;
    else
        offset += uint64_t{l.colorsUsed} * 4 + (l.compression == BITMAPFILE_BITFIELDS ? 12 : 0);
    if (offset > length)
        return 0;
    l.pixelOffset = static_cast<uint32_t>(offset);
    l.paletteEntries = l.entries <= BITMAPFILE_MAXPALETTE ? static_cast<uint32_t>(l.entries) : 0;

    // What the system may be given.
    if (!KnownBitCount(l.bitCount) || l.width <= 0 || l.height == 0)
        return 0;
    const uint64_t rows = l.height < 0 ? uint64_t(-int64_t{l.height}) : uint64_t(l.height);
    if (uint64_t(l.width) * rows > kMaxPixels)
        return 0;
    switch (l.compression) {
    case BITMAPFILE_RGB:
        break;
    case BITMAPFILE_RLE8:
    case BITMAPFILE_RLE4:
        if (l.bitCount != (l.compression == BITMAPFILE_RLE8 ? 8 : 4) || l.height < 0)
            return 0;
        break;
    case BITMAPFILE_BITFIELDS:
        if (l.bitCount != 16 && l.bitCount != 32)
            return 0;
        break;
    default:
        return 0;
    }
    const uint64_t left = length - l.pixelOffset;
    if (l.compression == BITMAPFILE_RLE8 || l.compression == BITMAPFILE_RLE4) {
        // Runs of varying length: the header tells how many bytes they take.
        if (sizeImage == 0 || sizeImage > left)
            return 0;
        l.pixelBytes = sizeImage;
    } else {
        const uint64_t stride = (uint64_t(l.width) * l.bitCount + 31) / 32 * 4;
        if (stride * rows > left)
            return 0;
        l.pixelBytes = static_cast<uint32_t>(stride * rows);
    }
    if (l.bitCount <= 8) {
        const uint64_t most = uint64_t{1} << l.bitCount;
        l.tableEntries = static_cast<uint32_t>(l.entries < most ? l.entries : most);
    } else {
        l.tableEntries = l.compression == BITMAPFILE_BITFIELDS ? 3 : 0;
    }
    *out = l;
    return 1;
}

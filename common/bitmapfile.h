// The layout of a Windows BMP file, worked out from its bytes before the
// system is given any of them (the portable half of CFileBitmap,
// common/filebitmap.h).
//
// A file is a 14-byte file header whose first 16-bit word is 19778 ("BM"),
// then, from byte 14, the block this reader works on: a 40-byte information
// header (its size field is not read), the colour table and the pixels. All
// numbers are little-endian.
//
// Where the pixels begin (offsets from the start of the block):
//   entries = the number of colours used, or 2 to the power of the bit count
//             when that is 0;
//   8 bits or fewer: 40 + entries x 4;
//   more bits:       40 + colours used x 4, + 12 with bit-field compression.
// A palette is made when entries <= 256.
//
// The block is only accepted when the system can be handed it without
// reading past its end: the colour table, the three masks of bit fields and
// every row of pixels the header describes lie inside it.
#pragma once

#include <cstddef>
#include <cstdint>

enum : uint16_t { BITMAPFILE_MAGIC = 19778 }; // "BM"
enum : uint32_t {
    BITMAPFILE_HEADERSIZE = 14, // the file header
    BITMAPFILE_INFOSIZE = 40,   // the information header
    BITMAPFILE_MAXPALETTE = 256,
};

// Compression codes of the information header.
enum : uint32_t {
    BITMAPFILE_RGB = 0,
    BITMAPFILE_RLE8 = 1,
    BITMAPFILE_RLE4 = 2,
    BITMAPFILE_BITFIELDS = 3,
};

struct BitmapFileLayout {
    int32_t width;
    int32_t height;         // negative: rows from the top down
    uint16_t bitCount;
    uint32_t compression;
    uint32_t colorsUsed;
    uint64_t entries;       // colours used, else 2 ^ bit count
    uint32_t pixelOffset;   // where the pixels begin in the block
    uint32_t pixelBytes;    // bytes of pixels the system reads from there
    uint32_t paletteEntries; // entries of the palette to make; 0: none
    // The colour table (or the three masks) the system is given after the
    // 40-byte header: tableEntries 4-byte entries from offset 40.
    uint32_t tableEntries;
};

// 1 when the 14 bytes are a file header of a BMP file (first word 19778).
int IsBitmapFileHeader(const uint8_t* header, size_t length);

// The layout of block (the file from byte 14 on); 1 when the system can be
// given it, else 0 and *out unchanged.
int ParseBitmapFileBlock(const uint8_t* block, size_t length, BitmapFileLayout* out);

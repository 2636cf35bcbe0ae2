// BMP files built byte by byte for the tests of the bitmap reader and of the
// windows that show pictures: a 14-byte file header, the 40-byte information
// header, the bytes after it (colour table, masks) and the pixels, with every
// field under the test's control.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct BmpSpec {
    int32_t width = 4;
    int32_t height = 2;
    uint16_t bitCount = 24;
    uint32_t compression = 0;
    uint32_t colorsUsed = 0;
    uint32_t sizeImage = 0;
    std::string table;  // what follows the information header before the pixels
    std::string pixels;
    uint16_t magic = 19778;
};

inline void PutLe(std::string& s, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

inline std::string BmpFileBytes(const BmpSpec& b)
{
    std::string s;
    const uint32_t offBits = 14 + 40 + static_cast<uint32_t>(b.table.size());
    PutLe(s, b.magic, 2);
    PutLe(s, offBits + static_cast<uint32_t>(b.pixels.size()), 4);
    PutLe(s, 0, 4);
    PutLe(s, offBits, 4);
    PutLe(s, 40, 4);
    PutLe(s, static_cast<uint32_t>(b.width), 4);
    PutLe(s, static_cast<uint32_t>(b.height), 4);
    PutLe(s, 1, 2);
    PutLe(s, b.bitCount, 2);
    PutLe(s, b.compression, 4);
    PutLe(s, b.sizeImage, 4);
    PutLe(s, 2835, 4);
    PutLe(s, 2835, 4);
    PutLe(s, b.colorsUsed, 4);
    PutLe(s, 0, 4);
    return s + b.table + b.pixels;
}

// Colour-table entries (blue, green, red, 0) of 0xRRGGBB colours.
inline std::string BmpTable(const std::vector<uint32_t>& colours)
{
    std::string t;
    for (uint32_t c : colours) {
        t += static_cast<char>(c & 0xFF);
        t += static_cast<char>((c >> 8) & 0xFF);
        t += static_cast<char>((c >> 16) & 0xFF);
        t += '\0';
    }
    return t;
}

// The bytes of one row of pixels, padded to four bytes.
inline size_t BmpStride(int32_t width, uint16_t bits)
{
    return (static_cast<size_t>(width) * bits + 31) / 32 * 4;
}

// A 24-bit picture of one colour (0xRRGGBB).
inline BmpSpec SolidBmp24(int32_t width, int32_t height, uint32_t colour)
{
    BmpSpec b;
    b.width = width;
    b.height = height;
    b.bitCount = 24;
    const size_t stride = BmpStride(width, 24);
    const int32_t rows = height < 0 ? -height : height;
    for (int32_t y = 0; y < rows; ++y) {
        std::string row;
        for (int32_t x = 0; x < width; ++x) {
            row += static_cast<char>(colour & 0xFF);
            row += static_cast<char>((colour >> 8) & 0xFF);
            row += static_cast<char>((colour >> 16) & 0xFF);
        }
        row.resize(stride, '\0');
        b.pixels += row;
    }
    return b;
}

// An 8-bit picture of the given full 256-entry table (colours used 0) whose
// every pixel is index.
inline BmpSpec IndexedBmp8(int32_t width, int32_t height, const std::vector<uint32_t>& colours,
                           uint8_t index)
{
    BmpSpec b;
    b.width = width;
    b.height = height;
    b.bitCount = 8;
    b.table = BmpTable(colours);
    const size_t stride = BmpStride(width, 8);
    for (int32_t y = 0; y < (height < 0 ? -height : height); ++y) {
        std::string row(static_cast<size_t>(width), static_cast<char>(index));
        row.resize(stride, '\0');
        b.pixels += row;
    }
    return b;
}

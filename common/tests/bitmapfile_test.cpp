// The BMP layout reader: where the pixels begin, when a palette is made, and
// the files it refuses because the system would read past their end.
#include "common/bitmapfile.h"

#include <string>

#include <gtest/gtest.h>

#include "testing/bmpfiles.h"

namespace {

// The file's block (from byte 14) parsed.
bool Parse(const BmpSpec& spec, BitmapFileLayout* out)
{
    const std::string file = BmpFileBytes(spec);
    const std::string block = file.substr(14);
    return ParseBitmapFileBlock(reinterpret_cast<const uint8_t*>(block.data()), block.size(), out) == 1;
}

TEST(BitmapFileHeader, OnlyFourteenBytesStartingWithBM)
{
    const std::string file = BmpFileBytes(SolidBmp24(1, 1, 0));
    const uint8_t* p = reinterpret_cast<const uint8_t*>(file.data());
    EXPECT_EQ(IsBitmapFileHeader(p, 14), 1);
    EXPECT_EQ(IsBitmapFileHeader(p, 13), 0);
    BmpSpec other = SolidBmp24(1, 1, 0);
    other.magic = 0x4D43; // "CM"
    const std::string wrong = BmpFileBytes(other);
    EXPECT_EQ(IsBitmapFileHeader(reinterpret_cast<const uint8_t*>(wrong.data()), 14), 0);
    EXPECT_EQ(IsBitmapFileHeader(nullptr, 14), 0);
}

struct LayoutCase {
    const char* name;
    BmpSpec spec;
    uint32_t pixelOffset;
    uint32_t paletteEntries;
    uint32_t tableEntries;
};

BmpSpec WithPixels(BmpSpec b)
{
    const int32_t rows = b.height < 0 ? -b.height : b.height;
    if (b.width > 0)
        b.pixels.assign(BmpStride(b.width, b.bitCount) * static_cast<size_t>(rows), '\x11');
    else
        b.pixels.assign(64, '\x11'); // pixels enough for any row the width could mean
    return b;
}

BmpSpec Spec(int32_t w, int32_t h, uint16_t bits, uint32_t compression, uint32_t used, size_t tableBytes)
{
    BmpSpec b;
    b.width = w;
    b.height = h;
    b.bitCount = bits;
    b.compression = compression;
    b.colorsUsed = used;
    b.table.assign(tableBytes, '\x22');
    return WithPixels(b);
}

TEST(BitmapFileLayoutTest, PixelsAndPaletteWhereTheFormatPutsThem)
{
    const LayoutCase cases[] = {
        // 8 bits without a colour count: 256 entries, all of them a palette.
        {"8-bit, no count", Spec(3, 2, 8, 0, 0, 1024), 40 + 1024, 256, 256},
        {"8-bit, 16 used", Spec(3, 2, 8, 0, 16, 64), 40 + 64, 16, 16},
        {"4-bit, no count", Spec(5, 1, 4, 0, 0, 64), 40 + 64, 16, 16},
        {"1-bit, no count", Spec(9, 3, 1, 0, 0, 8), 40 + 8, 2, 2},
        // More entries counted than the bits can index: no palette, and the
        // system gets the 256 it can use.
        {"8-bit, 300 used", Spec(2, 2, 8, 0, 300, 1200), 40 + 1200, 0, 256},
        // 24 and 32 bits without a colour count: pixels right after the
        // header, no palette.
        {"24-bit", Spec(3, 2, 24, 0, 0, 0), 40, 0, 0},
        {"32-bit", Spec(3, 2, 32, 0, 0, 0), 40, 0, 0},
        {"24-bit top-down", Spec(3, -2, 24, 0, 0, 0), 40, 0, 0},
        // A colour count on a true-colour picture: its table is skipped and
        // made the palette.
        {"24-bit, 4 used", Spec(3, 2, 24, 0, 4, 16), 40 + 16, 4, 0},
        // Bit fields: the three masks, 12 bytes, come before the pixels.
        {"16-bit bit fields", Spec(3, 2, 16, 3, 0, 12), 52, 0, 3},
        {"32-bit bit fields", Spec(3, 2, 32, 3, 0, 12), 52, 0, 3},
        {"16-bit plain", Spec(3, 2, 16, 0, 0, 0), 40, 0, 0},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        BitmapFileLayout l;
        ASSERT_TRUE(Parse(c.spec, &l));
        EXPECT_EQ(l.pixelOffset, c.pixelOffset);
        EXPECT_EQ(l.paletteEntries, c.paletteEntries);
        EXPECT_EQ(l.tableEntries, c.tableEntries);
        EXPECT_EQ(l.pixelBytes, c.spec.pixels.size());
        EXPECT_EQ(l.width, c.spec.width);
        EXPECT_EQ(l.height, c.spec.height);
    }
}

TEST(BitmapFileLayoutTest, RunLengthPicturesTakeTheirSizeFromTheHeader)
{
    BmpSpec rle = Spec(4, 2, 8, 1, 2, 8);
    rle.pixels = std::string("\x04\x01\x00\x00\x04\x00\x00\x01", 8);
    rle.sizeImage = 8;
    BitmapFileLayout l;
    ASSERT_TRUE(Parse(rle, &l));
    EXPECT_EQ(l.pixelBytes, 8u);
    EXPECT_EQ(l.pixelOffset, 48u);
    rle.sizeImage = 9; // more than the file holds
    EXPECT_FALSE(Parse(rle, &l));
    rle.sizeImage = 0;
    EXPECT_FALSE(Parse(rle, &l));
}

TEST(BitmapFileLayoutTest, RefusesWhatTheSystemWouldReadPastTheEnd)
{
    BmpSpec shortPixels = Spec(4, 4, 24, 0, 0, 0);
    shortPixels.pixels.pop_back();
    BmpSpec shortTable = Spec(3, 2, 8, 0, 0, 1024);
    shortTable.table.resize(1020);
    shortTable.pixels.clear();
    BmpSpec hugeCount = Spec(3, 2, 8, 0, 0x40000000u, 0);
    BmpSpec noMasks = Spec(3, 2, 16, 3, 0, 0);
    BmpSpec rleTopDown = Spec(4, -2, 8, 1, 2, 8);
    rleTopDown.sizeImage = 4;
    BmpSpec rleWrongBits = Spec(4, 2, 24, 1, 0, 0);
    rleWrongBits.sizeImage = 4;
    struct {
        const char* name;
        BmpSpec spec;
    } refused[] = {
        {"pixels one byte short", shortPixels},
        {"colour table cut off", shortTable},
        {"colour count beyond the file", hugeCount},
        {"masks cut off", noMasks},
        {"zero width", Spec(0, 2, 24, 0, 0, 0)},
        {"negative width", Spec(-3, 2, 24, 0, 0, 0)},
        {"zero height", Spec(3, 0, 24, 0, 0, 0)},
        {"bit count 7", Spec(3, 2, 7, 0, 0, 512)},
        {"bit count 0", Spec(3, 2, 0, 0, 0, 4)},
        {"bit fields on 24 bits", Spec(3, 2, 24, 3, 0, 12)},
        {"JPEG inside", Spec(3, 2, 24, 4, 0, 0)},
        {"run lengths from the top down", rleTopDown},
        {"run lengths on 24 bits", rleWrongBits},
        {"more pixels than a picture may have", Spec(6000, 6000, 1, 0, 0, 8)},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        BitmapFileLayout l;
        l.width = 12345;
        EXPECT_FALSE(Parse(r.spec, &l));
        EXPECT_EQ(l.width, 12345) << "the layout is left alone";
    }
    BitmapFileLayout l;
    const uint8_t tiny[39] = {0};
    EXPECT_EQ(ParseBitmapFileBlock(tiny, sizeof tiny, &l), 0) << "shorter than the header";
    EXPECT_EQ(ParseBitmapFileBlock(nullptr, 100, &l), 0);
}

} // namespace

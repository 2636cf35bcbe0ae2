// CFileBitmap on BMP files built byte by byte: what it loads (size, palette),
// what it refuses, and the colours it paints into a 24-bit memory picture.
#include "common/filebitmap.h"

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/bmpfiles.h"
#include "testing/tempfolder.h"

namespace {

class FileBitmapTest : public ::testing::Test {
protected:
    // The file written into the test's folder; its path.
    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = m_dir / name;
        std::ofstream out(path, std::ios::binary);
        out << bytes;
        return path;
    }
    std::string Write(const std::string& name, const BmpSpec& spec)
    {
        return Write(name, BmpFileBytes(spec));
    }

    // The 0xRRGGBB colour the bitmap paints at (x, y) when drawn at (dx, dy)
    // into a white 24-bit picture of 16 x 16.
    static uint32_t PaintedAt(CFileBitmap& bitmap, int dx, int dy, int x, int y)
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = 16;
        info.bmiHeader.biHeight = -16;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        void* bits = nullptr;
        HDC screen = ::GetDC(nullptr);
        HDC dc = ::CreateCompatibleDC(screen);
        ::ReleaseDC(nullptr, screen);
        HBITMAP target = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = ::SelectObject(dc, target);
        ::PatBlt(dc, 0, 0, 16, 16, WHITENESS);
        bitmap.Draw(dc, dx, dy);
        ::GdiFlush();
        const uint8_t* p = static_cast<const uint8_t*>(bits) + y * BmpStride(16, 24) + x * 3;
        const uint32_t colour = (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
        ::SelectObject(dc, old);
        ::DeleteObject(target);
        ::DeleteDC(dc);
        return colour;
    }

    CTempFolder m_dir{"vx_filebitmap"};
};

std::vector<uint32_t> Ramp()
{
    std::vector<uint32_t> t;
    for (uint32_t i = 0; i < 256; ++i)
        t.push_back((i << 16) | ((255 - i) << 8) | (i / 2));
    return t;
}

TEST_F(FileBitmapTest, LoadsSizeAndPaletteAndPaintsTheColours)
{
    ASSERT_TRUE(m_dir.Ok());
    struct Case {
        const char* name;
        BmpSpec spec;
        int paletteEntries;
        uint32_t colour; // of every pixel
    };
    const std::vector<uint32_t> ramp = Ramp();
    BmpSpec bitFields;
    bitFields.width = 3;
    bitFields.height = 2;
    bitFields.bitCount = 16;
    bitFields.compression = 3;
    // The 5-6-5 masks of red, green and blue.
    PutLe(bitFields.table, 0xF800, 4);
    PutLe(bitFields.table, 0x07E0, 4);
    PutLe(bitFields.table, 0x001F, 4);
    for (int i = 0; i < 2; ++i) {
        std::string row;
        for (int x = 0; x < 3; ++x)
            PutLe(row, 0xF800, 2); // pure red in 5-6-5
        row.resize(BmpStride(3, 16), '\0');
        bitFields.pixels += row;
    }
    const Case cases[] = {
        {"24-bit", SolidBmp24(5, 3, 0x3366CC), 0, 0x3366CC},
        {"24-bit top-down", SolidBmp24(5, -3, 0x10E020), 0, 0x10E020},
        {"8-bit without a colour count", IndexedBmp8(4, 2, ramp, 200), 256, ramp[200]},
        {"16-bit bit fields", bitFields, 0, 0xFF0000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFileBitmap bitmap;
        EXPECT_EQ(bitmap.GetWidth(), -1);
        ASSERT_EQ(bitmap.Load(Write("picture.bmp", c.spec).c_str()), 1);
        EXPECT_EQ(bitmap.IsLoaded(), 1);
        EXPECT_EQ(bitmap.GetWidth(), c.spec.width);
        EXPECT_EQ(bitmap.GetHeight(), c.spec.height < 0 ? -c.spec.height : c.spec.height);
        EXPECT_EQ(bitmap.m_palette.GetEntryCount(), c.paletteEntries);
        EXPECT_EQ(bitmap.m_palette.GetSafeHandle() != nullptr, c.paletteEntries > 0);
        EXPECT_EQ(PaintedAt(bitmap, 2, 3, 2, 3), c.colour) << "the picture's corner at the point";
        EXPECT_EQ(PaintedAt(bitmap, 2, 3, 1, 3), 0xFFFFFFu) << "nothing left of the point";
        EXPECT_EQ(PaintedAt(bitmap, 2, 3, 2 + c.spec.width, 3), 0xFFFFFFu) << "nor right of it";
    }
}

TEST_F(FileBitmapTest, TopRowOfABottomUpFileIsPaintedOnTop)
{
    ASSERT_TRUE(m_dir.Ok());
    BmpSpec two = SolidBmp24(2, 2, 0x0000FF);                 // file rows: bottom first
    two.pixels.replace(BmpStride(2, 24), 6, "\x00\xFF\x00\x00\xFF\x00", 6); // top row green
    CFileBitmap bitmap;
    ASSERT_EQ(bitmap.Load(Write("rows.bmp", two).c_str()), 1);
    EXPECT_EQ(PaintedAt(bitmap, 0, 0, 0, 0), 0x00FF00u);
    EXPECT_EQ(PaintedAt(bitmap, 0, 0, 0, 1), 0x0000FFu);
}

TEST_F(FileBitmapTest, RefusedFilesLeaveItUnloaded)
{
    ASSERT_TRUE(m_dir.Ok());
    BmpSpec notBmp = SolidBmp24(2, 2, 0);
    notBmp.magic = 0x4D43;
    BmpSpec cut = SolidBmp24(4, 4, 0);
    cut.pixels.resize(cut.pixels.size() - 1);
    const std::string good = BmpFileBytes(SolidBmp24(2, 2, 0));
    struct {
        const char* name;
        std::string path;
    } refused[] = {
        {"missing file", m_dir / "none.bmp"},
        {"empty path", ""},
        {"another type", Write("other.bmp", notBmp)},
        {"shorter than the file header", Write("short.bmp", good.substr(0, 13))},
        {"header and no information", Write("headonly.bmp", good.substr(0, 30))},
        {"pixels cut off", Write("cut.bmp", cut)},
        {"a folder", m_dir.Folder("folder.bmp")},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        CFileBitmap bitmap;
        EXPECT_EQ(bitmap.Load(r.path.c_str()), 0);
        EXPECT_EQ(bitmap.IsLoaded(), 0);
        EXPECT_EQ(bitmap.GetWidth(), -1);
        EXPECT_EQ(bitmap.GetHeight(), -1);
        EXPECT_EQ(bitmap.GetSafeHandle(), nullptr);
    }
}

TEST_F(FileBitmapTest, UnloadDropsTheBitmapAndKeepsThePalette)
{
    ASSERT_TRUE(m_dir.Ok());
    CFileBitmap bitmap;
    ASSERT_EQ(bitmap.Load(Write("p.bmp", IndexedBmp8(3, 3, Ramp(), 7)).c_str()), 1);
    bitmap.Unload();
    EXPECT_EQ(bitmap.IsLoaded(), 0);
    EXPECT_EQ(bitmap.GetSafeHandle(), nullptr);
    EXPECT_EQ(bitmap.GetWidth(), -1);
    EXPECT_EQ(bitmap.m_palette.GetEntryCount(), 256);
    // Loading again (native path form) makes a new palette in place of the old.
    std::string native = m_dir / "p.bmp";
    for (char& c : native)
        if (c == '/')
            c = '\\';
    ASSERT_EQ(bitmap.Load(native.c_str()), 1);
    EXPECT_EQ(bitmap.GetWidth(), 3);
}

} // namespace

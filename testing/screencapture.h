// Saves a rectangle of the screen as a 24-bit BMP file: the picture tools
// that show windows to a person (vxsnap, deskbolt_snap).
#pragma once

#include "platform/win32.h"

#include <cstdio>
#include <vector>

// Copies the rectangle from the screen into a memory bitmap, reads it back as 24-bit rows and
// writes the BMP headers and rows to path.
inline bool SaveScreenRect(const RECT& r, const char* path)
{
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0)
        return false;
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    HBITMAP bmp = ::CreateCompatibleBitmap(screen, w, h);
    // The old bitmap is selected back before GetDIBits, which requires that bmp is not selected
    // into a device context.
    HGDIOBJ old = ::SelectObject(mem, bmp);
    ::BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    ::SelectObject(mem, old);
    BITMAPINFOHEADER bi = {};
    bi.biSize = sizeof bi;
    bi.biWidth = w;
    // A positive height asks for bottom-up rows, the usual BMP order.
    bi.biHeight = h;
    bi.biPlanes = 1;
    bi.biBitCount = 24;
    // Rows are padded to four bytes: w = 5 gives 15, rounded up to 16.
    const int row = (w * 3 + 3) & ~3;
    std::vector<unsigned char> pixels(static_cast<size_t>(row) * static_cast<size_t>(h));
    ::GetDIBits(mem, bmp, 0, static_cast<UINT>(h), pixels.data(),
                reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS);
    ::DeleteObject(bmp);
    ::DeleteDC(mem);
    ::ReleaseDC(nullptr, screen);
    BITMAPFILEHEADER fh = {};
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof fh + sizeof bi;
    fh.bfSize = fh.bfOffBits + static_cast<DWORD>(pixels.size());
    FILE* f = std::fopen(path, "wb");
    if (!f)
        return false;
    std::fwrite(&fh, sizeof fh, 1, f);
    std::fwrite(&bi, sizeof bi, 1, f);
    std::fwrite(pixels.data(), 1, pixels.size(), f);
    return std::fclose(f) == 0;
}

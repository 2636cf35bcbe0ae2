// CFileBitmap: a device-dependent bitmap loaded at run time from a Windows
// BMP file (not from the resources), with a palette for pictures of up to
// 256 colours, painted at a point of a device context. The layout of the
// file is checked by common/bitmapfile.h before the system sees it. Win32
// only.
#pragma once

#include "platform/gdi.h"
#include "platform/text.h"

// Loads the BMP file at path (either path form) into bitmap, and, when
// palette is given and the picture has at most 256 entries, makes its
// palette. 1 on success; 0 for a missing or unreadable file, another file
// type, a short read, a layout the system cannot be given safely, or no
// memory (bitmap and palette are then unchanged).
int LoadBitmapFile(const char* path, CBitmap& bitmap, CPalette* palette);

// Copies the whole bitmap to (x, y) of dc; the palette (may be NULL) is
// selected and realised first when the device is palette-based.
void DrawBitmap(HDC dc, CBitmap& bitmap, CPalette* palette, int x, int y);

class CFileBitmap : public CBitmap {
public:
    CFileBitmap();
    ~CFileBitmap() override;

    int Load(const char* path);
    int IsLoaded() const { return m_bLoaded; }
    // When loaded: the bitmap handle is deleted and the loaded flag cleared
    // (the palette stays).
    void Unload();
    // In pixels; -1 when not loaded or the handle cannot be queried.
    int GetWidth() const;
    int GetHeight() const;
    void Draw(HDC dc, int x, int y);

    CString m_strText; // not used by the class itself
    CPalette m_palette;
    int m_bLoaded;
};

#include "common/filebitmap.h"

#include <cstring>
#include <vector>

#include "common/bitmapfile.h"
#include "common/filetools.h"

namespace {

// A fixed global block, freed when the holder goes.
struct GlobalBlock {
    explicit GlobalBlock(DWORD size) : p(::GlobalAlloc(GMEM_FIXED, size ? size : 1)) {}
    ~GlobalBlock()
    {
        if (p)
            ::GlobalFree(p);
    }
    uint8_t* Bytes() const { return static_cast<uint8_t*>(p); }
    HGLOBAL p;
};

struct FileHandle {
    explicit FileHandle(HANDLE h) : h(h) {}
    ~FileHandle()
    {
        if (h != INVALID_HANDLE_VALUE)
            ::CloseHandle(h);
    }
    HANDLE h;
};

bool ReadExactly(HANDLE file, void* into, DWORD count)
{
    DWORD got = 0;
    return ::ReadFile(file, into, count, &got, nullptr) && got == count;
}

} // namespace

int LoadBitmapFile(const char* path, CBitmap& bitmap, CPalette* palette)
{
    if (!path || !*path)
        return 0;
    const CTextBuf native = ToNativePath(CTextBuf(path));
    FileHandle file(::CreateFileA(native.GetText(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.h == INVALID_HANDLE_VALUE)
        return 0;
    uint8_t header[BITMAPFILE_HEADERSIZE];
    if (!ReadExactly(file.h, header, sizeof header) || !IsBitmapFileHeader(header, sizeof header))
        return 0;
    DWORD high = 0;
    const DWORD size = ::GetFileSize(file.h, &high);
    if (size == INVALID_FILE_SIZE || high != 0 || size < BITMAPFILE_HEADERSIZE)
        return 0;
    const DWORD rest = size - BITMAPFILE_HEADERSIZE;
    GlobalBlock block(rest);
    if (!block.p || !ReadExactly(file.h, block.Bytes(), rest))
        return 0;

    BitmapFileLayout layout;
    if (!ParseBitmapFileBlock(block.Bytes(), rest, &layout))
        return 0;
    const uint8_t* table = block.Bytes() + BITMAPFILE_INFOSIZE;

    CPalette made;
    if (palette && layout.paletteEntries) {
        std::vector<uint8_t> space(sizeof(LOGPALETTE) + layout.paletteEntries * sizeof(PALETTEENTRY));
        LOGPALETTE* logical = reinterpret_cast<LOGPALETTE*>(space.data());
        logical->palVersion = 0x300;
        logical->palNumEntries = static_cast<WORD>(layout.paletteEntries);
        for (uint32_t i = 0; i < layout.paletteEntries; ++i) {
            logical->palPalEntry[i].peRed = table[i * 4 + 2];
            logical->palPalEntry[i].peGreen = table[i * 4 + 1];
            logical->palPalEntry[i].peBlue = table[i * 4];
            logical->palPalEntry[i].peFlags = 0;
        }
        made.Attach(::CreatePalette(logical));
    }

    // The system is given the 40-byte header as the file's layout reads it,
    // followed by just the colour table (or masks) that layout describes.
    std::vector<uint8_t> info(BITMAPFILE_INFOSIZE + layout.tableEntries * 4);
    std::memcpy(info.data(), block.Bytes(), info.size());
    BITMAPINFO* bmi = reinterpret_cast<BITMAPINFO*>(info.data());
    bmi->bmiHeader.biSize = BITMAPFILE_INFOSIZE;
    bmi->bmiHeader.biClrUsed = layout.bitCount <= 8 ? layout.tableEntries : 0;
    bmi->bmiHeader.biSizeImage = layout.pixelBytes;

    HDC screen = ::GetDC(nullptr);
    if (!screen)
        return 0;
    HPALETTE previous = nullptr;
    if (made.GetSafeHandle()) {
        previous = ::SelectPalette(screen, made.GetHandle(), FALSE);
        ::RealizePalette(screen);
    }
    HBITMAP handle = ::CreateDIBitmap(screen, &bmi->bmiHeader, CBM_INIT,
                                      block.Bytes() + layout.pixelOffset, bmi, DIB_RGB_COLORS);
    if (made.GetSafeHandle())
        ::SelectPalette(screen, previous, FALSE);
    ::ReleaseDC(nullptr, screen);
    if (!handle)
        return 0;
    bitmap.Attach(handle);
    if (palette && made.GetSafeHandle())
        palette->Attach(made.Detach());
    return 1;
}

void DrawBitmap(HDC dc, CBitmap& bitmap, CPalette* palette, int x, int y)
{
    BITMAP description;
    if (!dc || !bitmap.GetBitmap(&description))
        return;
    HDC memory = ::CreateCompatibleDC(dc);
    if (!memory)
        return;
    HGDIOBJ old = ::SelectObject(memory, bitmap.GetHandle());
    HPALETTE previous = nullptr;
    const bool withPalette = palette && palette->GetSafeHandle() &&
                             (::GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE);
    if (withPalette) {
        previous = ::SelectPalette(dc, palette->GetHandle(), FALSE);
        ::RealizePalette(dc);
    }
    ::BitBlt(dc, x, y, description.bmWidth, description.bmHeight, memory, 0, 0, SRCCOPY);
    // The palette goes back out of the caller's context, so that it can be
    // deleted with the picture.
    if (withPalette)
        ::SelectPalette(dc, previous, FALSE);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
}

// ---- CFileBitmap -------------------------------------------------------------

CFileBitmap::CFileBitmap() : m_bLoaded(0) {}

CFileBitmap::~CFileBitmap()
{
    m_palette.DeleteObject();
    DeleteObject();
}

int CFileBitmap::Load(const char* path)
{
    if (!LoadBitmapFile(path, *this, &m_palette))
        return 0;
    m_bLoaded = 1;
    return 1;
}

void CFileBitmap::Unload()
{
    if (!m_bLoaded)
        return;
    DeleteObject();
    m_bLoaded = 0;
}

int CFileBitmap::GetWidth() const
{
    BITMAP description;
    if (!m_bLoaded || !GetBitmap(&description))
        return -1;
    return description.bmWidth;
}

int CFileBitmap::GetHeight() const
{
    BITMAP description;
    if (!m_bLoaded || !GetBitmap(&description))
        return -1;
    return description.bmHeight;
}

void CFileBitmap::Draw(HDC dc, int x, int y) { DrawBitmap(dc, *this, &m_palette, x, y); }

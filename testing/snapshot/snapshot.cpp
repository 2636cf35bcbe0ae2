// vxsnap.exe: saves a picture of the main program's service window or of one
// of its tray menus as a 24-bit BMP, for a person to look at.
//   vxsnap window|mainmenu|safemenu out.bmp
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/win32.h"

namespace {

BOOL CALLBACK FindService(HWND w, LPARAM lp)
{
    char cls[64] = {0};
    ::GetClassNameA(w, cls, sizeof cls);
    if (std::strcmp(cls, "#32770") == 0 && ::GetDlgItem(w, 17000)) {
        *reinterpret_cast<HWND*>(lp) = w;
        return FALSE;
    }
    return TRUE;
}

// Answers the boxes of modules this build does not have.
BOOL CALLBACK PressErrorBox(HWND w, LPARAM)
{
    char cls[64] = {0}, title[128] = {0};
    ::GetClassNameA(w, cls, sizeof cls);
    ::GetWindowTextA(w, title, sizeof title);
    if (std::strcmp(cls, "#32770") == 0 && std::strstr(title, "ERROR") && ::IsWindowVisible(w))
        ::PostMessageA(w, WM_COMMAND, IDOK, 0);
    return TRUE;
}

bool SaveScreenRect(const RECT& r, const char* path)
{
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0)
        return false;
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    HBITMAP bmp = ::CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = ::SelectObject(mem, bmp);
    ::BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    ::SelectObject(mem, old);
    BITMAPINFOHEADER bi = {};
    bi.biSize = sizeof bi;
    bi.biWidth = w;
    bi.biHeight = h;
    bi.biPlanes = 1;
    bi.biBitCount = 24;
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

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: vxsnap window|mainmenu|safemenu out.bmp\n");
        return 2;
    }
    HWND service = nullptr;
    for (int i = 0; i < 100 && !service; ++i) {
        ::EnumWindows(&FindService, reinterpret_cast<LPARAM>(&service));
        if (!service)
            ::Sleep(100);
    }
    if (!service) {
        std::fprintf(stderr, "the service window was not found\n");
        return 1;
    }
    for (int i = 0; i < 30; ++i) {
        ::EnumWindows(&PressErrorBox, 0);
        ::Sleep(100);
    }
    RECT r;
    bool ok;
    if (std::strcmp(argv[1], "window") == 0) {
        ::PostMessageA(service, WM_USER + 10, 32, WM_LBUTTONUP);
        ::Sleep(2500);
        ::GetWindowRect(service, &r);
        ok = SaveScreenRect(r, argv[2]);
    } else {
        const WPARAM icon = std::strcmp(argv[1], "safemenu") == 0 ? 33 : 32;
        ::SetCursorPos(600, 500);
        ::PostMessageA(service, WM_USER + 10, icon, WM_RBUTTONUP);
        ::Sleep(1500);
        ::GetWindowRect(::GetDesktopWindow(), &r);
        ok = SaveScreenRect(r, argv[2]);
        ::keybd_event(VK_ESCAPE, 0, 0, 0);
        ::keybd_event(VK_ESCAPE, 0, KEYEVENTF_KEYUP, 0);
    }
    return ok ? 0 : 1;
}

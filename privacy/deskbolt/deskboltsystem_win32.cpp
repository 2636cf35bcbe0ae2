#include "privacy/deskbolt/deskboltsystem.h"

#include <commdlg.h>

#include <cstring>
#include <string>

#include "common/regtools.h"
#include "common/systools.h"
#include "privacy/deskbolt/deskboltsettings.h"

const char kDeskboltSection[] = "\\Deskbolt";
const char kDeskboltPasswordHash[] = "PasswordHash";
const char kDeskboltPasswordHash2[] = "PasswordHash2";
const char kDeskboltLocked[] = "Locked";
const char kDeskboltLockAtOnce[] = "LockAtOnce";
const char kDeskboltDisplayBitmap[] = "DisplayBitmap";
const char kDeskboltBitmap[] = "Bitmap";
const char kDeskboltBitmapFitToScreen[] = "BitmapFitToScreen";

namespace {

FARPROC FindProc(HMODULE module, const char* name) { return ::GetProcAddress(module, name); }

UINT TaskbarState()
{
    APPBARDATA data;
    std::memset(&data, 0, sizeof data);
    data.cbSize = sizeof data;
    return static_cast<UINT>(::SHAppBarMessage(ABM_GETSTATE, &data));
}

int PickPicture(HWND owner, const char* filterText, const char* title, const char* start,
                CTextBuf& out)
{
    // "<description>\0*.bmp\0\0"
    std::string filter = std::string(filterText ? filterText : "") + '\0' + "*.bmp" + '\0' + '\0';
    char file[MAX_PATH * 2] = {0};
    if (start)
        std::strncpy(file, start, sizeof file - 1);
    OPENFILENAMEA ofn;
    std::memset(&ofn, 0, sizeof ofn);
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrTitle = title;
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    if (!::GetOpenFileNameA(&ofn))
        return 0;
    out = file;
    return 1;
}

const DeskboltSystem kReal = {&IsWindowsNT, &GetOsVersionCode, &FindProc, &TaskbarState,
                              &PickPicture};
DeskboltSystem g_calls = kReal;

} // namespace

const DeskboltSystem& DeskboltRealSystem() { return kReal; }

const DeskboltSystem& DeskboltSystemCalls() { return g_calls; }

void SetDeskboltSystem(const DeskboltSystem* calls) { g_calls = calls ? *calls : kReal; }

int DeskboltIsWindowsNT() { return g_calls.isWindowsNT() ? 1 : 0; }

int DeskboltIsNt5() { return IsNt5(g_calls.osVersion()); }

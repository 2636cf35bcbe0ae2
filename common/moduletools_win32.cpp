// The modules' further file tools (see moduletools.h): the Win32 part, the
// shell's folders and documents and the sharing tests.
#include "platform/win32.h"

#include "common/moduletools.h"

#include <cstring>

namespace {

const char* Text(const CTextBuf& s)
{
    return s.GetText() ? s.GetText() : "";
}

// 1 when the file opens with that access and sharing; the handle is closed
// at once.
int Opens(const CTextBuf& path, DWORD access, DWORD share)
{
    CTextBuf native = ToNativePath(path);
    HANDLE h = ::CreateFileA(Text(native), access, share, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    ::CloseHandle(h);
    return 1;
}

} // namespace

CTextBuf GetTempFolder()
{
    char buffer[360];
    std::memset(buffer, 0, sizeof buffer);
    DWORD n = ::GetTempPathA(sizeof buffer, buffer);
    if (n == 0 || n >= sizeof buffer)
        return CTextBuf("");
    return EnsureTrailingSlash(CTextBuf(buffer));
}

CTextBuf GetShortPath(const CTextBuf& nativePath)
{
    char buffer[260];
    std::memset(buffer, 0, sizeof buffer);
    DWORD n = ::GetShortPathNameA(Text(nativePath), buffer, sizeof buffer);
    if (n == 0 || n >= sizeof buffer)
        return CTextBuf("");
    return CTextBuf(buffer);
}

CTextBuf GetSpecialFolderPath(int csidl)
{
    LPITEMIDLIST pidl = nullptr;
    if (FAILED(::SHGetSpecialFolderLocation(nullptr, csidl, &pidl)) || !pidl)
        return CTextBuf("");
    char path[MAX_PATH + 1];
    std::memset(path, 0, sizeof path);
    BOOL ok = ::SHGetPathFromIDListA(pidl, path);
    ::CoTaskMemFree(pidl);
    path[MAX_PATH] = 0;
    if (!ok || path[0] == 0)
        return CTextBuf("");
    return EnsureTrailingSlash(CTextBuf(path));
}

int IsFileFree(const CTextBuf& path)
{
    CTextBuf folder = GetFolderPart(path);
    if (!FolderExists(folder))
        return 0;
    if (!Opens(path, GENERIC_READ | GENERIC_WRITE, 0))
        return 0;
    CTextBuf temp = MakeTempFileName(folder);
    if (temp.IsEmpty() || RenameFile(path, temp) != FT_OK)
        return 0;
    return RenameFile(folder + temp, GetFileName(path)) == FT_OK;
}

int IsFileReadable(const CTextBuf& path)
{
    if (!FolderExists(GetFolderPart(path)))
        return 0;
    return Opens(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
}

int OpenDocument(const CTextBuf& path)
{
    CTextBuf native = ToNativePath(path);
    HINSTANCE h = ::ShellExecuteA(nullptr, "open", Text(native), nullptr, nullptr, SW_SHOW);
    return reinterpret_cast<uintptr_t>(h) <= 32 ? 1 : 0;
}

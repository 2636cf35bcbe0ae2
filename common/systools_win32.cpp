// System tools (see systools.h): the Win32 part.
#include "platform/win32.h"

#include "common/systools.h"

#include <cstdlib>
#include <cstring>

#include "common/filetools.h"

static_assert(sizeof(FixedFileInfo) == sizeof(VS_FIXEDFILEINFO),
              "our fixed file information has the system's layout");

namespace {

// Platform identifier and version of the running system; false when the
// query fails.
bool QueryVersion(OSVERSIONINFOA* vi)
{
    std::memset(vi, 0, sizeof(*vi));
    vi->dwOSVersionInfoSize = sizeof(*vi);
    return ::GetVersionExA(vi) != 0;
}

// The file name of module (NULL: the program), in internal form; "" when the
// system gives none. The buffer grows until the name fits, and the text is
// terminated here: on some systems a cut name comes back unterminated.
CTextBuf ModuleFileName(HMODULE module)
{
    for (DWORD size = MAX_PATH; size <= 32768; size *= 2) {
        char* buffer = static_cast<char*>(std::malloc(size + 1));
        if (!buffer)
            return CTextBuf("");
        DWORD n = ::GetModuleFileNameA(module, buffer, size);
        if (n == 0) {
            std::free(buffer);
            return CTextBuf("");
        }
        if (n < size) {
            buffer[n] = 0;
            CTextBuf path = ToInternalPath(CTextBuf(buffer));
            std::free(buffer);
            return path;
        }
        std::free(buffer); // cut: try a larger buffer
    }
    return CTextBuf("");
}

// An address inside this module: the copy of the common library that the
// calling module carries.
void ModuleMarker() {}

// Port I/O for the PC speaker on the 9x platform, where user code may reach
// the ports.
inline void PortOut(uint16_t port, uint8_t value)
{
    __asm__ __volatile__("outb %0, %1" : : "a"(value), "Nd"(port));
}

inline uint8_t PortIn(uint16_t port)
{
    uint8_t value;
    __asm__ __volatile__("inb %1, %0" : "=a"(value) : "Nd"(port));
    return value;
}

void SpeakerTone(uint32_t divisor, uint32_t duration)
{
    PortOut(0x43, 0xB6); // timer channel 2, low byte then high byte, square wave
    PortOut(0x42, static_cast<uint8_t>(divisor & 0xFF));
    PortOut(0x42, static_cast<uint8_t>(divisor >> 8));
    PortOut(0x61, static_cast<uint8_t>(PortIn(0x61) | 0x03)); // speaker on
    ::Sleep(duration);
    PortOut(0x61, static_cast<uint8_t>(PortIn(0x61) & ~0x03)); // speaker off
}

} // namespace

uint32_t GetOsVersionCode()
{
    OSVERSIONINFOA vi;
    if (!QueryVersion(&vi))
        return OSVERSION_UNKNOWN;
    return DecodeOsVersion(vi.dwPlatformId, vi.dwMajorVersion, vi.dwMinorVersion);
}

CTextBuf GetThisModulePath()
{
    HMODULE module = nullptr;
    if (!::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                  GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              reinterpret_cast<LPCSTR>(&ModuleMarker), &module) ||
        !module)
        return CTextBuf("");
    return ModuleFileName(module);
}

CTextBuf GetThisModuleFolder()
{
    return GetFolderPart(GetThisModulePath());
}

CTextBuf GetThisModuleName()
{
    return GetFileName(GetThisModulePath());
}

CTextBuf GetHostPath()
{
    return ModuleFileName(nullptr);
}

CTextBuf GetHostFolder()
{
    return GetFolderPart(GetHostPath());
}

CTextBuf GetHostName()
{
    return GetFileName(GetHostPath());
}

int RunProgram(const char* file, const char* parameters, const char* folder)
{
    HINSTANCE h = ::ShellExecuteA(nullptr, "open", file, parameters, folder, SW_SHOWNORMAL);
    return reinterpret_cast<uintptr_t>(h) <= 32 ? ST_ERR_SHELL : ST_OK;
}

int OpenInExplorer(const char* folder)
{
    CTextBuf internal = EnsureTrailingSlash(ToInternalPath(CTextBuf(folder)));
    CTextBuf argument = MakeExplorerArgument(internal.GetText());
    if (argument.IsEmpty() || !FolderExists(internal))
        return ST_ERR_NOFOLDER;
    return RunProgram("explorer.exe", argument.GetText(), nullptr);
}

int GetFileVersionInfo(const char* path, FixedFileInfo* out)
{
    std::memset(out, 0, sizeof(*out));
    DWORD ignored = 0;
    DWORD size = ::GetFileVersionInfoSizeA(path, &ignored);
    if (size == 0)
        return ST_ERR_NOVERSIONINFO;
    void* block = std::calloc(size, 1);
    if (!block)
        return ST_ERR_NOMEMORY;
    int rc = ST_ERR_VERSIONBLOCK;
    void* value = nullptr;
    UINT length = 0;
    if (::GetFileVersionInfoA(path, 0, size, block) &&
        ::VerQueryValueA(block, "\\", &value, &length) && value) {
        // The root value must lie whole inside the block we own.
        uintptr_t begin = reinterpret_cast<uintptr_t>(block);
        uintptr_t at = reinterpret_cast<uintptr_t>(value);
        if (length >= sizeof(FixedFileInfo) && at >= begin &&
            at - begin <= size - sizeof(FixedFileInfo)) {
            std::memcpy(out, value, sizeof(FixedFileInfo));
            if (out->dwSignature == FIXEDFILEINFO_SIGNATURE)
                rc = ST_OK;
            else
                std::memset(out, 0, sizeof(*out));
        }
    }
    std::free(block);
    return rc;
}

int GetFileVersion(const char* path, uint16_t* a, uint16_t* b, uint16_t* c, uint16_t* d)
{
    FixedFileInfo info;
    int rc = GetFileVersionInfo(path, &info); // zeroed on failure
    if (a)
        *a = HIWORD(info.dwFileVersionMS);
    if (b)
        *b = LOWORD(info.dwFileVersionMS);
    if (c)
        *c = HIWORD(info.dwFileVersionLS);
    if (d)
        *d = LOWORD(info.dwFileVersionLS);
    return rc;
}

int CompareFileVersions(const char* pathA, const char* pathB)
{
    FixedFileInfo x, y;
    if (GetFileVersionInfo(pathA, &x) != ST_OK || GetFileVersionInfo(pathB, &y) != ST_OK)
        return 0;
    return x.dwFileVersionMS == y.dwFileVersionMS && x.dwFileVersionLS == y.dwFileVersionLS;
}

void PlayTone(uint32_t frequency, uint32_t duration)
{
    uint32_t divisor = GetToneDivisor(frequency);
    if (divisor == 0)
        return;
    OSVERSIONINFOA vi;
    if (QueryVersion(&vi) && vi.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS)
        SpeakerTone(divisor, duration);
    else
        ::Beep(frequency, duration);
}

void SetClipboardText(HWND__* window, const char* text)
{
    if (!::OpenClipboard(window))
        return;
    ::EmptyClipboard();
    const char* p = text ? text : "";
    size_t n = std::strlen(p);
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, n + 1);
    if (h) {
        if (void* dst = ::GlobalLock(h)) {
            std::memcpy(dst, p, n + 1);
            ::GlobalUnlock(h);
            if (!::SetClipboardData(CF_TEXT, h))
                ::GlobalFree(h);
        } else {
            ::GlobalFree(h);
        }
    }
    ::CloseClipboard();
}

CTextBuf GetClipboardText(HWND__* window)
{
    if (!::OpenClipboard(window))
        return CTextBuf("");
    CTextBuf text("");
    HANDLE h = ::GetClipboardData(CF_TEXT);
    if (h) {
        const char* p = static_cast<const char*>(::GlobalLock(h));
        if (p) {
            // Another program's block need not be terminated: read no further
            // than the block's own size.
            size_t size = ::GlobalSize(h);
            size_t n = ::strnlen(p, size);
            char* copy = static_cast<char*>(std::malloc(n + 1));
            if (copy) {
                std::memcpy(copy, p, n);
                copy[n] = 0;
                text = copy;
                std::free(copy);
            }
            ::GlobalUnlock(h);
        }
    }
    ::CloseClipboard();
    return text;
}

int IsKeyDown(int virtualKey)
{
    return (::GetAsyncKeyState(virtualKey) & 0x8000) != 0;
}

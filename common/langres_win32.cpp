#include <cstdio>
#include <cstring>

#include "common/filetools.h"
#include "common/langres.h"
#include "common/systools.h"

namespace {
HMODULE g_hResource = nullptr; // the loaded language library, NULL: the module itself
int g_nResourceUsers = 0;      // objects of the module that loaded g_hResource
HWND g_hMainWindow = nullptr;

const char kInternalErrorCaption[] = "Verdanix INTERNAL ERROR";
const char kDllLoadErrorCaption[] = "Verdanix DLL LOAD ERROR";

// The customer-service address of the installation, "" when none is set.
CTextBuf SupportAddress()
{
    char value[512] = {0};
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Korvel\\Verdanix\\3\\Support", 0, KEY_READ,
                      &key) == ERROR_SUCCESS) {
        DWORD type = 0, size = sizeof value - 1;
        if (RegQueryValueExA(key, "SupportURL", nullptr, &type, reinterpret_cast<BYTE*>(value),
                             &size) != ERROR_SUCCESS ||
            type != REG_SZ)
            size = 0;
        value[size < sizeof value ? size : sizeof value - 1] = 0;
        RegCloseKey(key);
    }
    return CTextBuf(value);
}

void ShowErrorBox(const char* caption, const CTextBuf& text)
{
    CTextBuf full(text);
    full += "\n\nYou can reach customer service at:\n";
    full += SupportAddress();
    ::MessageBoxA(GetMainWindowHandle(), full.GetText(), caption, MB_TASKMODAL | MB_ICONERROR);
}
} // namespace

HWND GetMainWindowHandle() { return g_hMainWindow; }
void SetMainWindowHandle(HWND window) { g_hMainWindow = window; }

HMODULE GetResourceHandle()
{
    return g_hResource ? g_hResource : VxThisModule();
}

HMODULE TryLoadResDll(const char* path, int checkVersion)
{
    CTextBuf candidate(path);
    candidate.MakeLower();
    candidate = ToNativePath(candidate.GetText());
    if (checkVersion) {
        CTextBuf self = ToNativePath(GetThisModulePath().GetText());
        if (!CompareFileVersions(candidate.GetText(), self.GetText()))
            return nullptr;
    }
    HMODULE library = ::LoadLibraryA(candidate.GetText());
    if (library) {
        // Every class of the module shares the one resource library; it stays
        // current until the last of them frees it.
        if (library == g_hResource) {
            ++g_nResourceUsers;
        } else {
            g_hResource = library;
            g_nResourceUsers = 1;
        }
    }
    return library;
}

HMODULE LoadResDllWithFallback(const char* folder, const char* base)
{
    const CTextBuf codes[] = {GetLanguageCode(), CTextBuf("En"), CTextBuf("De")};
    for (const CTextBuf& code : codes) {
        HMODULE library = TryLoadResDll(BuildResDllPath(folder, base, code.GetText()).GetText(), 1);
        if (library)
            return library;
    }
    return nullptr;
}

HMODULE LoadModuleResDll(const char* base, int quiet)
{
    HMODULE library = LoadResDllWithFallback(GetThisModuleFolder().GetText(), base);
    if (!library && !quiet) {
        CTextBuf text;
        text.Format("%sRes%s.DLL could not be loaded. Check if the DLL is present and if the file "
                    "version is correct.",
                    base ? base : "", GetLanguageCode().GetText());
        ShowInternalError(text.GetText());
    }
    return library;
}

void FreeResDll(HMODULE library)
{
    if (!library)
        return;
    if (g_hResource == library && --g_nResourceUsers <= 0) {
        g_hResource = nullptr;
        g_nResourceUsers = 0;
    }
    ::FreeLibrary(library);
}

void ShowInternalError(const char* message)
{
    ShowErrorBox(kInternalErrorCaption, CTextBuf(message));
}

void ShowDllLoadError(const char* base)
{
    CTextBuf text;
    text.Format("%s.DLL could not be loaded.\n\nVerdanix or one of its components needs %s.DLL to "
                "run properly.\n\nPlease completely uninstall and reinstall Verdanix.\nIf this "
                "does not help please contact customer service.",
                base ? base : "", base ? base : "");
    ShowErrorBox(kDllLoadErrorCaption, text);
}

CTextBuf LoadResString(unsigned id)
{
    // A string resource holds at most 65535 characters.
    static char buffer[65536];
    int n = ::LoadStringA(GetResourceHandle(), id, buffer, sizeof buffer);
    if (n < 0)
        n = 0;
    buffer[n < static_cast<int>(sizeof buffer) ? n : static_cast<int>(sizeof buffer) - 1] = 0;
    return CTextBuf(buffer);
}

HICON LoadResIcon(unsigned id, int size)
{
    if (size == 0)
        return ::LoadIconA(GetResourceHandle(), MAKEINTRESOURCEA(id));
    return static_cast<HICON>(::LoadImageA(GetResourceHandle(), MAKEINTRESOURCEA(id), IMAGE_ICON,
                                           size, size, LR_DEFAULTCOLOR));
}

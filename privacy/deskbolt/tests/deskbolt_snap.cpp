// deskbolt_snap.exe: pictures of the lock window for a person to look at.
//   deskbolt_snap locked.bmp prompt.bmp picture.bmp
// Wine answers the taskbar's state as auto-hiding and always on top, which
// refuses every lock, and runs as Windows NT; so the lock's class is built
// in here with the system's answers of Windows 98 and a plain taskbar. The
// desktop is locked with picture.bmp, the whole screen saved, then a key
// asks for the password and the screen is saved with the prompt over the
// window; the prompt is cancelled and the lock taken down. The values it
// needs in the configuration store and the AutoRun policy are given back.
#include "platform/win32.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/clients.h"
#include "common/protocol/deskbolt.h"
#include "common/systools.h"
#include "privacy/deskbolt/deskboltobject.h"
#include "privacy/deskbolt/deskboltsystem.h"
#include "testing/screencapture.h"

namespace {

const char kSection[] = "\\Deskbolt";
const char kPolicyKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";
const char kPolicyValue[] = "NoDriveTypeAutoRun";

int NotNt() { return 0; }
uint32_t Win98() { return OSVERSION_WIN98; }
UINT PlainTaskbar() { return 0; }

bool SaveScreen(const char* path)
{
    const RECT all = {0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    const bool ok = SaveScreenRect(all, path);
    if (ok)
        std::printf("saved %s\n", path);
    return ok;
}

void Pump(DWORD ms)
{
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < ms) {
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        ::Sleep(10);
    }
}

struct Prompt {
    const char* path;
    bool saved;
};

// While the password prompt is up on the main thread: the screen saved, the
// prompt cancelled.
DWORD WINAPI ShootPrompt(void* p)
{
    Prompt* prompt = static_cast<Prompt*>(p);
    ::Sleep(1500);
    prompt->saved = SaveScreen(prompt->path);
    struct Enum {
        static BOOL CALLBACK Proc(HWND w, LPARAM)
        {
            DWORD pid = 0;
            ::GetWindowThreadProcessId(w, &pid);
            char cls[64] = {0};
            ::GetClassNameA(w, cls, sizeof cls);
            if (pid == ::GetCurrentProcessId() && std::strcmp(cls, "#32770") == 0 && ::IsWindowVisible(w))
                ::PostMessageA(w, WM_COMMAND, IDCANCEL, 0);
            return TRUE;
        }
    };
    for (int i = 0; i < 5; ++i) {
        ::EnumWindows(&Enum::Proc, 0);
        ::Sleep(300);
    }
    return 0;
}

int32_t Address(const void* p) { return static_cast<int32_t>(reinterpret_cast<uintptr_t>(p)); }

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: deskbolt_snap locked.bmp prompt.bmp picture.bmp\n");
        return 2;
    }
    ::CoInitialize(nullptr);
    DeskboltSystem calls = DeskboltRealSystem();
    calls.isWindowsNT = &NotNt;
    calls.osVersion = &Win98;
    calls.taskbarState = &PlainTaskbar;
    SetDeskboltSystem(&calls);

    HKEY key = nullptr;
    ::RegCreateKeyExA(HKEY_CURRENT_USER, kPolicyKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    BYTE before[64];
    DWORD type = REG_NONE, size = sizeof before;
    const bool hadPolicy =
        key && ::RegQueryValueExA(key, kPolicyValue, nullptr, &type, before, &size) == ERROR_SUCCESS;
    const BYTE ready[4] = {0xFF, 0, 0, 0};
    if (key)
        ::RegSetValueExA(key, kPolicyValue, 0, REG_BINARY, ready, sizeof ready);

    int rc = 1;
    {
        CVerdanixConfigClient config;
        CDeskboltObject object;
        ClientBlock block = {};
        block.m_pszCaption = "Verdanix";
        CParamList init;
        init.SetInt(APIKEY_CLIENTBLOCK, Address(&block));
        DWORD result = 0;
        if (config.CreateInProc() && object.API(APICMD_INIT, 0, &init, &result) == S_OK && result == 0) {
            CParamList password;
            password.SetString(DESKBOLTKEY_PASSWORD, "shots");
            object.API(DESKBOLTCMD_SETINITIALPASSWORD, 0, &password, &result);
            config.SetInt(kSection, "DisplayBitmap", 1);
            config.SetString(kSection, "Bitmap", argv[3]);
            config.SetInt(kSection, "BitmapFitToScreen", 0);
            config.SetInt(kSection, "LockAtOnce", 1);
            CParamList none;
            object.API(DESKBOLTCMD_STARTUP, 0, &none, &result);
            if (result == 0 && object.LockWindow().IsLocked()) {
                Pump(1500);
                const bool locked = SaveScreen(argv[1]);
                Prompt prompt = {argv[2], false};
                HANDLE shooter = ::CreateThread(nullptr, 0, &ShootPrompt, &prompt, 0, nullptr);
                ::PostMessageA(object.LockWindow().GetHandle(), WM_KEYDOWN, 'A', 0);
                Pump(3500);
                ::WaitForSingleObject(shooter, 5000);
                ::CloseHandle(shooter);
                rc = locked && prompt.saved ? 0 : 1;
            } else {
                std::fprintf(stderr, "the desktop was not locked (%lu)\n", result);
            }
            object.API(APICMD_EXIT, 0, &none, &result);
            for (const char* name : {"Locked", "LockAtOnce", "DisplayBitmap", "Bitmap", "BitmapFitToScreen",
                                     "PasswordHash", "PasswordHash2"})
                config.DeleteValue(kSection, name);
        } else {
            std::fprintf(stderr, "the desktop lock could not be made\n");
        }
        config.Release();
    }
    if (key) {
        if (hadPolicy)
            ::RegSetValueExA(key, kPolicyValue, 0, type, before, size);
        else
            ::RegDeleteValueA(key, kPolicyValue);
        ::RegCloseKey(key);
    }
    SetDeskboltSystem(nullptr);
    ::CoUninitialize();
    return rc;
}

#include "shell/hotkeytap/hotkeytap.h"

// One copy of these for every process that loads the library: the hook runs
// in each of them and needs the hook and the target window there too.
#define VX_SHARED __attribute__((section(".vxshare"), shared))
static HHOOK g_hook VX_SHARED = nullptr;
static HWND g_target VX_SHARED = nullptr;

namespace {

UINT HotkeyMessage()
{
    static UINT message = ::RegisterWindowMessageA(HOTKEYTAP_MESSAGE);
    return message;
}

LRESULT CALLBACK HotkeytapProc(int code, WPARAM wParam, LPARAM lParam)
{
    // Only the release of the four hot keys leaves this process, and only
    // for the service window: what else is typed (passwords included) is
    // never passed on. Every event goes on to its target.
    if (code == HC_ACTION && IsHotkeyRelease(wParam, lParam)) {
        HWND target = g_target;
        if (target && ::IsWindow(target))
            ::PostMessageA(target, HotkeyMessage(), wParam, 0);
    }
    return ::CallNextHookEx(g_hook, code, wParam, lParam);
}

} // namespace

extern "C" HHOOK WINAPI InitHotkeytap(HINSTANCE library)
{
    if (g_hook)
        return nullptr;
    g_hook = ::SetWindowsHookExA(WH_KEYBOARD, &HotkeytapProc, library, 0);
    return g_hook;
}

extern "C" DWORD WINAPI DeInitHotkeytap()
{
    if (!g_hook)
        return 0;
    BOOL ok = ::UnhookWindowsHookEx(g_hook);
    g_hook = nullptr;
    return static_cast<DWORD>(ok);
}

extern "C" void WINAPI SetHotkeytapWindow(HWND window) { g_target = window; }

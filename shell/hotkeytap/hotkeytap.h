// Hotkeytap: the keyboard-hook library of the main program. Its hook runs in
// every process that receives keyboard input and passes the release of the
// four hot keys (F9 to F12) to the main program's service window only.
#pragma once

#include "platform/win32.h"

// Bound by name at run time:
//   InitHotkeytap (ordinal 1): installs the hook with the given module as
//     its library; 0 when a hook is installed already or installing fails.
//   DeInitHotkeytap (ordinal 2): removes it; 0 when none was installed, else
//     the system's answer.
//   SetHotkeytapWindow (ordinal 3): the window that receives the hot keys,
//     kept where the hook reads it in every process; NULL stops them.
typedef HHOOK(WINAPI* InitHotkeytapFn)(HINSTANCE library);
typedef DWORD(WINAPI* DeInitHotkeytapFn)();
typedef void(WINAPI* SetHotkeytapWindowFn)(HWND window);

// The message posted to the window: wParam = the virtual-key code.
#define HOTKEYTAP_MESSAGE "VerdanixService_HotKeyHook"

// Whether a keyboard-hook event is the release of one of the hot keys.
inline bool IsHotkeyRelease(WPARAM key, LPARAM flags)
{
    return (static_cast<DWORD>(flags) & 0x80000000u) != 0 && key >= VK_F9 && key <= VK_F12;
}

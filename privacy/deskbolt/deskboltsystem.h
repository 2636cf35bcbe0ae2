// What the desktop lock asks of the system that a test must be able to
// answer itself: the Windows family and version, the binding of the
// workstation lock by name, the taskbar's state and the picture chooser.
// Win32 only.
#pragma once

#include <cstdint>

#include "common/textbuf.h"
#include "platform/win32.h"

struct DeskboltSystem {
    int (*isWindowsNT)();                           // IsWindowsNT
    uint32_t (*osVersion)();                        // GetOsVersionCode
    FARPROC (*findProc)(HMODULE module, const char* name); // GetProcAddress
    UINT (*taskbarState)();                         // SHAppBarMessage ABM_GETSTATE
    // The open-file dialog of the settings page: 1 and out = the file chosen,
    // else 0. start: the file to start at ("" for none).
    int (*pickPicture)(HWND owner, const char* filterText, const char* title, const char* start,
                       CTextBuf& out);
};

// The system's own answers.
const DeskboltSystem& DeskboltRealSystem();
// The answers in force.
const DeskboltSystem& DeskboltSystemCalls();
// Puts calls in force (copied); NULL puts the system's own back.
void SetDeskboltSystem(const DeskboltSystem* calls);

// Windows NT (any version), and Windows NT 5, by the answers in force.
int DeskboltIsWindowsNT();
int DeskboltIsNt5();

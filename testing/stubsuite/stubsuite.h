// Stubsuite.dll: stand-ins for the module classes a program drives, for the
// tests of that program. Sixteen classes, numbered 0 to 15, each a recording
// stand-in: every command it receives is logged with its class number, and
// it answers with the code set for that class and command (0 unless set).
// A class marked absent cannot be created. The log and the settings live in
// the library, which the test process loads in-process; the test reaches
// them through the exports below.
#pragma once

#include <cstdint>

#include "platform/win32.h"

enum { STUB_CLASSES = 16 };

// Class n: {9B3E5C00+n-7A21-4C55-8E10-3F6A2B7C9D40}, interface +0x100.
inline CLSID StubClassId(int n)
{
    return {0x9b3e5c00u + static_cast<uint32_t>(n), 0x7a21, 0x4c55,
            {0x8e, 0x10, 0x3f, 0x6a, 0x2b, 0x7c, 0x9d, 0x40}};
}
inline IID StubInterfaceId(int n)
{
    return {0x9b3e5d00u + static_cast<uint32_t>(n), 0x7a21, 0x4c55,
            {0x8e, 0x10, 0x3f, 0x6a, 0x2b, 0x7c, 0x9d, 0x40}};
}

// The value command of a configuration stand-in: VERDANIXCONFIGCMD_READ with
// the value name under VERDANIXCONFIGKEY_NAME answers result key
// VERDANIXCONFIGKEY_VALUE = the number set for that name.
extern "C" {
typedef void(__cdecl* StubResetFn)();
typedef void(__cdecl* StubSetAbsentFn)(int stubClass, int absent);
typedef void(__cdecl* StubSetReplyFn)(int stubClass, uint32_t command, uint32_t code);
typedef void(__cdecl* StubSetNumberFn)(const char* valueName, int32_t number);
typedef int(__cdecl* StubLogCountFn)();
// Entry i: class, command, dwParam; 0 when i is out of range.
typedef int(__cdecl* StubLogAtFn)(int i, int* stubClass, uint32_t* command, uint32_t* dwParam);
}

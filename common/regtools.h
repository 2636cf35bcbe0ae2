// Registry, system and clipboard tools of the modules (Win32 only): small
// wrappers around the registry calls, the Windows family test, the system's
// name for the diagnostics report, and emptying the clipboard.
//
// A root is one of the predefined HKEY_ handles, or a key the caller holds
// open. Each tool returns 1 on success and 0 on failure unless stated.
#pragma once

#include <cstdint>

#include "common/osname.h"
#include "common/textbuf.h"

#if defined(_WIN32)
#include "platform/win32.h"

// Longest text ReadRegistryText accepts: 259 characters and the terminator.
enum { REGTEXT_BUFFER = 260 };

// Opens root\subKey with full access (KEY_ALL_ACCESS), so the caller may also
// write through the handle; *out is NULL on failure.
int OpenRegistryKey(HKEY root, const char* subKey, HKEY* out);

// Creates root\subKey (non-volatile), or opens it when it exists, with full
// access. With out the key stays open for the caller (*out NULL on
// failure); with out NULL it is closed at once.
int CreateRegistryKey(HKEY root, const char* subKey, HKEY* out);

// Closes a key.
int CloseRegistryKey(HKEY key);

// Deletes root\subKey (on Windows NT it must have no sub-keys).
int DeleteRegistryKey(HKEY root, const char* subKey);

// Deletes root\subKey with all its sub-keys, on every Windows family (the
// sub-keys first, deepest first). Returns 1 when the key is gone, also when
// it did not exist; 0 when a key of the tree could not be deleted (what
// could be deleted is gone).
int DeleteRegistryTree(HKEY root, const char* subKey);

// Reads a REG_SZ value of at most 259 characters into out. The key is opened
// for reading only, so a user without write access (HKEY_LOCAL_MACHINE for a
// limited user) can read it, and closed again. A value stored without its
// terminator is taken as it is, terminated here; the text ends at its first
// 0 byte. Fails, leaving out unchanged, when the key or value is missing,
// the value has another type (REG_EXPAND_SZ, a number, ...) or is longer.
int ReadRegistryText(HKEY root, const char* subKey, const char* valueName, CTextBuf& out);

// Creates or opens root\subKey and writes text (NULL as "") as REG_SZ,
// terminator included.
int WriteRegistryText(HKEY root, const char* subKey, const char* valueName, const char* text);

// Reads a REG_BINARY value into a new block of exactly the value's size,
// taken from the C run-time heap: the caller frees it with free() (a value
// of no bytes gives a 1-byte block and length 0). The key is opened for
// reading only. *buffer and *length are set to NULL and 0 first and stay so
// on failure: key or value missing, another type, no memory, or the value
// growing between the size query and the read.
int ReadRegistryBinary(HKEY root, const char* subKey, const char* valueName, uint8_t** buffer,
                       uint32_t* length);

// Creates or opens root\subKey and writes length bytes as REG_BINARY.
int WriteRegistryBinary(HKEY root, const char* subKey, const char* valueName, const void* bytes,
                        uint32_t length);

// 1 on the Windows NT family (GetVersion with its high bit clear), else 0.
int IsWindowsNT();

// The running system's name: OsNameFromCode(GetOsVersionCode()).
CTextBuf GetOsName();

// Opens the clipboard for window, empties it when that succeeded, and
// closes it again.
void EmptyClipboardOf(HWND window);
#endif

// The one way Win32 files include the system headers. windows.h defines
// macros (DeleteFile, GetFileVersionInfo, MessageBox, FindText, ...) that
// clash with names the suite uses for its own functions; they are undefined
// here, and the system's functions are called by their full A names
// (::DeleteFileA, ::MessageBoxA).
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif

#include <windows.h>
#include <objbase.h>
#include <oleauto.h>
#include <olectl.h>
#include <shellapi.h>
#include <shlobj.h>

#undef DeleteFile
#undef CopyFile
#undef MoveFile
#undef CreateDirectory
#undef RemoveDirectory
#undef GetFileAttributes
#undef SetFileAttributes
#undef GetFileVersionInfo
#undef GetFileVersionInfoSize
#undef MessageBox
#undef FindText
#undef ReplaceText
#undef LoadString
#undef LoadIcon
#undef LoadBitmap
#undef GetModuleFileName
#undef GetUserName
#undef GetComputerName
#undef CreateFile
#undef FindFirstFile
#undef FindNextFile
#undef GetTempPath
#undef GetCurrentDirectory
#undef SetCurrentDirectory
#undef GetObject
#undef SendMessage
#undef PostMessage
#undef GetMessage
#undef DispatchMessage
#undef CreateWindow
#undef CreateDialog
#undef DialogBox
#undef RegisterClass
#undef GetClassName
#undef GetWindowText
#undef SetWindowText
#undef RegOpenKey
#undef RegCreateKey
#undef RegDeleteKey
#undef RegQueryValue
#undef RegSetValue
#undef RegEnumKey
#undef RegEnumValue
#undef RegDeleteValue
#undef ShellExecute
#undef SHFileOperation
#undef Beep
#undef GetVersionEx
#undef OSVERSIONINFO
#undef LoadLibrary
#undef GetCommandLine
#undef FormatMessage
#undef CharUpper
#undef CharLower
#undef Yield

// The instance handle of the module (program or library) that holds the
// caller: each module links its own copy of this code.
HMODULE VxThisModule();

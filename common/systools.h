// System tools: the Windows version as one code, the paths of the running
// module and of its host program, starting programs through the shell,
// opening a folder in Explorer, the four-part file version of a file, a tone
// of given pitch and length, plain-text clipboard access and a key-state
// test.
//
// The decoding parts are portable (sysversion.cpp); the rest is Win32 only
// (systools_win32.cpp). None of them shows a message.
#pragma once

#include <cstdint>

#include "common/textbuf.h"

// Windows version codes; the high word tells the platform (1 9x, 2 NT).
enum : uint32_t {
    OSVERSION_UNKNOWN = 0,        // query failed, other platform, 9x minor 1 to 9
    OSVERSION_WIN95 = 0x10000,    // 9x platform, minor version 0
    OSVERSION_WIN98 = 0x10008,    // 9x platform, minor version 10
    OSVERSION_WINME = 0x10014,    // 9x platform, minor version above 10
    OSVERSION_NTOTHER = 0x20000,  // NT platform, any other major version
    OSVERSION_NT3 = 0x20003,      // NT platform, major version 3
    OSVERSION_NT4 = 0x20004,      // NT platform, major version 4
    OSVERSION_NT5 = 0x20009,      // NT platform, major version 5 (2000 and later 5.x)
};

// Platform identifiers as the system's version query reports them.
enum : uint32_t { OSPLATFORM_WIN32S = 0, OSPLATFORM_9X = 1, OSPLATFORM_NT = 2 };

// Result codes.
enum : int {
    ST_OK = 0,
    ST_ERR_VERSIONBLOCK = 1,     // the version block cannot be read
    ST_ERR_NOMEMORY = 101,       // out of memory
    ST_ERR_SHELL = 150,          // the shell could not start the program
    ST_ERR_NOVERSIONINFO = 200,  // the file has no version information
    ST_ERR_NOFOLDER = 221,       // the folder to open does not exist
};

// The fixed file information of a version resource (its root block), in the
// system's 52-byte layout.
struct FixedFileInfo {
    uint32_t dwSignature;         // 0xFEEF04BD
    uint32_t dwStrucVersion;
    uint32_t dwFileVersionMS;     // parts 1 and 2 (high word, low word)
    uint32_t dwFileVersionLS;     // parts 3 and 4
    uint32_t dwProductVersionMS;
    uint32_t dwProductVersionLS;
    uint32_t dwFileFlagsMask;
    uint32_t dwFileFlags;
    uint32_t dwFileOS;
    uint32_t dwFileType;
    uint32_t dwFileSubtype;
    uint32_t dwFileDateMS;
    uint32_t dwFileDateLS;
};

static_assert(sizeof(FixedFileInfo) == 52, "the fixed file information is 52 bytes");

const uint32_t FIXEDFILEINFO_SIGNATURE = 0xFEEF04BDu;

// ---------------------------------------------------------------------------
// Portable

// The version code of a system that reports this platform identifier and
// major and minor version (see the OSVERSION_ codes).
uint32_t DecodeOsVersion(uint32_t platformId, uint32_t major, uint32_t minor);

// 1 when code is OSVERSION_NT5, else 0.
int IsNt5(uint32_t code);

// 0 for Windows 98, Me and NT 5; 1 for every other code, unknown included.
int IsOldWindows(uint32_t code);

// The interval-timer divisor that makes the PC speaker sound frequency Hz:
// 1193180 / frequency. Returns 0, meaning no tone, when the divisor would not
// fit the timer's 16-bit counter or would be below 2: frequency 0, below 19
// Hz or above 596590 Hz.
uint32_t GetToneDivisor(uint32_t frequency);

// The argument OpenInExplorer hands to explorer.exe for folder: the folder in
// native form without its trailing separator, in double quotes, so that
// blanks or a crafted name cannot make more than one argument; a drive root
// ("C:/") is passed as "C:\" without quotes. "" when the folder is empty or
// holds a '"' (which no Windows folder name can).
CTextBuf MakeExplorerArgument(const char* folder);

#ifdef _WIN32
struct HWND__;

// ---------------------------------------------------------------------------
// Win32

// The version code of the running system (GetVersionExA); 0 when the query
// fails.
uint32_t GetOsVersionCode();

// Full path of the file of the calling module (program or library), in
// internal form; "" when the module's handle cannot be found.
CTextBuf GetThisModulePath();
// Its folder part (ending in '/'), and its file name.
CTextBuf GetThisModuleFolder();
CTextBuf GetThisModuleName();

// Full path of the process's program file, in internal form; its folder part
// and its file name.
CTextBuf GetHostPath();
CTextBuf GetHostFolder();
CTextBuf GetHostName();

// The shell's "open" verb on file, window shown normally, no owner window.
// Returns ST_OK, or ST_ERR_SHELL when the shell reports failure.
int RunProgram(const char* file,        // program or document
               const char* parameters,  // its command line, or NULL
               const char* folder);     // working folder, or NULL

// Opens folder (either path form) in Explorer.
// Returns ST_OK; ST_ERR_NOFOLDER when the folder does not exist (nothing is
// started); ST_ERR_SHELL when the shell cannot start Explorer.
int OpenInExplorer(const char* folder);

// The fixed file information of path's version resource into *out.
// Returns ST_OK; ST_ERR_NOVERSIONINFO when the file has none;
// ST_ERR_NOMEMORY; ST_ERR_VERSIONBLOCK when the block cannot be read or is
// malformed (too short, wrong signature).
int GetFileVersionInfo(const char* path, FixedFileInfo* out);

// The four parts of path's file version: the high and low words of the most
// significant, then of the least significant version word. Each output may
// be NULL; on failure the given outputs are 0.
// Returns as GetFileVersionInfo.
int GetFileVersion(const char* path, uint16_t* a, uint16_t* b, uint16_t* c, uint16_t* d);

// 1 when both files have version information and all four parts are equal;
// else 0 (also when either cannot be read).
int CompareFileVersions(const char* pathA, const char* pathB);

// Sounds frequency Hz for duration milliseconds: Beep on the NT platform, the
// PC speaker through the interval timer on the 9x platform (where Beep
// ignores its arguments). Nothing when GetToneDivisor(frequency) is 0.
void PlayTone(uint32_t frequency, uint32_t duration);

// Puts a copy of text on the clipboard as CF_TEXT, owned by window; nothing
// when the clipboard cannot be opened.
void SetClipboardText(HWND__* window, const char* text);

// The clipboard's CF_TEXT contents; "" when the clipboard cannot be opened or
// holds no text.
CTextBuf GetClipboardText(HWND__* window);

// Non-zero while the virtual key is held down (asynchronous key state).
int IsKeyDown(int virtualKey);
#endif

// Language resource libraries: every module keeps its texts, dialogs, icons
// and bitmaps in "<base>Res<code>.DLL" beside its own file, and takes every
// resource from it once it is loaded. Also the two fatal boxes.
#pragma once

#include <cstdint>

#include "common/textbuf.h"

// The module-wide language pair (one per program or module library).
void SetModuleLanguage(uint16_t index, uint16_t subIndex);
uint16_t GetModuleLanguageIndex();
uint16_t GetModuleSubLanguageIndex();

// Sets the pair from a configuration text ("EN", "EN_US", "EN_GB", "DE",
// "FR", "IT", "ES", any case; anything else is English).
void SetLanguageFromCode(const char* code);
// The file code of an index: 1 "DE", 2 "FR", 3 "ES", 4 "IT", else "EN".
CTextBuf LanguageCodeOf(uint16_t index);
// The file code of the module-wide index.
CTextBuf GetLanguageCode();
// folder + base + "Res" + code + ".DLL".
CTextBuf BuildResDllPath(const char* folder, const char* base, const char* code);

#if defined(_WIN32)
#include "platform/win32.h"

// Loads a candidate (lower-cased, native form). With checkVersion, a library
// whose four-part file version differs from the calling module's is not
// loaded. A loaded library becomes the module's resource library.
HMODULE TryLoadResDll(const char* path, int checkVersion);
// The current code, then "En", then "De", each with the version test.
HMODULE LoadResDllWithFallback(const char* folder, const char* base);
// From the calling module's own folder; unless quiet, a missing library is
// reported in the internal error box.
HMODULE LoadModuleResDll(const char* base, int quiet);
// Frees a library loaded by the above; the module's own file becomes the
// resource library again when it was the current one.
void FreeResDll(HMODULE library);
// The module's current resource library (its own file until one is loaded).
HMODULE GetResourceHandle();

void ShowInternalError(const char* message);
void ShowDllLoadError(const char* base);

CTextBuf LoadResString(unsigned id);
// size 0: the standard size; else size x size pixels.
HICON LoadResIcon(unsigned id, int size);

// The main window of the program or module, NULL when it has none.
HWND GetMainWindowHandle();
void SetMainWindowHandle(HWND window);
#endif

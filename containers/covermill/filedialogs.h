// The open and save dialogs of the carrier maker, the recorder and the
// scanner: the system's standard dialogs with the flags these windows use,
// behind one replaceable function so that a test can answer them. Win32
// only.
#pragma once

#include <string>

#include "platform/win32.h"

struct FileDialogSpec {
    bool save;                 // save dialog (overwrite prompt), else open dialog
    HWND owner;
    std::string title;
    std::string filter;        // description, NUL, patterns, NUL, ... (the final NUL is added)
    std::string defaultExtension; // "" for none
    std::string initialFolder; // native form; "" for the system's choice
    std::string proposedName;  // the name the field starts with
};

// Shows the dialog; 1 with the chosen name (native form) when the user chose
// one, else 0.
typedef int (*FileDialogFn)(const FileDialogSpec& spec, std::string& chosen);

// The system's dialogs: a 260-character name buffer; long names, explorer
// style, no change of the current folder, read-only box hidden, overwrite
// prompt; the open dialog also has a hook, which changes nothing.
int RunSystemFileDialog(const FileDialogSpec& spec, std::string& chosen);

// The function the module's windows call (the system's unless replaced);
// returns the one it replaces.
FileDialogFn SetFileDialogFunction(FileDialogFn fn);
int RunFileDialog(const FileDialogSpec& spec, std::string& chosen);

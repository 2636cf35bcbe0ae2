#include "containers/covermill/filedialogs.h"

#include <commdlg.h>

#include <cstring>

namespace {
FileDialogFn g_pfnFileDialog = &RunSystemFileDialog;

// The hook of the open dialog: it adds nothing, so the dialog behaves as the
// system's own.
UINT_PTR CALLBACK PlainHook(HWND, UINT, WPARAM, LPARAM) { return 0; }
}

int RunSystemFileDialog(const FileDialogSpec& spec, std::string& chosen)
{
    char name[260] = {0};
    std::strncpy(name, spec.proposedName.c_str(), sizeof name - 1);
    std::string filter = spec.filter;
    filter.push_back('\0');
    OPENFILENAMEA ofn;
    std::memset(&ofn, 0, sizeof ofn);
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = spec.owner;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = name;
    ofn.nMaxFile = sizeof name;
    ofn.lpstrTitle = spec.title.empty() ? nullptr : spec.title.c_str();
    ofn.lpstrInitialDir = spec.initialFolder.empty() ? nullptr : spec.initialFolder.c_str();
    ofn.lpstrDefExt = spec.defaultExtension.empty() ? nullptr : spec.defaultExtension.c_str();
    ofn.Flags = OFN_LONGNAMES | OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    BOOL ok;
    if (spec.save) {
        ok = ::GetSaveFileNameA(&ofn);
    } else {
        ofn.Flags |= OFN_ENABLEHOOK;
        ofn.lpfnHook = &PlainHook;
        ok = ::GetOpenFileNameA(&ofn);
    }
    if (!ok)
        return 0;
    chosen = name;
    return 1;
}

FileDialogFn SetFileDialogFunction(FileDialogFn fn)
{
    FileDialogFn old = g_pfnFileDialog;
    g_pfnFileDialog = fn ? fn : &RunSystemFileDialog;
    return old;
}

int RunFileDialog(const FileDialogSpec& spec, std::string& chosen) { return g_pfnFileDialog(spec, chosen); }

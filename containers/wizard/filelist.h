// CWizardFileList: the container manager's folder view of the open
// container's work folder, a list view in the manner of the Explorer's file
// view: system icons and type names, four columns (name, size, type, last
// change), folders first, navigation into subfolders and back up to the
// work folder, opening a file with its program, deleting and copying
// through the shell, and the Explorer's context menu for the selected
// items. Everything it shows is on disk; nothing is written into the
// container here. Win32 only.
#pragma once

#include <cstdint>
#include <vector>

#include "common/clients.h"
#include "common/paramvalue.h"
#include "common/reportlist.h"
#include "common/textbuf.h"
#include "containers/wizard/filelistrules.h"

// The shell's "open" of a file (native path); 0 when started, else 1. The
// system's unless a test sets another (NULL restores it).
typedef int (*FileListOpenFunction)(HWND owner, const char* nativePath);
void SetFileListOpenFunction(FileListOpenFunction function);

// Result of a shell file operation that the user aborted.
enum : uint32_t { FILELIST_ABORTED = 10000 };

// One shell file operation (FO_COPY, FO_DELETE, ...) on sources (internal
// paths; a folder with or without its '/') into target (a folder, "" for a
// delete), with owner as the window of its boxes and the given flags.
// Returns 0, FILELIST_ABORTED when the user aborted it, else the shell's
// code (1 when there is nothing to do).
uint32_t ShellFileOperation(UINT operation, const CTextBufArray& sources, const CTextBuf& target,
                            HWND owner, UINT flags);

class CWizardFileList : public CReportListCtrl {
public:
    CWizardFileList();

    // Binds to the dialog's list view control id and sets up the columns
    // (strings 161-164 of library) and the system image lists.
    BOOL Attach(HWND dialog, int id, HMODULE library);

    // The folder the list may never leave upwards (the work folder); the
    // list shows it. "" empties the list.
    void SetRoot(const CTextBuf& root);
    const CTextBuf& Root() const { return m_root; }
    const CTextBuf& Folder() const { return m_folder; }
    // 1 while a subfolder of the root is shown.
    int CanGoUp() const;

    // Shows folder (internal folder form; it must lie inside the root).
    void ShowFolder(const CTextBuf& folder);
    // Fills the list again from the shown folder; the item selected before
    // is selected again when the folder is the same.
    void Fill();
    void GoUp();

    // The record of the list item at index; NULL outside the list.
    const CParamList* Record(int index) const;
    // The full path of the item at index (a folder ends in '/'); "" outside.
    CTextBuf PathOf(int index) const;
    void SelectedPaths(CTextBufArray& out) const;
    void AllPaths(CTextBufArray& out) const;
    int FindShown(const char* name) const; // the index of the item shown as name, -1 when none

    // Double click or Enter on the item: a folder is shown; a file is opened
    // with the shell's "open", after a question (string 109) when it is a
    // program, a script or a shortcut (failure: string 110). 1 when the
    // shown folder changed.
    int Navigate(int index, CGroundworkClient& support);

    // One shell delete of the selected items, owner as the window; 0,
    // FILELIST_ABORTED or the shell's code; the list is filled again.
    uint32_t DeleteSelected(HWND owner);
    // One shell copy of the paths into the shown folder (no question for new
    // folders); the list is filled again.
    uint32_t CopyIntoFolder(const CTextBufArray& paths, HWND owner);

    // View commands 40001 (small icons), 40002 (details), 40003 (large
    // icons), 59410 (list).
    void SetView(int command);

    // The Explorer's context menu of the selected items at the screen point;
    // the list is filled again afterwards.
    void ShowContextMenu(HWND owner, POINT screen);

private:
    CTextBuf Text(UINT id) const;

    HMODULE m_hLibrary;
    CTextBuf m_root;
    CTextBuf m_folder;
    CTextBuf m_filled; // the folder of the last fill
    std::vector<CParamList> m_records; // item data = index
};

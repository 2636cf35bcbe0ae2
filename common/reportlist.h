// CReportListCtrl: the system's list view in report mode, bound to an
// existing window of class SysListView32 (usually a dialog's control) by
// subclassing it. Besides thin wrappers of the list view's messages it adds
// the item-state operations the windows need (the focused item, selecting
// one item or all of them, the item's application value), a column reset and
// a notification when the focused item changes: after every paint the
// control compares the focused item with the one it reported last and calls
// OnFocusChanged when they differ.
//
// Runs on the thread that owns the window. Win32 only.
#pragma once

#include <cstdint>

#include "common/textbuf.h"
#include "platform/win32.h"

#include <commctrl.h>

class CReportListCtrl {
public:
    // Lists have at most this many columns (DeleteAllColumns).
    enum { kMaxColumns = 20 };

    CReportListCtrl();
    // Destroys the window.
    virtual ~CReportListCtrl();

    // Binds to the list view window (subclassing it). FALSE when the window
    // is missing or this object is bound already.
    BOOL SubclassWindow(HWND list);
    BOOL SubclassDlgItem(int id, HWND dialog);
    // Restores the window's own procedure; the window stays.
    void UnsubclassWindow();
    // Destroys the bound window (harmless when there is none).
    void DestroyWindow();
    HWND GetHandle() const { return m_hWnd; }

    // ---- the list view's own operations ----
    int GetItemCount() const;
    // Inserts a column at index; the column's sub-item is its index. Returns
    // the new column's index, -1 on failure.
    int InsertColumn(int index, const char* title, int format, int width);
    BOOL DeleteColumn(int index);
    int GetColumnCount() const;
    // Inserts an item with text, image and application value; returns its
    // index, -1 on failure.
    int InsertItem(int index, const char* text, int image, uint32_t data);
    BOOL SetItemText(int index, int subItem, const char* text);
    // The text of a cell (at most 1023 characters); "" for a missing one.
    CTextBuf GetItemText(int index, int subItem) const;
    BOOL DeleteItem(int index);
    BOOL DeleteAllItems();
    UINT GetItemState(int index, UINT mask) const;
    BOOL SetItemState(int index, UINT state, UINT mask);
    BOOL EnsureVisible(int index);
    // Redraws the items first to last (clipped to the list) now.
    void RedrawItems(int first, int last);
    int GetTopIndex() const;
    int GetCountPerPage() const;
    int GetSelectedCount() const;
    // Attaches an image list (LVSIL_SMALL, ...); the previous one is returned.
    HIMAGELIST SetImageList(HIMAGELIST images, int which);
    // Changes the window style: the bits of remove go, those of add come.
    void ModifyStyle(DWORD remove, DWORD add);

    // ---- added item-state operations ----
    // Deletes column 0 kMaxColumns times.
    void DeleteAllColumns();
    // Index of the first item with the focused bit; -1 when none or empty.
    int GetFocusItem() const;
    // Gives the item at index the focused bit (and, when select is not 0,
    // the selected bit too); every other item loses the focused bit, its
    // selection stays. An index at or beyond the count means the last item.
    // 1 when set, 0 when the list is empty or index is negative.
    int SetFocusItem(int index, int select);
    // The selected bit of the item; 0 for an index outside the list.
    int IsItemSelected(int index) const;
    // Sets or clears the selected bit of one item; 1 when done, 0 for an
    // index outside the list or when the item cannot be read.
    int SelectItem(int index, int select);
    // 1 when SelectItem succeeded for every item.
    int SelectAll(int select);
    // on == 1: the extended style becomes full-row selection; otherwise every
    // extended style is cleared.
    void SetFullRowSelect(int on);
    // The item's 32-bit application value (0 for an item that cannot be read).
    uint32_t GetItemData(int index) const;
    BOOL SetItemData(int index, uint32_t value);
    // When the focused item differs from the one reported last, remembers it
    // and calls OnFocusChanged with it. Runs after every paint.
    void CheckFocusChange();

    // Last mouse position over the control (client coordinates).
    POINT GetLastMousePos() const { return m_lastMouse; }

protected:
    // The focused item changed to item (-1: none). Empty here.
    virtual void OnFocusChanged(int item);
    // A hook for derived windows; this class never calls it. Empty here.
    virtual void OnListHook();

    // The window procedure the control had before it was bound.
    LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);

private:
    CReportListCtrl(const CReportListCtrl&) = delete;
    CReportListCtrl& operator=(const CReportListCtrl&) = delete;

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_hWnd;
    WNDPROC m_pfnOldProc;
    POINT m_lastMouse;    // 0, 0 at construction
    int m_nReportedFocus; // the item last reported through OnFocusChanged
};

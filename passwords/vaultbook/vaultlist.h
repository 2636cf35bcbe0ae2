// The password list: a report list bound to a VaultDatabase, one row per
// entry. CVaultTableList knows the database: its columns come from a list of
// column descriptions (CParamRecord items), its rows from the table's
// entries, and adding, editing, deleting and duplicating work on the table
// itself. The window that owns the list answers through two callbacks: the
// edit callback shows the entry dialog, the notify callback hears of focus
// moves and of changes to the table. CVaultListCtrl is the manager window's
// list (one image slot per row).
//
// Row data: the text of column 0 is the entry's title, the item's value is
// the index of its entry in key 100 of the table. Every rebuild removes the
// owner-drawn style, so the rows are drawn by the list view itself.
//
// Runs on the thread that owns the window. Win32 only.
#pragma once

#include <cstdint>

#include "common/paramtable.h"
#include "common/reportlist.h"
#include "passwords/vaultbook/vaultrecords.h"

class CVaultTableList;

// Answers of the edit callback.
enum : int {
    VAULTEDIT_UNCHANGED = 0,
    VAULTEDIT_CHANGED = 1,
    VAULTEDIT_RESORT = 2, // changed, and its place in the order may differ
    VAULTEDIT_DELETE = 3,
};

// Codes of the notify callback.
enum : int {
    VAULTLIST_FOCUS = 10,     // value: the focused row's entry index, -1 when none
    VAULTLIST_MODIFIED = 100, // value: the modified flag written into the table
};

// The entry dialog: entry is the entry to edit (for a new one, an entry
// initialised as new, with a template's values), isNew 1 for a new entry.
// Answers a VAULTEDIT_* code.
typedef int (*VaultEditCallback)(VaultDatabase* database, VaultEntry* entry, int isNew,
                                 CParamList* param);
typedef void (*VaultNotifyCallback)(int code, int value, CVaultTableList* list, CParamList* param);

class CVaultTableList : public CReportListCtrl {
public:
    // iconMode 1: a 16 x 16 image list with one slot per row.
    explicit CVaultTableList(uint8_t iconMode = 0);
    // Frees the image list.
    ~CVaultTableList() override;

    // Stored, not owned: the window builds the columns and binds the
    // database after setting them.
    void SetCallbacks(VaultEditCallback edit, CParamList* editParam, VaultNotifyCallback notify,
                      CParamList* notifyParam);
    void SetColumns(const CParamList* columns);
    void SetDatabase(VaultDatabase* database);
    VaultDatabase* GetDatabase() const { return m_pDatabase; }

    // Deletes every column; then, with no column list, one column "?" of
    // width 300, otherwise one column per shown description, in list order.
    void BuildColumns();
    // Sorts the table's entries by the entry order (their stored order
    // changes) and rebuilds, keeping the focused entry (found by its title
    // as it was before the sort).
    void SortAndRebuild();
    // Fills the list from the table (an invalid or missing database leaves
    // it empty). keepFocus: the row of the entry focused before (found by
    // its title) is focused and selected again, row 0 when it is gone;
    // otherwise row 0 is focused without being selected.
    void Rebuild(int keepFocus);
    // Writes every row's texts anew from its entry and repaints.
    void RefreshRows();

    // The entry index the row carries; -1 for an invalid row or index.
    int GetEntryIndex(int row) const;
    // The table's entry the row carries (an item of key 100); NULL for an
    // invalid row.
    CParamValue* GetEntry(int row) const;
    // The row showing the entry whose title is exactly title; -1 when none.
    int FindTitle(const char* title) const;

    // A new entry (with the template's values when given) goes to the edit
    // callback; when it answers changed, the entry is added to the table
    // (its title made unique), the list re-sorted and the new row focused
    // and selected. 1 when an entry was added, else 0.
    int Add(const CParamValue* templ);
    // A copy of the row's entry goes to the edit callback: changed replaces
    // the entry, re-sort also re-sorts, delete deletes the row. Returns the
    // answer; -1 when nothing could be edited.
    int Edit(int row);
    // Removes the row's entry from the table and the row from the list. 1
    // when done.
    int Delete(int row);
    // Deletes the focused row, then focuses the same position (or the last
    // row) without selecting it. 1 when a row was deleted.
    int DeleteFocused();
    // Deletes every selected row, top to bottom; the number deleted.
    int DeleteSelected();
    // Adds a copy of the row's entry (its title made unique), re-sorts and
    // focuses and selects the copy. 1 when done.
    int Duplicate(int row);
    // Writes flag into the table's modified flag and tells the window.
    void MarkModified(uint8_t flag);

    HIMAGELIST GetImageList() const { return m_hImages; }

protected:
    // Tells the window the focused row's entry index.
    void OnFocusChanged(int item) override;

private:
    // 1 when a database is bound and passes the validator.
    int HasValidDatabase() const;
    // The title of the focused row's entry; false when no row has the focus.
    bool FocusedTitle(CTextBuf& title) const;
    // Rebuilds the rows; remembered: the title of the entry to focus and
    // select again (NULL: row 0 is focused without being selected).
    void Fill(const CTextBuf* remembered);
    // The rows' array of the bound table; NULL when key 100 holds no list.
    CParamValueArray* Entries() const;
    void FillRow(int row, const CParamValue& entry);
    void Notify(int code, int value);
    // After an addition: no row selected, the entry titled title focused,
    // selected and scrolled into view.
    void FocusNewRow(const CTextBuf& title);

    VaultEditCallback m_pfnEdit;
    CParamList* m_pEditParam;
    VaultNotifyCallback m_pfnNotify;
    CParamList* m_pNotifyParam;
    VaultDatabase* m_pDatabase;  // not owned
    const CParamList* m_pColumns; // not owned
    uint8_t m_nIconMode;
    HIMAGELIST m_hImages;
};

// The manager window's password list (icon mode 1).
class CVaultListCtrl : public CVaultTableList {
public:
    enum { kTitleWidth = 225 };

    CVaultListCtrl();

    // The list's column descriptions: one column, title, data index 0,
    // shown, width 225, left aligned. columns is emptied first.
    static void MakeColumns(CParamList& columns, const char* title);
};

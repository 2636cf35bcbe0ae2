// CVaultWindow: the password manager window, a modeless dialog (dialog 201
// of the language library) showing the password database as a sorted list
// with a details area for the focused entry. The window never touches the
// database file: it opens and closes the database through VaultbookObject,
// reads the whole VaultDatabase when it opens, edits that copy in memory and
// writes it back when it closes.
//
// A password or user name it puts on the clipboard is taken off again after
// kClipboardDelayMs, and when the manager closes, unless the clipboard
// holds something else by then.
//
// The window's object (VaultbookUIObject) drives it through the operations
// below, each answering the command's result code (common/protocol/
// vaultbook.h). Runs on the thread that created it. Win32 only.
#pragma once

#include <cstdint>

#include "common/clientblock.h"
#include "common/clients.h"
#include "common/paramvalue.h"
#include "common/textbuf.h"
#include "passwords/vaultbook/dragstatic.h"
#include "passwords/vaultbook/vaultlist.h"
#include "passwords/vaultbook/vaultrecords.h"
#include "platform/dialog.h"

class CVaultWindow : public CBitmapDialog {
public:
    // The timer that takes the window's text off the clipboard again.
    enum : UINT_PTR { kClipboardTimer = 1 };
    enum : UINT { kClipboardDelayMs = 30000 };

    // resources: the module's language library (dialog, menu, pictures).
    explicit CVaultWindow(HMODULE resources);
    ~CVaultWindow() override;

    // Creates the hidden window and its clients with the window's own block
    // (caption and language of stored; owner the window itself). 0, or
    // VAULTBOOKRESULT_NOMODULE when the window or a client cannot be made.
    // Nothing happens when the window exists.
    uint32_t CreateManager(const ClientBlock& stored, const char* caption);
    // Closes (an error stops here and is returned), destroys the window and
    // releases the clients.
    uint32_t DestroyManager();

    // VAULTBOOKUICMD_ISCREATED: 0 without window; 2 while busy; else the
    // database state.
    uint32_t GetState();
    int IsCreated() const { return m_bCreated; }
    int IsVisible() const;

    uint32_t Open();
    // Hides, writes back and closes; a failed close shows the window again.
    uint32_t Close();
    uint32_t Show();
    uint32_t Hide();
    uint32_t ChangePassword(ClientBlock* block);
    uint32_t GetPath(CTextBuf& out);
    uint32_t Move(ClientBlock* block);
    uint32_t Backup(ClientBlock* block);

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(int id, int notifyCode, HWND control) override;
    void OnDestroy() override;
    BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;

private:
    // The password list's callbacks (parameter key 60: the window).
    static int EditCallback(VaultDatabase* database, VaultEntry* entry, int isNew, CParamList* param);
    static void NotifyCallback(int code, int value, CVaultTableList* list, CParamList* param);
    static CVaultWindow* FromParam(CParamList* param);

    void SetUpList();
    void EmptyList();
    // The focused row's entry; NULL when none.
    CParamValue* FocusedEntry() const;
    void RefreshDetails();
    // Writes an edited user name or password of the details area into the
    // focused entry (when it differs) and re-sorts the list.
    void CommitDetail(int control);
    void SetTopmost(bool on);
    int IsDebug();

    void OnNewEntry(const CParamValue* templ);
    void OnEdit();
    void OnDelete();
    void OnDuplicate();
    void OnCopy(uint16_t key);
    void OnNewFromClipboard();
    void OnGoOnline();
    void OnChangePassword();
    void OnGenerate();
    void OnKeyExchange();
    void OnCloseCommand();
    void OnTogglePassword();
    void OnListKey(WORD key);
    void OnContextMenu();
    BOOL OnListNotify(const NMHDR* header);

    // The clipboard: the text is put there as CF_TEXT (the clipboard is
    // emptied first); true when it was. ClearClipboard takes it off again
    // unless the clipboard has changed since.
    bool PutOnClipboard(const CTextBuf& text);
    void ClearClipboard();

    int m_bCreated;
    int m_bBusy;
    CTextBuf m_caption;
    ClientBlock m_block;
    CVaultbookClient m_database;
    CGroundworkClient m_support;
    CVerdanixConfigClient m_config;
    VaultDatabase m_entries;
    CParamList m_columns;
    CParamList m_listParams;
    HFONT m_hTitleFont;
    HBITMAP m_hButtons[3];
    HICON m_hBigIcon;
    HICON m_hSmallIcon;
    CVaultListCtrl m_list;
    CDragStatic m_dragPassword;
    CDragStatic m_dragUserName;
    int m_bPasswordShown;
    // The clipboard holds the window's text: its sequence number then.
    bool m_bClipboardOurs;
    DWORD m_nClipboardSequence;
};

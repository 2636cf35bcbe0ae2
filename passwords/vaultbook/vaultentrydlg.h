// The entry dialog of the password manager (dialog 202 of the language
// library): edits one entry's title, user name, password, address template
// and notes, with buttons to delete the entry, open its address, show the
// password and generate a new one. The manager window runs it from the
// password list's edit callback.
//
// Also the one way the suite opens an entry's address (the window's "go
// online" and the dialog's): the question shows the address with the
// password hidden, and the address handed to the shell has the user name
// and the password percent-encoded (VaultEntryBrowserUrl).
//
// Texts and the dialog come from the module's current resource library
// (GetResourceHandle). Runs on the caller's user-interface thread. Win32 only.
#pragma once

#include "common/clientblock.h"
#include "common/clients.h"
#include "common/textbuf.h"
#include "passwords/vaultbook/vaultrecords.h"
#include "platform/dialog.h"

// Results of the entry dialog (the answers the password list expects of its
// edit callback).
enum : int {
    VAULTENTRYDLG_CANCELLED = 0, // the entry is unchanged
    VAULTENTRYDLG_CHANGED = 1,   // the five texts were written back, the title is the same
    VAULTENTRYDLG_RETITLED = 2,  // written back, and the title differs (exact comparison)
    VAULTENTRYDLG_DELETE = 3,    // the user confirmed the deletion of the entry
};

class CVaultEntryDialog : public CDialogWindow {
public:
    // resources: the library holding dialog 202; block: the manager window's
    // block (copied); isNew 1 for an entry that is not in the database yet.
    CVaultEntryDialog(HMODULE resources, const ClientBlock& block, int isNew);
    ~CVaultEntryDialog() override;

    // Fills the texts from entry, shows the dialog modally (owned by the
    // block's owner) and, on OK, writes the five texts back into keys 1,
    // 200, 101, 260 and 250 (the entry's other keys stay). Returns a
    // VAULTENTRYDLG_* code.
    int Run(VaultEntry& entry);

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(int id, int notifyCode, HWND control) override;
    BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;

private:
    void ReadControls();
    void OnOk();
    void OnDelete();
    void OnGoOnline();
    void OnTogglePassword();
    void OnGenerate();
    void WipeTexts();

    ClientBlock m_block;
    CGroundworkClient m_support;
    int m_bNew;
    int m_bPasswordShown;
    CTextBuf m_title;
    CTextBuf m_notes;
    CTextBuf m_password;
    CTextBuf m_url;
    CTextBuf m_userName;
};

// The dialog from the module's resource library; see CVaultEntryDialog::Run.
int RunVaultEntryDialog(const ClientBlock& block, VaultEntry& entry, int isNew);

// Asks whether to open the entry's address (the module's string 22 with the
// address, its password hidden; don't-show-again name
// "Vaultbook_AskIfGoOnline", default answer OK) and, on OK, hands the
// browser address to the shell's "open" action, owned by owner. Nothing
// when the entry has no address. 1 when the address was handed over.
int VaultGoOnline(CGroundworkClient& support, HWND owner, const CParamValue& entry);

// Switches a password field between "*" for every character and plain text.
void SetPasswordShown(HWND field, int shown);

// Wipes a text's characters in place (before it is replaced or freed).
void WipeText(CTextBuf& text);

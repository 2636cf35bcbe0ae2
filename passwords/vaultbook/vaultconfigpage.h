// The password manager's settings page and its provider,
// VaultbookUIConfigObject: where the database file lies, and the actions on
// it (move it, back it up, change the master password), sent at once to the
// manager window object through the provider's window-object client. The
// page has no values of its own to load or apply. Win32 only.
#pragma once

#include <cstdint>

#include "common/classids.h"
#include "common/configpage.h"
#include "common/textbuf.h"

class CConfigVaultbookPropertyPage : public CConfigPropertyPage {
public:
    // resources: Vaultbook's language library; window: the provider's
    // client of the manager window object.
    CConfigVaultbookPropertyPage(HMODULE resources, CVaultbookUIClient* window);

    CTextBuf m_strPath; // the database file shown, native form; "" while it does not exist
    CVaultbookUIClient* m_pWindow;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(int id, int notifyCode, HWND control) override;
    bool DoDataExchange(bool save) override;

private:
    // The buttons after the window object's state, the path after its file.
    void Refresh();
    // Move or back up, the settings sheet owning the database's dialogs.
    void RunOnFile(bool move);
};

class CVaultbookUIConfigObject : public CUIConfigObjectBase {
public:
    // The window-object client is bound to the manager window's class; a
    // test binds it to a stand-in (the references must outlive the object).
    CVaultbookUIConfigObject(const CLSID& windowClass = CLSID_VaultbookUIObject,
                             const IID& windowInterface = IID_IVaultbookUIObject);

    // Released at exit, or with the object when it is still connected then.
    CVaultbookUIClient m_window;

protected:
    uint32_t OnCreateModule() override;
    CConfigPropertyPage* CreatePage() override;
    void OnDestroyModule() override;
};

// The password manager's settings page and its provider (see vaultconfigpage.h).
#include "passwords/vaultbook/vaultconfigpage.h"

#include "common/filetools.h"
#include "common/langres.h"
#include "common/protocol/vaultbook.h"
#include "passwords/vaultbook/vaultbookres.h"

// ---- CConfigVaultbookPropertyPage ---------------------------------------------

CConfigVaultbookPropertyPage::CConfigVaultbookPropertyPage(HMODULE resources,
                                                           CVaultbookUIClient* window)
    : CConfigPropertyPage(resources, IDD_VAULTCONFIG), m_strPath(""), m_pWindow(window)
{
}

BOOL CConfigVaultbookPropertyPage::OnInitDialog()
{
    Refresh();
    return TRUE;
}

void CConfigVaultbookPropertyPage::Refresh()
{
    UpdateData(true);
    // State 1: the window is there with its database open.
    const bool open = m_pWindow && m_pWindow->IsWindowOpen() == VAULTSTATE_OPEN;
    // Changing the password needs the open database, while the window object runs a move or
    // back-up only in state 0. Without a window client, open is false: the password button is off
    // and the other two are on.
    EnableItem(IDC_VAULTCONFIG_CHANGEPASSWORD, open);
    EnableItem(IDC_VAULTCONFIG_MOVE, !open);
    EnableItem(IDC_VAULTCONFIG_BACKUP, !open);

    // Cleared first, so that a path shown earlier disappears when any test below fails. The file
    // is looked up under the path as received; only the text for display is converted to native
    // form.
    m_strPath = "";
    CTextBuf path;
    if (m_pWindow && m_pWindow->GetPath(path) == MODRESULT_OK && path.GetLength() &&
        FileExists(path))
        m_strPath = ToNativePath(path);
    UpdateData(false);
}

bool CConfigVaultbookPropertyPage::DoDataExchange(bool save)
{
    // The path is shown only; nothing on the page is the user's to change.
    if (!save)
        SetItemText(IDC_VAULTCONFIG_PATH, m_strPath.GetText());
    return true;
}

void CConfigVaultbookPropertyPage::RunOnFile(bool move)
{
    UpdateData(true);
    HWND sheet = ::GetParent(GetHandle());
    // The owner must be in the block before the call. Window handles have 32 significant bits on
    // Windows, so the narrowing loses nothing.
    m_clientBlock.m_hOwner = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(sheet));
    if (m_pWindow) {
        if (move)
            m_pWindow->Move(&m_clientBlock);
        else
            m_pWindow->Backup(&m_clientBlock);
    }
    // Runs whatever the call answered: a move may have changed the path, and the window's state
    // decides the buttons anew.
    Refresh();
}

BOOL CConfigVaultbookPropertyPage::OnCommand(int id, int notifyCode, HWND)
{
    if (notifyCode != BN_CLICKED)
        return FALSE;
    switch (id) {
    case IDC_VAULTCONFIG_CHANGEPASSWORD:
        // Off during the call, so a click arriving while the password dialogs run cannot start a
        // second change.
        EnableItem(IDC_VAULTCONFIG_CHANGEPASSWORD, false);
        if (m_pWindow)
            m_pWindow->ChangePassword(nullptr);
        EnableItem(IDC_VAULTCONFIG_CHANGEPASSWORD, true);
        // Has the last word on the button just enabled: if the database is no longer open, it is
        // switched off again.
        Refresh();
        return TRUE;
    case IDC_VAULTCONFIG_MOVE:
        RunOnFile(true);
        return TRUE;
    case IDC_VAULTCONFIG_BACKUP:
        RunOnFile(false);
        return TRUE;
    default:
        return FALSE;
    }
}

// ---- CVaultbookUIConfigObject ----------------------------------------------------

CVaultbookUIConfigObject::CVaultbookUIConfigObject(const CLSID& windowClass,
                                                   const IID& windowInterface)
    : m_window(windowClass, windowInterface)
{
}

uint32_t CVaultbookUIConfigObject::OnCreateModule()
{
    m_hLanguageLibrary = LoadModuleResDll("Vaultbook", 0);
    if (!m_hLanguageLibrary)
        return MODRESULT_NORESDLL;
    if (!m_window.Create(&m_storedBlock))
        return MODRESULT_NOMODULE;
    return MODRESULT_OK;
}

CConfigPropertyPage* CVaultbookUIConfigObject::CreatePage()
{
    // The page keeps a pointer to m_window, so this provider has to outlive the page. The library
    // handle comes from OnCreateModule, which must have succeeded before.
    return new CConfigVaultbookPropertyPage(m_hLanguageLibrary, &m_window);
}

void CVaultbookUIConfigObject::OnDestroyModule() { m_window.Release(); }

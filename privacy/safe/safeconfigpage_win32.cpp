// The Safe's settings page and its provider (see safeconfigpage.h).
#include "privacy/safe/safeconfigpage.h"

#include <cctype>
#include <string>

#include "common/filetools.h"
#include "common/langres.h"
#include "common/protocol/safe.h"
#include "privacy/safe/saferes.h"

namespace {

const char kSection[] = "\\Safe";
const char kDevice[] = "Device";
const char kDisplayOnOpen[] = "DisplayOnOpen";
const char kAutoClose[] = "AutoClose";
const char kOpenAtOnce[] = "OpenAtOnce";

std::string Upper(const char* text)
{
    std::string s(text ? text : "");
    for (char& c : s)
        c = static_cast<char>(::toupper(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

// ---- CConfigSafePropertyPage --------------------------------------------------

CConfigSafePropertyPage::CConfigSafePropertyPage(HMODULE resources, CSafeClient* safe)
    : CConfigPropertyPage(resources, IDD_SAFE_CONFIG), m_bDisplayOnOpen(0), m_bAutoClose(0),
      m_bOpenAtOnce(0), m_pSafe(safe)
{
}

int CConfigSafePropertyPage::LoadSettings()
{
    if (!m_pConfig)
        return 0;
    m_bDisplayOnOpen = m_pConfig->GetInt(kSection, kDisplayOnOpen) == 1 ? 1 : 0;
    m_bOpenAtOnce = m_pConfig->GetInt(kSection, kOpenAtOnce) == 1 ? 1 : 0;
    m_bAutoClose = m_pConfig->GetInt(kSection, kAutoClose) == 1 ? 1 : 0;
    m_strDevice = Upper(m_pConfig->GetString(kSection, kDevice).GetText()).c_str();
    return 0;
}

int CConfigSafePropertyPage::SaveSettings()
{
    // Without a load there is nothing of the user's to write.
    if (!m_bLoaded || !m_pConfig)
        return 0;
    m_pConfig->SetInt(kSection, kDisplayOnOpen, m_bDisplayOnOpen, CONFIG_ROOT_USER);
    m_pConfig->SetInt(kSection, kOpenAtOnce, m_bOpenAtOnce, CONFIG_ROOT_USER);
    m_pConfig->SetInt(kSection, kAutoClose, m_bAutoClose, CONFIG_ROOT_USER);
    m_pConfig->SetString(kSection, kDevice, m_strDevice.GetText(), CONFIG_ROOT_USER);
    return 0;
}

BOOL CConfigSafePropertyPage::OnInitDialog()
{
    Refresh();
    return TRUE;
}

void CConfigSafePropertyPage::FillDriveList()
{
    HWND list = GetItem(IDC_SAFE_DRIVE);
    if (!list)
        return;
    ::SendMessageA(list, CB_RESETCONTENT, 0, 0);
    const std::string wanted = Upper(m_strDevice.GetText());
    int selected = -1;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const char root[] = {letter, ':', '\\', 0};
        const UINT type = ::GetDriveTypeA(root);
        if (type != DRIVE_UNKNOWN && type != DRIVE_NO_ROOT_DIR)
            continue;
        const char name[] = {letter, ':', 0};
        LRESULT index = ::SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        if (index >= 0 && wanted == name)
            selected = static_cast<int>(index);
    }
    if (selected < 0 && ::SendMessageA(list, CB_GETCOUNT, 0, 0) > 0)
        selected = 0;
    ::SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

void CConfigSafePropertyPage::Refresh()
{
    const uint32_t state = m_pSafe ? m_pSafe->GetState() : SAFESTATE_CLOSED;
    EnableItem(IDC_SAFE_CHANGEPASSWORD, state == SAFESTATE_OPEN);

    const bool closed = state == SAFESTATE_CLOSED;
    EnableItem(IDC_SAFE_MOVE, closed);
    EnableItem(IDC_SAFE_BACKUP, closed);
    EnableItem(IDC_SAFE_DRIVE, closed);
    if (closed)
        FillDriveList();
    else
        ::SendMessageA(GetItem(IDC_SAFE_DRIVE), CB_RESETCONTENT, 0, 0);

    m_strPath = "";
    CTextBuf path;
    if (m_pSafe && m_pSafe->GetPath(path) == MODRESULT_OK && path.GetLength() && FileExists(path))
        m_strPath = ToNativePath(path);
    if (!m_strPath.GetLength()) {
        EnableItem(IDC_SAFE_MOVE, false);
        EnableItem(IDC_SAFE_BACKUP, false);
    }
    UpdateData(false);
}

void CConfigSafePropertyPage::TakeDrive()
{
    HWND list = GetItem(IDC_SAFE_DRIVE);
    if (!list)
        return;
    LRESULT index = ::SendMessageA(list, CB_GETCURSEL, 0, 0);
    if (index < 0)
        return;
    LRESULT length = ::SendMessageA(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length <= 0)
        return;
    std::string text(static_cast<size_t>(length) + 1, '\0');
    ::SendMessageA(list, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&text[0]));
    m_strDevice = Upper(text.c_str()).c_str();
}

bool CConfigSafePropertyPage::DoDataExchange(bool save)
{
    if (save) {
        m_bDisplayOnOpen = IsChecked(IDC_SAFE_DISPLAYONOPEN) ? 1 : 0;
        m_bAutoClose = IsChecked(IDC_SAFE_AUTOCLOSE) ? 1 : 0;
        m_bOpenAtOnce = IsChecked(IDC_SAFE_OPENATONCE) ? 1 : 0;
    } else {
        SetCheck(IDC_SAFE_DISPLAYONOPEN, m_bDisplayOnOpen != 0);
        SetCheck(IDC_SAFE_AUTOCLOSE, m_bAutoClose != 0);
        SetCheck(IDC_SAFE_OPENATONCE, m_bOpenAtOnce != 0);
        SetItemText(IDC_SAFE_PATH, m_strPath.GetText());
    }
    return true;
}

BOOL CConfigSafePropertyPage::OnKillActive()
{
    UpdateData(true);
    TakeDrive();
    return TRUE;
}

void CConfigSafePropertyPage::RunOnFile(bool move)
{
    UpdateData(true);
    TakeDrive();
    HWND sheet = ::GetParent(GetHandle());
    m_clientBlock.m_hOwner = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(sheet));
    if (m_pSafe) {
        if (move)
            m_pSafe->Move(&m_clientBlock);
        else
            m_pSafe->Backup(&m_clientBlock);
    }
    Refresh();
}

BOOL CConfigSafePropertyPage::OnCommand(int id, int notifyCode, HWND)
{
    if (notifyCode != BN_CLICKED)
        return FALSE;
    switch (id) {
    case IDC_SAFE_CHANGEPASSWORD:
        EnableItem(IDC_SAFE_CHANGEPASSWORD, false);
        if (m_pSafe)
            m_pSafe->ChangePassword();
        EnableItem(IDC_SAFE_CHANGEPASSWORD, true);
        return TRUE;
    case IDC_SAFE_MOVE:
        RunOnFile(true);
        return TRUE;
    case IDC_SAFE_BACKUP:
        RunOnFile(false);
        return TRUE;
    default:
        return FALSE;
    }
}

// ---- CSafeUIConfigObject -------------------------------------------------------

uint32_t CSafeUIConfigObject::OnCreateModule()
{
    m_hLanguageLibrary = LoadModuleResDll("Safe", 0);
    if (!m_hLanguageLibrary)
        return MODRESULT_NORESDLL;
    if (!m_safe.Create(&m_storedBlock))
        return MODRESULT_NOMODULE;
    return MODRESULT_OK;
}

CConfigPropertyPage* CSafeUIConfigObject::CreatePage()
{
    return new CConfigSafePropertyPage(m_hLanguageLibrary, &m_safe);
}

void CSafeUIConfigObject::OnDestroyModule() { m_safe.Release(); }

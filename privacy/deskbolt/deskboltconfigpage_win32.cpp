#include "privacy/deskbolt/deskboltconfigpage.h"

#include "common/filetools.h"
#include "common/langres.h"
#include "privacy/deskbolt/deskboltres.h"
#include "privacy/deskbolt/deskboltsettings.h"
#include "privacy/deskbolt/deskboltsystem.h"

namespace {

CTextBuf Text(HMODULE resources, unsigned id)
{
    char text[512] = {0};
    if (!resources || ::LoadStringA(resources, id, text, sizeof text) <= 0)
        return CTextBuf("");
    return CTextBuf(text);
}

} // namespace

// ---- CConfigDeskboltPropertyPage -------------------------------------------------

CConfigDeskboltPropertyPage::CConfigDeskboltPropertyPage(HMODULE resources, CDeskboltClient* deskbolt)
    : CConfigPropertyPage(resources, IDD_DESKBOLT_CONFIG), m_bLockAtOnce(0), m_bDisplayBitmap(0),
      m_bFitToScreen(0), m_strBitmap(""), m_pDeskbolt(deskbolt)
{
}

int CConfigDeskboltPropertyPage::LoadSettings()
{
    if (!m_pConfig)
        return 0;
    m_bLockAtOnce = m_pConfig->GetInt(kDeskboltSection, kDeskboltLockAtOnce) != 0 ? 1 : 0;
    m_bDisplayBitmap = m_pConfig->GetInt(kDeskboltSection, kDeskboltDisplayBitmap) != 0 ? 1 : 0;
    m_bFitToScreen = m_pConfig->GetInt(kDeskboltSection, kDeskboltBitmapFitToScreen) != 0 ? 1 : 0;
    const CTextBuf picture = m_pConfig->GetString(kDeskboltSection, kDeskboltBitmap);
    m_strBitmap = !picture.IsEmpty() && FileExists(picture) ? ToNativePath(picture) : CTextBuf("");
    if (GetHandle())
        UpdateData(false);
    return 0;
}

int CConfigDeskboltPropertyPage::SaveSettings()
{
    if (!m_bLoaded || !m_pConfig)
        return 0;
    m_pConfig->SetInt(kDeskboltSection, kDeskboltLockAtOnce, m_bLockAtOnce);
    m_pConfig->SetInt(kDeskboltSection, kDeskboltDisplayBitmap, m_bDisplayBitmap);
    m_pConfig->SetInt(kDeskboltSection, kDeskboltBitmapFitToScreen, m_bFitToScreen);
    m_pConfig->SetString(kDeskboltSection, kDeskboltBitmap, ToInternalPath(m_strBitmap).GetText());
    return 0;
}

BOOL CConfigDeskboltPropertyPage::OnInitDialog()
{
    UpdateData(false);
    return TRUE;
}

bool CConfigDeskboltPropertyPage::DoDataExchange(bool save)
{
    if (save) {
        m_bLockAtOnce = IsChecked(IDC_DESKBOLT_LOCKATONCE) ? 1 : 0;
        m_bDisplayBitmap = IsChecked(IDC_DESKBOLT_DISPLAYPICTURE) ? 1 : 0;
        m_bFitToScreen = IsChecked(IDC_DESKBOLT_FITTOSCREEN) ? 1 : 0;
        m_strBitmap = CTextBuf(GetItemText(IDC_DESKBOLT_PICTURE));
    } else {
        SetCheck(IDC_DESKBOLT_LOCKATONCE, m_bLockAtOnce != 0);
        SetCheck(IDC_DESKBOLT_DISPLAYPICTURE, m_bDisplayBitmap != 0);
        SetCheck(IDC_DESKBOLT_FITTOSCREEN, m_bFitToScreen != 0);
        SetItemText(IDC_DESKBOLT_PICTURE, m_strBitmap.GetText());
        EnablePictureItems();
    }
    return true;
}

void CConfigDeskboltPropertyPage::EnablePictureItems()
{
    const bool shown = IsChecked(IDC_DESKBOLT_DISPLAYPICTURE);
    EnableItem(IDC_DESKBOLT_FITTOSCREEN, shown);
    EnableItem(IDC_DESKBOLT_CHOOSEPICTURE, shown);
    EnableItem(IDC_DESKBOLT_PICTURE, shown);
}

void CConfigDeskboltPropertyPage::ChoosePicture()
{
    const CTextBuf current(GetItemText(IDC_DESKBOLT_PICTURE));
    const bool exists = !current.IsEmpty() && FileExists(current);
    CTextBuf chosen;
    const HMODULE resources = GetResources();
    if (!DeskboltSystemCalls().pickPicture(GetHandle(),
                                           Text(resources, IDS_DESKBOLT_PICTUREFILTER).GetText(),
                                           Text(resources, IDS_DESKBOLT_PICTURETITLE).GetText(),
                                           exists ? current.GetText() : "", chosen))
        return;
    if (!chosen.IsEmpty() && FileExists(chosen))
        SetItemText(IDC_DESKBOLT_PICTURE, ToNativePath(chosen).GetText());
}

BOOL CConfigDeskboltPropertyPage::OnCommand(int id, int notifyCode, HWND)
{
    if (notifyCode != BN_CLICKED)
        return FALSE;
    switch (id) {
    case IDC_DESKBOLT_DISPLAYPICTURE:
        EnablePictureItems();
        return TRUE;
    case IDC_DESKBOLT_CHOOSEPICTURE:
        ChoosePicture();
        return TRUE;
    case IDC_DESKBOLT_SETPASSWORD:
        EnableItem(IDC_DESKBOLT_SETPASSWORD, false);
        if (m_pDeskbolt)
            m_pDeskbolt->ChangePassword();
        EnableItem(IDC_DESKBOLT_SETPASSWORD, true);
        return TRUE;
    default:
        return FALSE;
    }
}

// ---- CConfigDeskboltNTPropertyPage -----------------------------------------------

CConfigDeskboltNTPropertyPage::CConfigDeskboltNTPropertyPage(HMODULE resources)
    : CConfigPropertyPage(resources, IDD_DESKBOLT_CONFIGNT), m_bLockAtOnce(0)
{
}

int CConfigDeskboltNTPropertyPage::LoadSettings()
{
    if (!m_pConfig)
        return 0;
    m_bLockAtOnce = m_pConfig->GetInt(kDeskboltSection, kDeskboltLockAtOnce) != 0 ? 1 : 0;
    if (GetHandle())
        UpdateData(false);
    return 0;
}

int CConfigDeskboltNTPropertyPage::SaveSettings()
{
    if (!m_bLoaded || !m_pConfig)
        return 0;
    m_pConfig->SetInt(kDeskboltSection, kDeskboltLockAtOnce, m_bLockAtOnce);
    return 0;
}

bool CConfigDeskboltNTPropertyPage::DoDataExchange(bool save)
{
    if (save)
        m_bLockAtOnce = IsChecked(IDC_DESKBOLT_LOCKATONCE) ? 1 : 0;
    else
        SetCheck(IDC_DESKBOLT_LOCKATONCE, m_bLockAtOnce != 0);
    return true;
}

// ---- CDeskboltUIConfigObject -----------------------------------------------------

uint32_t CDeskboltUIConfigObject::OnCreateModule()
{
    if (DeskboltIsWindowsNT() && !DeskboltIsNt5())
        return MODRESULT_NOTSUPPORTED;
    m_hLanguageLibrary = LoadModuleResDll("Deskbolt", 0);
    if (!m_hLanguageLibrary)
        return MODRESULT_NORESDLL;
    if (!m_deskbolt.Create(&m_storedBlock))
        return MODRESULT_NOMODULE;
    return MODRESULT_OK;
}

CConfigPropertyPage* CDeskboltUIConfigObject::CreatePage()
{
    if (DeskboltIsNt5())
        return new CConfigDeskboltNTPropertyPage(m_hLanguageLibrary);
    return new CConfigDeskboltPropertyPage(m_hLanguageLibrary, &m_deskbolt);
}

void CDeskboltUIConfigObject::OnDestroyModule() { m_deskbolt.Release(); }

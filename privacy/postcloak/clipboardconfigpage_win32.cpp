// The clipboard encryption's settings page and its provider (see
// clipboardconfigpage.h).
#include "privacy/postcloak/clipboardconfigpage.h"

#include "common/langres.h"
#include "privacy/postcloak/clipboardobject.h"
#include "privacy/postcloak/postcloakres.h"

// ---- CConfigPostcloakPropertyPage ---------------------------------------------

CConfigPostcloakPropertyPage::CConfigPostcloakPropertyPage(HMODULE resources,
                                                           CClipboardClient* clipboard)
    : CConfigPropertyPage(resources, IDD_POSTCLOAK_CONFIG), m_bDecryptFinish(0),
      m_bEncryptText(0), m_bSelection(0), m_pClipboard(clipboard)
{
}

// Fills the three switches from the store. Without a configuration client they keep their values,
// and the answer is 0 all the same.
int CConfigPostcloakPropertyPage::LoadSettings()
{
    if (!m_pConfig)
        return 0;
    // The comparison brings a stored value down to 0 or 1: a stored 5 becomes 1.
    m_bDecryptFinish = m_pConfig->GetDontShow(kPostcloakDecryptFinishEx) != 0;
    m_bEncryptText = m_pConfig->GetDontShow(kPostcloakEncryptText) != 0;
    m_bSelection = m_pConfig->GetDontShow(kPostcloakSelection) != 0;
    // Loading may come before the window exists; OnInitDialog then shows the values.
    if (GetHandle())
        UpdateData(false);
    return 0;
}

int CConfigPostcloakPropertyPage::SaveSettings()
{
    // Without a load there is nothing of the user's to write.
    if (!m_bLoaded || !m_pConfig)
        return 0;
    // With a window the boxes are read first, so the latest clicks are stored. Without one the
    // members are written as they stand.
    if (GetHandle())
        UpdateData(true);
    m_pConfig->SetDontShow(kPostcloakDecryptFinishEx, m_bDecryptFinish ? 1 : 0);
    m_pConfig->SetDontShow(kPostcloakEncryptText, m_bEncryptText ? 1 : 0);
    m_pConfig->SetDontShow(kPostcloakSelection, m_bSelection ? 1 : 0);
    return 0;
}

BOOL CConfigPostcloakPropertyPage::OnInitDialog()
{
    // Shows what LoadSettings read while there were no boxes to set.
    UpdateData(false);
    return TRUE;
}

BOOL CConfigPostcloakPropertyPage::OnKillActive()
{
    // Leaving the page only brings the members up to date; the store is written in SaveSettings.
    UpdateData(true);
    return TRUE;
}

// With save the boxes are copied to the members, without it the members to the boxes. A new switch
// needs a line in both halves, and one each in LoadSettings and SaveSettings.
bool CConfigPostcloakPropertyPage::DoDataExchange(bool save)
{
    if (save) {
        m_bDecryptFinish = IsChecked(IDC_POSTCLOAK_CFG_DECRYPTFINISH) ? 1 : 0;
        m_bEncryptText = IsChecked(IDC_POSTCLOAK_CFG_ENCRYPTTEXT) ? 1 : 0;
        m_bSelection = IsChecked(IDC_POSTCLOAK_CFG_SELECTION) ? 1 : 0;
    } else {
        SetCheck(IDC_POSTCLOAK_CFG_DECRYPTFINISH, m_bDecryptFinish != 0);
        SetCheck(IDC_POSTCLOAK_CFG_ENCRYPTTEXT, m_bEncryptText != 0);
        SetCheck(IDC_POSTCLOAK_CFG_SELECTION, m_bSelection != 0);
    }
    return true;
}

// ---- CClipboardUIConfigObject ----------------------------------------------------

CClipboardUIConfigObject::CClipboardUIConfigObject(const CLSID& clipboardClass,
                                                   const IID& clipboardInterface)
    : m_clipboard(clipboardClass, clipboardInterface)
{
}

uint32_t CClipboardUIConfigObject::OnCreateModule()
{
    // The library comes first because CreatePage hands it to the page as the source of its dialog
    // template.
    m_hLanguageLibrary = LoadModuleResDll("Postcloak", 0);
    if (!m_hLanguageLibrary)
        return MODRESULT_NORESDLL;
    if (!m_clipboard.Create(&m_storedBlock))
        return MODRESULT_NOMODULE;
    return MODRESULT_OK;
}

// The page keeps a bare pointer to m_clipboard, so this object must outlive the page.
CConfigPropertyPage* CClipboardUIConfigObject::CreatePage()
{
    return new CConfigPostcloakPropertyPage(m_hLanguageLibrary, &m_clipboard);
}

void CClipboardUIConfigObject::OnDestroyModule() { m_clipboard.Release(); }

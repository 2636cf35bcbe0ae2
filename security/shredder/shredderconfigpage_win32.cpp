// The shredder's settings page and its provider (see shredderconfigpage.h).
#include "security/shredder/shredderconfigpage.h"

#include "common/langres.h"
#include "common/protocol/shredder.h"
#include "security/shredder/shredderres.h"

// ---- CConfigShredderPropertyPage ------------------------------------------------

CConfigShredderPropertyPage::CConfigShredderPropertyPage(HMODULE resources)
    : CConfigPropertyPage(resources, IDD_SHREDDER_CONFIG), m_nMode(0)
{
}

int CConfigShredderPropertyPage::LoadSettings()
{
    m_nMode = m_pConfig && m_pConfig->GetInt(SHREDDER_SECTION, SHREDDER_MODEVALUE) ==
                               SHREDDERMODE_THREEPASSES
                  ? 1
                  : 0;
    return 0;
}

int CConfigShredderPropertyPage::SaveSettings()
{
    // Without a load the page holds no choice of the user's: the setting
    // stays as it is.
    if (!m_bLoaded || !m_pConfig)
        return 0;
    m_pConfig->SetInt(SHREDDER_SECTION, SHREDDER_MODEVALUE,
                      m_nMode == 1 ? SHREDDERMODE_THREEPASSES : SHREDDERMODE_ONEPASS,
                      CONFIG_ROOT_USER);
    return 0;
}

bool CConfigShredderPropertyPage::DoDataExchange(bool save)
{
    if (save) {
        m_nMode = IsChecked(IDC_SHREDDER_THREEPASSES) ? 1 : 0;
    } else {
        SetCheck(IDC_SHREDDER_ONEPASS, m_nMode != 1);
        SetCheck(IDC_SHREDDER_THREEPASSES, m_nMode == 1);
    }
    return true;
}

// ---- CShredderUIConfigObject ----------------------------------------------------

uint32_t CShredderUIConfigObject::OnCreateModule()
{
    m_hLanguageLibrary = LoadModuleResDll("Shredder", 0);
    return m_hLanguageLibrary ? MODRESULT_OK : MODRESULT_NORESDLL;
}

CConfigPropertyPage* CShredderUIConfigObject::CreatePage()
{
    return new CConfigShredderPropertyPage(m_hLanguageLibrary);
}

// The trace eraser's settings page and its provider (see tracewipeconfigpage.h).
#include "privacy/tracewipe/tracewipeconfigpage.h"

#include "common/langres.h"
#include "common/protocol/tracewipe.h"
#include "privacy/tracewipe/tracewiperes.h"

// ---- CConfigTracewipePropertyPage -----------------------------------------------

CConfigTracewipePropertyPage::CConfigTracewipePropertyPage(HMODULE resources)
    : CConfigPropertyPage(resources, IDD_TRACEWIPE_CONFIG), m_bShutDownCleanUp(0)
{
}

int CConfigTracewipePropertyPage::LoadSettings()
{
    m_bShutDownCleanUp =
        m_pConfig && m_pConfig->GetInt(TRACEWIPE_SECTION, TRACEWIPE_SHUTDOWNCLEANUP) != 0 ? 1 : 0;
    return 0;
}

int CConfigTracewipePropertyPage::SaveSettings()
{
    // Without a load the page holds no choice of the user's.
    if (!m_bLoaded || !m_pConfig)
        return 0;
    m_pConfig->SetInt(TRACEWIPE_SECTION, TRACEWIPE_SHUTDOWNCLEANUP, m_bShutDownCleanUp ? 1 : 0,
                      CONFIG_ROOT_USER);
    return 0;
}

bool CConfigTracewipePropertyPage::DoDataExchange(bool save)
{
    if (save)
        m_bShutDownCleanUp = IsChecked(IDC_TRACEWIPE_SHUTDOWNCLEANUP) ? 1 : 0;
    else
        SetCheck(IDC_TRACEWIPE_SHUTDOWNCLEANUP, m_bShutDownCleanUp != 0);
    return true;
}

// ---- CTracewipeUIConfigObject ---------------------------------------------------

uint32_t CTracewipeUIConfigObject::OnCreateModule()
{
    m_hLanguageLibrary = LoadModuleResDll("Tracewipe", 0);
    if (!m_hLanguageLibrary)
        return MODRESULT_NORESDLL;
    // The page is only offered when the trace eraser itself can be had.
    CTracewipeClient tracewipe;
    const int ok = tracewipe.Create(&m_storedBlock);
    tracewipe.Release();
    return ok ? MODRESULT_OK : MODRESULT_NOMODULE;
}

CConfigPropertyPage* CTracewipeUIConfigObject::CreatePage()
{
    return new CConfigTracewipePropertyPage(m_hLanguageLibrary);
}

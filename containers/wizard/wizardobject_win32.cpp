// The classes of Wizard.dll (see wizardobject.h).
#include "containers/wizard/wizardobject.h"

#include "common/langres.h"
#include "containers/wizard/wizardres.h"

uint32_t CWizardObject::Init()
{
    m_hLanguageLibrary = LoadModuleResDll("Wizard", 0);
    if (!m_hLanguageLibrary)
        return MODRESULT_NORESDLL;
    char text[512] = {0};
    ::LoadStringA(m_hLanguageLibrary, IDS_WIZARD_TITLE, text, sizeof text);
    m_caption = text;
    m_storedBlock.m_pszCaption = m_caption.GetText();
    m_storedBlock.m_hIcon = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(
        ::LoadIconA(m_hLanguageLibrary, MAKEINTRESOURCEA(IDI_WIZARD))));
    if (!m_support.Create(&m_storedBlock) || !m_config.Create(&m_storedBlock) ||
        !m_phrasebox.Create(&m_storedBlock)) {
        Exit();
        FreeResDll(m_hLanguageLibrary);
        m_hLanguageLibrary = nullptr;
        return MODRESULT_NOMODULE;
    }
    return MODRESULT_OK;
}

void CWizardObject::Exit()
{
    m_phrasebox.Release();
    m_config.Release();
    m_support.Release();
}

uint32_t CWizardObject::Run(int32_t mode, const CTextBufArray* paths)
{
    const uint32_t ready =
        m_document.Setup(m_storedBlock, m_hLanguageLibrary, &m_support, &m_config, &m_phrasebox);
    if (ready != WIZARD_OK)
        return ready;
    m_document.m_nStartMode = mode;
    if (paths)
        m_document.m_startPaths.Copy(*paths);
    {
        CManagerDialog dialog(m_document);
        HWND owner = reinterpret_cast<HWND>(static_cast<uintptr_t>(m_storedBlock.m_hOwner));
        dialog.DoModal(owner && ::IsWindow(owner) ? owner : VxDefaultDialogOwner());
    }
    // A container still open when the window went (it cannot be closed
    // without the user) is discarded, so that its work folder does not stay.
    if (m_document.m_nState != WIZARDSTATE_NONE)
        m_document.m_kapsel.CloseSession(nullptr);
    m_document.Teardown();
    // The borrowed clients get the object's own block back.
    m_support.SetClient(&m_storedBlock);
    m_phrasebox.SetClient(&m_storedBlock);
    return MODRESULT_OK;
}

uint32_t CWizardObject::OnCommand(uint32_t command, uint32_t, CParamList* params)
{
    switch (command) {
    case APICMD_INIT:
        return Init();
    case APICMD_EXIT:
        Exit();
        return MODRESULT_OK;
    case WIZARDCMD_SHOW:
        return Run(0, nullptr);
    case WIZARDCMD_SHOWWITH: {
        const uint32_t address = static_cast<uint32_t>(params->GetInt(WIZARDKEY_PATHS, 0));
        const CTextBufArray* paths =
            reinterpret_cast<const CTextBufArray*>(static_cast<uintptr_t>(address));
        return Run(params->GetInt(WIZARDKEY_MODE, 0), paths);
    }
    default:
        return MODRESULT_OK;
    }
}

// ---- the settings page and its provider ---------------------------------------------------

CConfigWizardPropertyPage::CConfigWizardPropertyPage(HMODULE resources)
    : CConfigPropertyPage(resources, IDD_WIZARD_CONFIG)
{
}

uint32_t CWizardUIConfigObject::OnCreateModule() { return MODRESULT_NOMODULE; }

CConfigPropertyPage* CWizardUIConfigObject::CreatePage()
{
    return new CConfigWizardPropertyPage(m_hLanguageLibrary);
}

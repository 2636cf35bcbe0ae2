// WelcomeObject (see welcomeobject.h).
#include "shell/welcome/welcomeobject.h"

#include "common/langres.h"
#include "common/protocol/welcome.h"
#include "shell/welcome/welcomeres.h"
#include "shell/welcome/welcomesheet.h"

namespace {

const char kShellExtensionValue[] = "ShellExtensionActive";
const char kInitCompleteValue[] = "WelcomeInitComplete";

} // namespace

uint32_t CWelcomeObject::OnCommand(uint32_t command, uint32_t, CParamList*)
{
    switch (command) {
    case APICMD_INIT:
        return Init();
    case APICMD_EXIT:
        Exit();
        return MODRESULT_OK;
    case WELCOMECMD_RUN:
        return RunWizard();
    default:
        return MODRESULT_OK;
    }
}

uint32_t CWelcomeObject::Init()
{
    m_hLanguageLibrary = LoadModuleResDll("Welcome", 0);
    if (!m_hLanguageLibrary)
        return MODRESULT_NORESDLL;
    m_support.Create(&m_storedBlock);
    m_config.Create(&m_storedBlock);
    if (m_support.IsConnected() && m_config.IsConnected()) {
        // The wizard's own icon for its dialogs, in place of the caller's.
        m_storedBlock.m_hIcon = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(
            ::LoadImageA(m_hLanguageLibrary, MAKEINTRESOURCEA(IDI_WELCOME), IMAGE_ICON, 0, 0,
                         LR_DEFAULTSIZE | LR_SHARED)));
        m_phrasebox.Create(&m_storedBlock);
    }
    if (m_support.IsConnected() && m_config.IsConnected() && m_phrasebox.IsConnected())
        return MODRESULT_OK;
    Exit();
    FreeResDll(m_hLanguageLibrary);
    m_hLanguageLibrary = nullptr;
    return MODRESULT_NOMODULE;
}

void CWelcomeObject::Exit()
{
    m_phrasebox.Release();
    m_config.Release();
    m_support.Release();
}

uint32_t CWelcomeObject::RunWizard()
{
    if (!m_config.ValueExists("", kShellExtensionValue))
        m_config.WriteInt("", kShellExtensionValue, 1, CONFIG_ROOT_USER);
    if (m_config.GetInt("", kInitCompleteValue) == 1)
        return MODRESULT_OK;
    CWelcomePropertySheet sheet(m_hLanguageLibrary, m_storedBlock, &m_support, &m_config, &m_phrasebox);
    if (sheet.Run())
        m_support.MailSupport();
    return MODRESULT_OK;
}

// OptionsdeskObject (see optionsdeskobject.h).
#include "shell/optionsdesk/optionsdeskobject.h"

#include "common/clients.h"
#include "common/langres.h"
#include "common/protocol/optionsdesk.h"
#include "shell/optionsdesk/optionsdesksheet.h"

uint32_t COptionsdeskObject::Init()
{
    m_hLanguageLibrary = LoadModuleResDll("Optionsdesk", 0);
    if (!m_hLanguageLibrary)
        return MODRESULT_NORESDLL;
    // Only a test that the sheet's two services exist.
    CGroundworkClient support;
    CVerdanixConfigClient config;
    const bool present = support.Create(&m_storedBlock, CLSCTX_INPROC_SERVER) &&
                         config.Create(&m_storedBlock, CLSCTX_INPROC_SERVER);
    support.Release();
    config.Release();
    if (!present) {
        FreeResDll(m_hLanguageLibrary);
        m_hLanguageLibrary = nullptr;
        return MODRESULT_NOMODULE;
    }
    return MODRESULT_OK;
}

void COptionsdeskObject::Show()
{
    // The caller's window stays disabled while the sheet runs, as it does
    // while a picker is open.
    HWND owner = reinterpret_cast<HWND>(static_cast<uintptr_t>(m_storedBlock.m_hOwner));
    bool disabled = false;
    if (owner && ::IsWindow(owner) && ::IsWindowEnabled(owner)) {
        ::EnableWindow(owner, FALSE);
        disabled = true;
    }
    {
        COptionsdeskPropertySheet sheet(m_hLanguageLibrary);
        sheet.Run(m_callBlock);
    }
    if (disabled && ::IsWindow(owner))
        ::EnableWindow(owner, TRUE);
}

uint32_t COptionsdeskObject::OnCommand(uint32_t command, uint32_t, CParamList*)
{
    switch (command) {
    case APICMD_INIT:
        return Init();
    case OPTIONSDESKCMD_SHOW:
        Show();
        return MODRESULT_OK;
    default:
        return MODRESULT_OK;
    }
}

// SafeObject (see safeobject.h).
#include "privacy/safe/safeobject.h"

#include "common/langres.h"

uint32_t CSafeObject::OnCommand(uint32_t command, uint32_t, CParamList* params)
{
    switch (command) {
    case APICMD_INIT: {
        m_hLanguageLibrary = LoadModuleResDll("Safe", 0);
        if (!m_hLanguageLibrary)
            return MODRESULT_NORESDLL;
        m_pController.reset(new CSafeController);
        m_pController->SetContext(m_storedBlock, m_callBlock, &m_results);
        uint32_t result = m_pController->Init(&m_storedBlock);
        // The controller is kept only after a successful Init, so a non-null m_pController means
        // it can take commands.
        if (result != MODRESULT_OK)
            m_pController.reset();
        return result;
    }
    case APICMD_EXIT:
        if (m_pController) {
            m_pController->Exit();
            m_pController.reset();
        }
        return MODRESULT_OK;
    default:
        break;
    }
    // Before a successful initialisation and after the exit, other commands do nothing and still
    // report success.
    if (!m_pController)
        return MODRESULT_OK;
    // Set again for every command, because the client block belongs to the single call.
    m_pController->SetContext(m_storedBlock, m_callBlock, &m_results);
    return m_pController->Command(command, params);
}

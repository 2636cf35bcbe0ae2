// VaultbookObject (see vaultbookobject.h).
#include "passwords/vaultbook/vaultbookobject.h"

#include "common/langres.h"
#include "passwords/vaultbook/vaultstore.h"

CVaultbookObject::CVaultbookObject() : m_pStore(nullptr) {}

CVaultbookObject::~CVaultbookObject() { delete m_pStore; }

uint32_t CVaultbookObject::OnCommand(uint32_t command, uint32_t, CParamList* params)
{
    // A null params is replaced by this empty list, so the store's Command gets a valid reference
    // in either case.
    CParamList none;
    const CParamList& in = params ? *params : none;
    switch (command) {
    case APICMD_INIT: {
        m_hLanguageLibrary = LoadModuleResDll("Vaultbook", 0);
        if (!m_hLanguageLibrary)
            return VAULTBOOKRESULT_NORESDLL;
        delete m_pStore;
        m_pStore = new CVaultStore(m_hLanguageLibrary);
        // The context goes in before Init, and the default branch sets it again ahead of each
        // later command.
        m_pStore->SetContext(&m_storedBlock, m_callBlock, &m_results);
        const uint32_t rc = m_pStore->Init();
        if (rc != 0) {
            // Exit runs even though Init failed. Clearing the pointer then makes later commands
            // answer OK without work until another APICMD_INIT succeeds.
            m_pStore->Exit();
            delete m_pStore;
            m_pStore = nullptr;
        }
        return rc;
    }
    case APICMD_EXIT:
        if (m_pStore) {
            m_pStore->Exit();
            delete m_pStore;
            // With the pointer null, a repeated exit does nothing and the destructor has nothing
            // left to delete.
            m_pStore = nullptr;
        }
        return VAULTBOOKRESULT_OK;
    default:
        if (!m_pStore)
            return VAULTBOOKRESULT_OK;
        m_pStore->SetContext(&m_storedBlock, m_callBlock, &m_results);
        return m_pStore->Command(command, in);
    }
}

// VaultbookUIObject: the module class of the password manager window. Its
// first initialisation loads the language library "Vaultbook" and creates
// the worker (CVaultbookUIWorker), which creates the hidden manager window
// (CVaultWindow, vaultwindow.h); every later command goes to the worker.
// The commands are in common/protocol/vaultbook.h.
//
// A last exit whose window cannot close its database (its save failed, so
// the database stays open to lose nothing) answers that code, and the worker
// with its window, this module and its language library stay until the
// process ends: the window keeps working and can be closed again later.
#pragma once

#include "common/clients.h"
#include "common/modulebase.h"
#include "common/textbuf.h"
#include "passwords/vaultbook/vaultwindow.h"

class CVaultbookUIWorker {
public:
    // language: the module's language library (texts, dialogs, pictures).
    explicit CVaultbookUIWorker(HMODULE language);

    // What the front end hands over before every command.
    void SetContext(ClientBlock* stored, const ClientBlock& call, CParamList* results);

    // Caption and icon into the stored block, the support client, the
    // window. 0; VAULTBOOKRESULT_NOMODULE.
    uint32_t Init();
    // Destroys the window (closing the database with write-back); its
    // error when that close failed (the window then stays).
    uint32_t Exit();
    uint32_t Command(uint32_t command);

private:
    int m_nInitCount;
    HMODULE m_hLanguage;
    ClientBlock* m_pStoredBlock;
    ClientBlock m_callBlock;
    CParamList* m_pResults;
    CTextBuf m_caption;
    CGroundworkClient m_support;
    int m_bInitialised;
    CVaultWindow m_window;
};

class CVaultbookUIObject : public CModuleObjectBase {
public:
    CVaultbookUIObject();
    ~CVaultbookUIObject() override;

    uint32_t OnCommand(uint32_t command, uint32_t dwParam, CParamList* params) override;

private:
    CVaultbookUIWorker* m_pWorker;
};

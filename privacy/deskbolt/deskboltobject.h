// DeskboltObject: the module class of the desktop lock. On Windows 95, 98
// and Me it locks with its own lock window (CLockWindow); on Windows NT 5 it
// asks Windows to lock the workstation; on other NT versions the lock is not
// available. It keeps the lock password (CDeskboltPassword), changes it, and
// opens the settings sheet on its page.
#pragma once

#include <cstdint>

#include "common/classids.h"
#include "common/clients.h"
#include "common/modulebase.h"
#include "privacy/deskbolt/lockwindow.h"

class CDeskboltObject : public CModuleObjectBase {
public:
    // The support client is bound to supportClass (a test binds it to a
    // stand-in; the references must outlive the object).
    CDeskboltObject(const CLSID& supportClass = CLSID_GroundworkObject,
                    const IID& supportInterface = IID_IGroundworkObject);
    ~CDeskboltObject() override;

    uint32_t OnCommand(uint32_t command, uint32_t dwParam, CParamList* params) override;

    CLockWindow& LockWindow() { return m_lockWindow; }

    CGroundworkClient m_support;
    CVerdanixConfigClient m_config;
    CPhraseboxClient m_phrasebox;
    CHashClient m_hash;
    CTextBuf m_caption;

private:
    uint32_t Init();
    void Exit();
    uint32_t Lock();
    uint32_t Startup();
    uint32_t ChangePassword();
    uint32_t SetInitialPassword(const CParamList& params);
    uint32_t Configure();
    // LockWorkStation of "user32", bound by name: 0, or 50.
    uint32_t WorkstationLock();
    CDeskboltPassword Password() { return CDeskboltPassword(&m_config, &m_hash); }

    CLockWindow m_lockWindow;
    // Set while a command that shows dialogs runs: another such command
    // meanwhile answers 51.
    int m_bBusy;
};

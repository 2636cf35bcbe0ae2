// CServiceCore: the main program's hold on the modules. It keeps one client
// per module the program uses for its lifetime, counts busy periods (hot
// keys and tray clicks are refused while a command runs), answers the
// system's log-off and battery questions, runs the first-run wizard, offers
// to clean up leftover working folders and shuts the modules down in a
// fixed order.
#pragma once

#include <cstdint>

#include "common/clientblock.h"
#include "common/clients.h"

// The module classes the program creates, by role. The program binds every
// role to the suite's class; tests bind them to stand-ins of their own.
enum ServiceRole {
    ROLE_GROUNDWORK,
    ROLE_CONFIG,
    ROLE_OPTIONSDESK,
    ROLE_WIZARD,
    ROLE_SAFE,
    ROLE_VAULTBOOKUI,
    ROLE_TRACEWIPE,
    ROLE_DESKBOLT,
    ROLE_SHREDDERUI,
    ROLE_CLIPBOARD,
    ROLE_PHRASEBOX,
    ROLE_WELCOME,
    ROLE_FACEKIT,
    ROLE_SPLASH,
    ROLE_COUNT
};

struct ServiceClass {
    const CLSID* clsid;
    const IID* iid;
};

// The table in use (the suite's classes unless a test set its own); it must
// be set before the core or any temporary client is made.
extern const ServiceClass* g_pServiceClasses;
extern const ServiceClass g_suiteServiceClasses[ROLE_COUNT];

// A client of type T bound to the class of role.
template <class T> struct RoleClient : public T {
    explicit RoleClient(ServiceRole role)
        : T(*g_pServiceClasses[role].clsid, *g_pServiceClasses[role].iid) {}
};

class CServiceCore {
public:
    CServiceCore();
    ~CServiceCore();

    // The start-up steps.
    int Service_Init();
    void FinishStartup();
    void RunWelcome();
    void CleanWorkingDirectories();

    void BeginBusy() { ++m_nBusy; }
    void EndBusy() { if (m_nBusy) --m_nBusy; }
    uint32_t GetBusyCount() const { return m_nBusy; }

    int IsIdle();
    int CanExit();
    int IsQuiet();
    // The answer to the system's log-off or shutdown query.
    int CanEndSession();
    // The system tells whether the session really ends; when it does not
    // (the log-off was refused or cancelled), the busy period counted for
    // it is given back.
    void OnEndSession(int ending);
    void ShutdownCleanup();
    void Shutdown();
    // Exits and releases every client still connected (the order of the
    // application object's destruction).
    void ReleaseAll();

    // The state of the Safe: 0 closed, 1 open, 10 working; 0 without it.
    uint32_t SafeState();

    int m_bInitialised;
    ClientBlock m_block;

    RoleClient<CGroundworkClient> m_groundwork;
    RoleClient<CVerdanixConfigClient> m_config;
    RoleClient<COptionsdeskClient> m_optionsdesk;
    RoleClient<CWizardClient> m_wizard;
    RoleClient<CSafeClient> m_safe;
    RoleClient<CVaultbookUIClient> m_vaultbook;
    RoleClient<CTracewipeClient> m_tracewipe;
    RoleClient<CDeskboltClient> m_deskbolt;
    RoleClient<CShredderUIClient> m_shredderUI;
    RoleClient<CClipboardClient> m_clipboard;

private:
    CServiceCore(const CServiceCore&) = delete;
    CServiceCore& operator=(const CServiceCore&) = delete;

    // One leftover folder: asks what to do until the user chose something
    // that settles it; 1 when the entry is to be removed.
    int CleanOneFolder(CFacekitClient& dialogs, const CTextBuf& folder);

    uint32_t m_nBusy;
    int m_bShutdownCounted; // ShutdownCleanup counted a busy period
};

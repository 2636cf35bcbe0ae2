/*
 * Holds the module clients the tray program keeps for its lifetime, together with the busy count
 * that decides whether a new command may start. Service_Init connects the clients through the
 * shared block, and FinishStartup runs the welcome wizard and the folder clean-up before it ends
 * the busy period opened by the constructor. At log-off, CanEndSession and OnEndSession share
 * m_bShutdownCounted, so that a refused or cancelled query gives its period back. Shutdown asks
 * the safe and the vaultbook to close before releasing; ReleaseAll just releases and may follow
 * it.
 */
#include "shell/trayhost/servicecore.h"

#include <cstdio>

#include "common/filetools.h"
#include "common/langres.h"
#include "common/modulebase.h"
#include "common/systools.h"
#include "shell/trayhost/trayhostres.h"

// Indexed by ServiceRole, so the rows must keep the order of the enum: ROLE_SAFE is 4 and the
// fifth row holds the safe's class. RoleClient dereferences both pointers, so a role without a row
// would fail.
const ServiceClass g_suiteServiceClasses[ROLE_COUNT] = {
    {&CLSID_GroundworkObject, &IID_IGroundworkObject},
    {&CLSID_VerdanixConfigObject, &IID_IVerdanixConfigObject},
    {&CLSID_OptionsdeskObject, &IID_IOptionsdeskObject},
    {&CLSID_WizardObject, &IID_IWizardObject},
    {&CLSID_SafeObject, &IID_ISafeObject},
    {&CLSID_VaultbookUIObject, &IID_IVaultbookUIObject},
    {&CLSID_TracewipeObject, &IID_ITracewipeObject},
    {&CLSID_DeskboltObject, &IID_IDeskboltObject},
    {&CLSID_ShredderUIObject, &IID_IShredderUIObject},
    {&CLSID_ClipboardObject, &IID_IClipboardObject},
    {&CLSID_PhraseboxObject, &IID_IPhraseboxObject},
    {&CLSID_WelcomeObject, &IID_IWelcomeObject},
    {&CLSID_FacekitObject, &IID_IFacekitObject},
    {&CLSID_FacekitSplashObject, &IID_IFacekitSplashObject},
};
const ServiceClass* g_pServiceClasses = g_suiteServiceClasses;

// The busy count starts at 1: start-up itself is a busy period, which FinishStartup ends.
CServiceCore::CServiceCore()
    : m_bInitialised(0), m_groundwork(ROLE_GROUNDWORK), m_config(ROLE_CONFIG),
      m_optionsdesk(ROLE_OPTIONSDESK), m_wizard(ROLE_WIZARD), m_safe(ROLE_SAFE),
      m_vaultbook(ROLE_VAULTBOOKUI), m_tracewipe(ROLE_TRACEWIPE), m_deskbolt(ROLE_DESKBOLT),
      m_shredderUI(ROLE_SHREDDERUI), m_clipboard(ROLE_CLIPBOARD), m_nBusy(1),
      m_bShutdownCounted(0)
{
    ZeroMemory(&m_block, sizeof m_block);
}

CServiceCore::~CServiceCore() { ReleaseAll(); }

// Groundwork, config and Phrasebox are required and a failure returns 0. The other modules are
// optional; their users test IsConnected before each use.
int CServiceCore::Service_Init()
{
    if (!m_groundwork.CreateWithClient(&m_block)) {
        ShowDllLoadError("Groundwork");
        return 0;
    }
    // Set before the remaining clients are created, because they are given the same block.
    m_block.m_hIcon = m_groundwork.GetIcon();
    if (!m_config.CreateWithClient(&m_block)) {
        ShowDllLoadError("Groundwork");
        return 0;
    }
    m_config.SetString("", "ClientDirectory", GetHostFolder().GetText());

    {
        // Only tests that the module can be created. The client is released at once, and no
        // Phrasebox client is kept in the core.
        RoleClient<CPhraseboxClient> probe(ROLE_PHRASEBOX);
        if (!probe.CreateWithClient(&m_block)) {
            ShowDllLoadError("Phrasebox");
            return 0;
        }
        probe.Release();
    }

    // On old Windows these two stay unconnected.
    if (!IsOldWindows(GetOsVersionCode())) {
        m_wizard.CreateWithClient(&m_block);
        m_shredderUI.CreateWithClient(&m_block);
    }
    m_safe.CreateWithClient(&m_block);
    m_clipboard.CreateWithClient(&m_block);
    m_tracewipe.CreateWithClient(&m_block);
    m_vaultbook.CreateWithClient(&m_block);

    // A missing safe or tracewipe module is reported, but start-up continues without it.
    if (!m_safe.IsConnected())
        ShowInternalError("SERVICE005: Safe-API not initialized.");
    if (!m_tracewipe.IsConnected())
        ShowInternalError("SERVICE006: Tracewipe-API not initialized.");
    m_bInitialised = 1;
    return 1;
}

// EndBusy comes last, so tray clicks and idle-checked hot keys are refused while the wizard and
// the clean-up questions are open.
void CServiceCore::FinishStartup()
{
    RunWelcome();
    CleanWorkingDirectories();
    EndBusy();
}

// An unconnected config counts as "not complete", so the wizard is then offered. It gets a block
// of its own with just the language pair and the main window as owner.
void CServiceCore::RunWelcome()
{
    if (m_config.IsConnected() && m_config.IsWelcomeInitComplete())
        return;
    ClientBlock block;
    ZeroMemory(&block, sizeof block);
    block.m_wLanguage = m_block.m_wLanguage;
    block.m_wSubLanguage = m_block.m_wSubLanguage;
    block.m_hOwner = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(GetMainWindowHandle()));
    RoleClient<CWelcomeClient> welcome(ROLE_WELCOME);
    if (!welcome.CreateWithClient(&block))
        return;
    welcome.Show();
    welcome.Release();
}

// Asks again until the folder is gone (1) or the user picks neither shredding nor moving (0). With
// 0 the entry stays in the config and the question returns at the next start.
int CServiceCore::CleanOneFolder(CFacekitClient& dialogs, const CTextBuf& folder)
{
    char text[1024];
    const CTextBuf native = ToNativePath(folder);
    std::snprintf(text, sizeof text, LoadResString(IDS_TRAYHOST_LEFTOVER).GetText(),
                  native.GetText());
    m_groundwork.MessageBox(text, "");
    for (;;) {
        const uint32_t answer = m_groundwork.ChoiceBox(
            LoadResString(IDS_TRAYHOST_LEFTOVERASK).GetText(), 0,
            LoadResString(IDS_TRAYHOST_BTN_SHRED).GetText(),
            LoadResString(IDS_TRAYHOST_BTN_MOVE).GetText(),
            LoadResString(IDS_TRAYHOST_BTN_OPEN).GetText(), "");
        if (answer == 1) {
            RoleClient<CShredderUIClient> shredder(ROLE_SHREDDERUI);
            if (shredder.CreateWithClient(&m_block)) {
                CTextBufArray paths;
                paths.Add(folder);
                shredder.Show(static_cast<int32_t>(reinterpret_cast<uintptr_t>(&paths)), "");
                shredder.Release();
            } else {
                DeleteFolderTree(folder);
            }
            // Success is judged by whether the folder still exists and not by a result code, so a
            // cancelled shredding leads back to the question.
            if (!FolderExists(folder))
                return 1;
            m_groundwork.MessageBox(LoadResString(IDS_TRAYHOST_STILLTHERE).GetText(), "");
        } else if (answer == 2) {
            CTextBuf chosen("");
            if (dialogs.BrowseForFolder("", chosen) == 0 && FolderExists(chosen)) {
                // The folder keeps its own name below the chosen one: "D:/Keep" and
                // "C:/Work/Job1/" give "D:/Keep/Job1/". The trailing slash is stripped first so
                // that GetFileName sees "Job1" as the last part.
                CTextBuf target = EnsureTrailingSlash(chosen);
                target += GetFileName(StripTrailingSlash(folder));
                target += "/";
                if (CopyMoveFolder(folder, target, 1, 0, &m_block) != 0)
                    m_groundwork.MessageBox(LoadResString(IDS_TRAYHOST_MOVEFAILED).GetText(), "");
                if (FolderExists(target))
                    OpenInExplorer(target.GetText());
            }
            if (!FolderExists(folder))
                return 1;
        } else {
            OpenInExplorer(folder.GetText());
            return 0;
        }
    }
}

void CServiceCore::CleanWorkingDirectories()
{
    RoleClient<CFacekitClient> dialogs(ROLE_FACEKIT);
    if (!dialogs.CreateWithClient(&m_block))
        return;
    CTextBufArray names;
    // The names are copied to a list first, so removing entries inside the loop does not shift the
    // ones still to come.
    m_config.ListWorkingDirectories(names);
    for (int i = 0; i < names.GetCount(); ++i) {
        CTextBuf name;
        names.GetAt(i, name);
        const CTextBuf folder = m_config.GetWorkingDirectory(name.GetText());
        // An entry whose folder no longer exists is dropped without a question.
        if (folder.IsEmpty() || !FolderExists(folder)) {
            m_config.RemoveWorkingDirectory(name.GetText());
            continue;
        }
        if (CleanOneFolder(dialogs, EnsureTrailingSlash(folder)))
            m_config.RemoveWorkingDirectory(name.GetText());
    }
    dialogs.Release();
}

// Deskbolt state 1 makes the program not idle even when the busy count is 0.
int CServiceCore::IsIdle()
{
    if (m_deskbolt.IsConnected() && m_deskbolt.GetState() == 1)
        return 0;
    return m_nBusy == 0;
}

uint32_t CServiceCore::SafeState() { return m_safe.IsConnected() ? m_safe.GetState() : 0; }

// More than a query: it closes the safe and saves and closes the vaultbook. A nonzero result from
// either means refusal, and if the safe refuses, the vaultbook is not touched.
int CServiceCore::CanExit()
{
    if (m_safe.IsConnected() && m_safe.GetState() != 0 && m_safe.Close() != 0)
        return 0;
    if (m_vaultbook.IsConnected() && m_vaultbook.IsWindowOpen() != 0 &&
        m_vaultbook.SaveAndClose() != 0)
        return 0;
    return 1;
}

// Only looks and changes nothing, so it can confirm what CanExit or CanEndSession achieved. Safe
// state 10 (working) counts as not quiet, as does 1.
int CServiceCore::IsQuiet()
{
    if (m_safe.IsConnected() && m_safe.GetState() != 0)
        return 0;
    if (m_vaultbook.IsConnected() && m_vaultbook.IsWindowOpen() != 0)
        return 0;
    if (m_deskbolt.IsConnected() && m_deskbolt.GetState() == 1)
        return 0;
    if (m_tracewipe.IsConnected() && m_tracewipe.GetState() == 1)
        return 0;
    return 1;
}

int CServiceCore::CanEndSession()
{
    if (m_vaultbook.IsConnected() && m_vaultbook.IsWindowOpen() != 0 &&
        m_vaultbook.SaveAndClose() != 0)
        return 0;
    if (m_safe.IsConnected() && m_safe.CloseAtShutdown() != 0)
        return 0;
    // A tracewipe in any state but 0 refuses the log-off here, before ShutdownCleanup would call
    // Finish on it.
    if (m_tracewipe.IsConnected() && m_tracewipe.GetState() != 0)
        return 0;
    ShutdownCleanup();
    const int quiet = IsQuiet();
    if (!quiet)
        OnEndSession(0); // refused here: the session goes on
    return quiet;
}

// A count of 0 becomes 1 in ShutdownCleanup and returns to 0 here when the session goes on. If it
// really ends, the period is kept, so idle checks keep failing. Without the flag test, a stray
// call would take away another command's period.
void CServiceCore::OnEndSession(int ending)
{
    if (ending || !m_bShutdownCounted)
        return;
    m_bShutdownCounted = 0;
    EndBusy();
}

void CServiceCore::ShutdownCleanup()
{
    // Counted once per query: a second query after a cancelled log-off
    // does not add a second period.
    if (!m_bShutdownCounted) {
        BeginBusy();
        m_bShutdownCounted = 1;
    }
    if (m_tracewipe.IsConnected())
        m_tracewipe.Finish();
}

// The modules are released whatever CanExit answers, so a caller that cares must check IsQuiet
// first, as the dialog's Exit does. Config and Groundwork go last.
void CServiceCore::Shutdown()
{
    CanExit();
    m_wizard.Release();
    m_shredderUI.Release();
    m_safe.Release();
    m_clipboard.Release();
    m_deskbolt.Release();
    m_tracewipe.Release();
    m_vaultbook.Release();
    m_config.Release();
    m_groundwork.Release();
}

// Runs from the application's destructor and again from the core's, so it must tolerate clients
// that were already released. Unlike Shutdown, it also covers m_optionsdesk.
void CServiceCore::ReleaseAll()
{
    m_clipboard.Release();
    m_shredderUI.Release();
    m_deskbolt.Release();
    m_tracewipe.Release();
    m_vaultbook.Release();
    m_safe.Release();
    m_wizard.Release();
    m_optionsdesk.Release();
    m_config.Release();
    m_groundwork.Release();
}

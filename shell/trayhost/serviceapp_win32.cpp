/*
 * Starts, runs and ends the tray program around one application object, which the hot-key
 * callbacks reach through a global pointer. The constructor parses the command line and starts
 * OLE. InitInstance then settles the language, looks at the shared single-instance mark, creates
 * the dialog hidden and connects the modules; when it returns FALSE there is nothing to run. Run
 * pumps messages until the dialog's destruction posts WM_QUIT. The core's busy count starts at 1,
 * so whatever asks IsIdle is refused until FinishStartup gives that period back. The destructor
 * takes things down in the order dialog, resource library, module clients, OLE.
 */
#include "shell/trayhost/serviceapp.h"

#include <cstring>
#include <string>

#include "common/filetools.h"
#include "common/langres.h"
#include "common/modulebase.h"
#include "common/systools.h"
#include "platform/dialog.h"
#include "shell/trayhost/trayhostres.h"

// Hot-key callbacks take no context argument, so this pointer is their way to the application. The
// constructor sets it and the destructor clears it.
CServiceApp* g_pServiceApp = nullptr;

// ---- command line -----------------------------------------------------------------

void CServiceCommandLineInfo::ParseParam(const char* param, bool flag)
{
    // Only words that began with '/' or '-' count, so a bare "booting" is ignored while "/BOOTING"
    // matches, since lstrcmpiA ignores case. Unknown switches are dropped without a message.
    if (!flag || !param)
        return;
    if (::lstrcmpiA(param, "booting") == 0)
        m_bBooting = 1;
    else if (::lstrcmpiA(param, "rebootwindows") == 0)
        m_bRebootWindows = 1;
    else if (::lstrcmpiA(param, "register") == 0)
        m_bRegister = 1;
    else if (::lstrcmpiA(param, "finishinstall") == 0)
        m_bFinishInstall = 1;
}

// Splits at spaces and tabs outside double quotes. Quotes are dropped and may start inside a word:
// /reg"ister" -Booting gives "/register" and "-Booting". A quote that is never closed takes in the
// rest of the line.
void CServiceCommandLineInfo::ParseCommandLine(const char* commandLine)
{
    const char* p = commandLine ? commandLine : "";
    for (;;) {
        while (*p == ' ' || *p == '\t')
            ++p;
        if (!*p)
            break;
        std::string param;
        bool quoted = false;
        while (*p && (quoted || (*p != ' ' && *p != '\t'))) {
            if (*p == '"')
                quoted = !quoted;
            else
                param += *p;
            ++p;
        }
        // A lone "/" is a flag with an empty name and matches nothing; an empty pair of quotes
        // gives an empty word that is no flag.
        const bool flag = !param.empty() && (param[0] == '/' || param[0] == '-');
        ParseParam(flag ? param.c_str() + 1 : param.c_str(), flag);
    }
}

// ---- single-instance mark ---------------------------------------------------------

CSharedFlag::CSharedFlag(const char* name) : m_hMapping(nullptr), m_pValue(nullptr)
{
    // A mapping backed by the page file starts out zeroed, and a second process using the same
    // name opens the same four bytes. Windows discards it with its last handle and view, so the
    // mark does not outlive a process that ends abnormally.
    m_hMapping = ::CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4, name);
    if (m_hMapping)
        m_pValue = static_cast<volatile uint32_t*>(
            ::MapViewOfFile(m_hMapping, FILE_MAP_WRITE, 0, 0, 4));
}

CSharedFlag::~CSharedFlag()
{
    if (m_pValue)
        ::UnmapViewOfFile(const_cast<uint32_t*>(m_pValue));
    if (m_hMapping)
        ::CloseHandle(m_hMapping);
}

// If the mapping could not be made, this reads 0 and Write does nothing, so start-up continues as
// though no other instance ran.
uint32_t CSharedFlag::Read() const { return m_pValue ? *m_pValue : 0; }

void CSharedFlag::Write(uint32_t value)
{
    if (m_pValue)
        *m_pValue = value;
}

// ---- hot-key callbacks ------------------------------------------------------------

namespace {

// Null before InitInstance has created the dialog and after the application object is gone; the
// callbacks below test for it.
CServiceDlg* Window() { return g_pServiceApp ? g_pServiceApp->m_pDialog : nullptr; }

// Only checks for idleness and opens no busy period of its own. RunCommand does that through
// Framed, which enables the window again only when the count is back at 0; a period held here
// would leave it disabled.
void HotSafe()
{
    CServiceDlg* w = Window();
    if (!w)
        return;
    if (!g_pServiceApp->m_core.IsIdle())
        CServiceDlg::s_pfnBeep();
    else
        w->RunCommand(IDM_SAFE_TOGGLE);
}

// Does not ask IsIdle, so locking also works while another command runs. The count is nested, for
// example 0, 1, 2, 1, 0 with the period that IDM_LOCK adds.
void HotLock()
{
    CServiceDlg* w = Window();
    if (!w)
        return;
    g_pServiceApp->m_core.BeginBusy();
    w->RunCommand(IDM_LOCK);
    g_pServiceApp->m_core.EndBusy();
}

// Runs action as one busy period when the program is idle; else the beep.
template <class F> void WhenIdle(F action)
{
    CServiceDlg* w = Window();
    if (!w)
        return;
    CServiceCore& core = g_pServiceApp->m_core;
    if (!core.IsIdle()) {
        CServiceDlg::s_pfnBeep();
        return;
    }
    // The action is a callable, so an early return inside it still comes back here and EndBusy is
    // reached.
    core.BeginBusy();
    action(*w, core);
    core.EndBusy();
}

void HotClipboard()
{
    WhenIdle([](CServiceDlg&, CServiceCore& core) {
        if (core.m_clipboard.IsConnected())
            core.m_clipboard.RunHotKeyAction();
    });
}

// Needs no idle check to work: the command counts its own busy period.
void HotVaultbook()
{
    if (CServiceDlg* w = Window())
        w->RunCommand(IDM_VAULTBOOK);
}

void HotDebugMenu()
{
    WhenIdle([](CServiceDlg& w, CServiceCore&) { w.ShowMainMenu(); });
}

void HotDebugShowHide()
{
    WhenIdle([](CServiceDlg& w, CServiceCore&) {
        if (::IsWindowVisible(w.GetHandle()))
            w.HideWithNote();
        else
            w.ShowAndActivate();
    });
}

} // namespace

// ---- the application object -------------------------------------------------------

CServiceApp::CServiceApp(const char* commandLine)
    : m_resourceFolder(""), m_pDialog(nullptr), m_hLanguage(nullptr), m_caption(""),
      m_bComInitialised(false)
{
    g_pServiceApp = this;
    m_cmdInfo.ParseCommandLine(commandLine);
    // OleUninitialize has to balance successful calls only. S_FALSE, for OLE already initialised
    // on this thread, is a success too and also needs its counterpart.
    m_bComInitialised = SUCCEEDED(::OleInitialize(nullptr));
    // Loads the help engine once, so that later help calls find it ready.
    if (HMODULE help = ::LoadLibraryA("hhctrl.ocx")) {
        typedef HWND(WINAPI * HtmlHelpFn)(HWND, LPCSTR, UINT, DWORD_PTR);
        if (auto fn = reinterpret_cast<HtmlHelpFn>(
                reinterpret_cast<void*>(::GetProcAddress(help, "HtmlHelpA"))))
            fn(nullptr, "___DUMMY___::/IDH_DUMMY.htm", 0 /* display topic */, 0);
    }
}

CServiceApp::~CServiceApp()
{
    // The dialog takes its resources from m_hLanguage and uses the core's clients, so it goes
    // before both.
    delete m_pDialog;
    m_pDialog = nullptr;
    if (m_hLanguage)
        FreeResDll(m_hLanguage);
    // Module clients are COM objects and have to be released before OleUninitialize. The core's
    // own destructor calls ReleaseAll again later, when nothing is left connected.
    m_core.ReleaseAll();
    if (m_bComInitialised)
        ::OleUninitialize();
    if (g_pServiceApp == this)
        g_pServiceApp = nullptr;
}

int CServiceApp::IsDebugMode()
{
    return m_core.m_config.IsConnected() && m_core.m_config.IsDebugMode();
}

// Asks a short-lived config client for the language code and makes it the current language. This
// runs before any resource library is loaded, which is why its error text is fixed English. A
// return of 0 ends start-up.
int CServiceApp::DetermineLanguage()
{
    ClientBlock block;
    ZeroMemory(&block, sizeof block);
    block.m_wLanguage = GetModuleLanguageIndex();
    block.m_wSubLanguage = GetModuleSubLanguageIndex();
    block.m_hOwner = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(GetMainWindowHandle()));
    RoleClient<CVerdanixConfigClient> config(ROLE_CONFIG);
    if (!config.CreateWithClient(&block)) {
        ShowInternalError("Groundwork.DLL could not be loaded. Language setting could not be "
                          "determined. Please contact customer support.");
        return 0;
    }
    const CTextBuf code = config.GetLanguage();
    SetLanguageFromCode(code.GetText());
    config.Release();
    return 1;
}

// Both modes use Ctrl+F12 and Ctrl+F11, with different callbacks, and debug mode leaves F10 and F9
// unbound. The table is emptied first so that a rebuild does not mix the two sets.
void CServiceApp::BuildHotKeyTable(int debugMode)
{
    m_hotKeyTable.RemoveAll();
    if (debugMode) {
        AddHotKey(m_hotKeyTable, VK_F12, VK_CONTROL, &HotDebugMenu);
        AddHotKey(m_hotKeyTable, VK_F11, VK_CONTROL, &HotDebugShowHide);
    } else {
        AddHotKey(m_hotKeyTable, VK_F12, VK_CONTROL, &HotSafe);
        AddHotKey(m_hotKeyTable, VK_F11, VK_CONTROL, &HotLock);
        AddHotKey(m_hotKeyTable, VK_F10, VK_CONTROL, &HotClipboard);
        AddHotKey(m_hotKeyTable, VK_F9, VK_CONTROL, &HotVaultbook);
    }
}

// Hot keys go first, so that none arrives while the modules are being released. It is also called
// when Service_Init fails, before the hot keys were ever initialised.
void CServiceApp::Stop()
{
    m_hotKeys.DeInit();
    if (m_pDialog)
        m_pDialog->m_mainIcon.Hide();
    m_core.Shutdown();
}

BOOL CServiceApp::InitInstance()
{
    // A process normally holds the shutdown privilege in a disabled state, and ExitWindowsEx fails
    // without it. The restart is requested even if enabling it did not work.
    if (m_cmdInfo.m_bRebootWindows) {
        HANDLE token;
        if (::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY,
                               &token)) {
            TOKEN_PRIVILEGES tp;
            tp.PrivilegeCount = 1;
            tp.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
            if (::LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &tp.Privileges[0].Luid))
                ::AdjustTokenPrivileges(token, FALSE, &tp, 0, nullptr, nullptr);
            ::CloseHandle(token);
        }
        ::ExitWindowsEx(EWX_REBOOT, 0);
        return FALSE;
    }
    // With /register, a missing regsvr32.exe in the host folder ends start-up; if the file is
    // there, start-up goes on as usual.
    if (m_cmdInfo.m_bRegister && !FileExists(GetHostFolder() + "regsvr32.exe")) {
        ShowInternalError(
            "SERVICE001: RegSvr32.exe could not be found. Components cannot be initialized.");
        return FALSE;
    }
    if (!DetermineLanguage())
        return FALSE;

    // The language pair, the library and the caption of every box.
    m_core.m_block.m_wLanguage = GetModuleLanguageIndex();
    m_core.m_block.m_wSubLanguage = GetModuleSubLanguageIndex();
    // A folder set in m_resourceFolder beforehand takes the place of the module's own folder.
    const CTextBuf folder = m_resourceFolder.IsEmpty() ? GetThisModuleFolder() : m_resourceFolder;
    m_hLanguage = LoadResDllWithFallback(folder.GetText(), "Trayhost");
    if (!m_hLanguage) {
        CTextBuf text;
        text.Format("TrayhostRes%s.DLL could not be loaded. Check if the DLL is present and if "
                    "the file version is correct.",
                    GetLanguageCode().GetText());
        ShowInternalError(text.GetText());
        return FALSE;
    }
    m_caption = LoadResString(IDS_TRAYHOST_CAPTION);

    // The registered message has the same number in every process that registers this string, so
    // the broadcast reaches the running instance's OnMessage, which shows its window if it is
    // idle.
    if (m_flag.Read() == 1) {
        // Another main program runs: it shows itself.
        const UINT message = ::RegisterWindowMessageA("VerdanixServiceMsg");
        if (message)
            ::PostMessageA(HWND_BROADCAST, message, 0, 0);
        return FALSE;
    }
    m_flag.Write(1);

    m_pDialog = new CServiceDlg(*this, m_hLanguage);
    HWND window = m_pDialog->Create(nullptr);
    if (!window) {
        ShowInternalError("SERVICE002: Service Dialog failed to create.");
        return FALSE;
    }
    ::ShowWindow(window, SW_HIDE);
    // The text belongs to a member and not to a temporary, so it stays valid while the modules
    // hold the block.
    m_core.m_block.m_pszCaption = m_caption.GetText();
    m_core.m_block.m_hOwner = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window));

    // Connected ahead of the other modules, so that with /booting the lock comes before the splash
    // picture and the slower set-up. Without /booting the client is still connected, for later
    // use.
    if (m_core.m_deskbolt.CreateWithClient(&m_core.m_block) && m_cmdInfo.m_bBooting)
        m_core.m_deskbolt.StartupLock();

    RoleClient<CGroundworkClient> support(ROLE_GROUNDWORK);
    RoleClient<CVerdanixConfigClient> config(ROLE_CONFIG);
    if (!support.CreateWithClient(&m_core.m_block)) {
        ShowInternalError("SERVICE003: Groundwork.DLL could not be loaded.");
        return FALSE;
    }
    config.CreateWithClient(&m_core.m_block);
    RoleClient<CFacekitSplashClient> splash(ROLE_SPLASH);
    if (splash.CreateWithClient(&m_core.m_block)) {
        // The picture is shown unless a connected config says otherwise. These temporary clients
        // are kept until Service_Init is over, so the splash stays up meanwhile.
        if (!(config.IsConnected() && config.GetInt("", "HideSplash") != 0))
            splash.Show(support.GetSplashBitmap(), support.GetIcon());
    }

    if (!m_core.Service_Init()) {
        ShowInternalError("SERVICE004: Service_Init failed.");
        Stop();
        splash.Release();
        config.Release();
        support.Release();
        return FALSE;
    }
    splash.Release();
    config.Release();
    support.Release();

    // Deleting the value makes RunWelcome, called from FinishStartup below, show the wizard again;
    // it has to happen before that call.
    if (m_cmdInfo.m_bFinishInstall) {
        m_core.m_config.DeleteValue("", "WelcomeInitComplete");
        m_core.m_config.SetAutostart(1);
    }
    m_core.m_groundwork.UpdateReminder(0);

    m_pDialog->StartTimer();
    HICON icon = reinterpret_cast<HICON>(static_cast<uintptr_t>(m_core.m_block.m_hIcon));
    if (icon) {
        ::SendMessageA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
        ::SendMessageA(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    }
    // Must precede FinishStartup, because RunWelcome takes its owner window from
    // GetMainWindowHandle.
    SetMainWindowHandle(window);
    if (HWND picture = m_pDialog->GetItem(IDC_TRAYHOST_PICTURE)) {
        const uint32_t bitmap = m_core.m_groundwork.GetWindowBitmap();
        if (bitmap)
            ::SendMessageA(picture, STM_SETIMAGE, IMAGE_BITMAP, static_cast<LPARAM>(bitmap));
    }

    // Ends the start-up busy period. The safe command below depends on this: with the count still
    // at 1, Framed would leave the window disabled.
    m_core.FinishStartup();

    // The command toggles, so it is sent only for state 0; an open safe would be closed by it.
    if (m_core.m_config.GetInt("\\Safe", "OpenAtOnce") == 1 && m_core.m_safe.IsConnected() &&
        m_core.m_safe.GetState() == 0)
        m_pDialog->RunCommand(IDM_SAFE_TOGGLE);

    m_pDialog->Refresh();
    if (!m_cmdInfo.m_bBooting || m_core.m_config.GetInt("", "DisplayOnStart") != 0)
        ::ShowWindow(window, SW_SHOW);

    m_pDialog->m_mainIcon.Show();
    // The table is filled before the hot keys are switched on, so the first key press already
    // finds its entry.
    BuildHotKeyTable(IsDebugMode());
    m_hotKeys.Init(window);
    return TRUE;
}

// Each message is offered to the special handlers first and is translated and dispatched only if
// none took it. The loop also ends when GetMessage reports an error with -1.
int CServiceApp::Run()
{
    MSG msg;
    while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (VxPreTranslateMessage(&msg))
            continue;
        // Read anew for each message, since the window may have been destroyed by the previous
        // one.
        HWND dialog = m_pDialog ? m_pDialog->GetHandle() : nullptr;
        if (dialog && ::IsDialogMessageA(dialog, &msg))
            continue;
        if (VxIsDialogMessage(&msg))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
}

// The main program's application object, service core and service window in
// this process, with every module it drives replaced by a recording
// stand-in (Stubsuite.dll, class n for role n): start-up order, the second
// instance, tray messages and their menus, hot keys through the real hook,
// the log-off questions and the exit sequence.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/modulebase.h"
#include "common/protocol/deskbolt.h"
#include "common/protocol/facekit.h"
#include "common/protocol/groundwork.h"
#include "common/protocol/postcloak.h"
#include "common/protocol/safe.h"
#include "common/protocol/tracewipe.h"
#include "common/protocol/vaultbook.h"
#include "common/protocol/welcome.h"
#include "shell/trayhost/serviceapp.h"
#include "shell/trayhost/trayhostres.h"
#include "testing/dialogdriver.h"
#include "testing/stubsuite/stubsuite.h"

namespace {

ServiceClass g_stubClasses[ROLE_COUNT];
CLSID g_stubClsids[ROLE_COUNT];
IID g_stubIids[ROLE_COUNT];

struct ShellCall {
    DWORD message;
    UINT id;
};
std::vector<ShellCall> g_shell;
BOOL WINAPI RecordShell(DWORD message, PNOTIFYICONDATAA data)
{
    g_shell.push_back({message, data->uID});
    return TRUE;
}

int g_beeps = 0;
void CountBeep() { ++g_beeps; }

std::vector<UINT> g_menu; // commands of the last menu shown (0: separator)
int g_menusShown = 0;
void RecordMenu(CServiceDlg&, CBitmapMenu& menu, POINT)
{
    ++g_menusShown;
    g_menu.clear();
    HMENU h = menu.GetHandle();
    for (int i = 0; i < ::GetMenuItemCount(h); ++i) {
        MENUITEMINFOA info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_FTYPE;
        ::GetMenuItemInfoA(h, static_cast<UINT>(i), TRUE, &info);
        g_menu.push_back((info.fType & MFT_SEPARATOR) ? 0 : info.wID);
    }
}

struct Stubs {
    HMODULE library = nullptr;
    StubResetFn reset = nullptr;
    StubSetAbsentFn setAbsent = nullptr;
    StubSetReplyFn setReply = nullptr;
    StubSetNumberFn setNumber = nullptr;
    StubLogCountFn count = nullptr;
    StubLogAtFn at = nullptr;

    template <class F> F Get(const char* name)
    {
        return reinterpret_cast<F>(reinterpret_cast<void*>(::GetProcAddress(library, name)));
    }
    bool Load()
    {
        library = ::LoadLibraryA(VX_BIN_DIR "/Stubsuite.dll");
        if (!library)
            return false;
        reset = Get<StubResetFn>("StubReset");
        setAbsent = Get<StubSetAbsentFn>("StubSetAbsent");
        setReply = Get<StubSetReplyFn>("StubSetReply");
        setNumber = Get<StubSetNumberFn>("StubSetNumber");
        count = Get<StubLogCountFn>("StubLogCount");
        at = Get<StubLogAtFn>("StubLogAt");
        return reset && setAbsent && setReply && setNumber && count && at;
    }
    // The roles that received command, in order.
    std::vector<int> RolesGot(uint32_t command) const
    {
        std::vector<int> roles;
        for (int i = 0; i < count(); ++i) {
            int n;
            uint32_t c, p;
            at(i, &n, &c, &p);
            if (c == command)
                roles.push_back(n);
        }
        return roles;
    }
    int Count(int role, uint32_t command) const
    {
        int k = 0;
        for (int r : RolesGot(command))
            k += r == role;
        return k;
    }
};

void Pump(DWORD ms)
{
    const DWORD start = ::GetTickCount();
    MSG msg;
    do {
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        ::Sleep(5);
    } while (::GetTickCount() - start < ms);
}

class ServiceApp : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_stubs.Load());
        m_stubs.reset();
        for (int r = 0; r < ROLE_COUNT; ++r) {
            g_stubClsids[r] = StubClassId(r);
            g_stubIids[r] = StubInterfaceId(r);
            g_stubClasses[r] = {&g_stubClsids[r], &g_stubIids[r]};
        }
        g_pServiceClasses = g_stubClasses;
        g_shell.clear();
        g_menu.clear();
        g_menusShown = 0;
        g_beeps = 0;
        m_savedNotify = CSystemTray::s_pfnNotify;
        CSystemTray::s_pfnNotify = &RecordShell;
        CServiceDlg::s_pfnBeep = &CountBeep;
        CServiceDlg::s_pfnTrackMenu = &RecordMenu;
        // The hook library beside the modules.
        ::SetDllDirectoryA(VX_BIN_DIR);
    }
    void TearDown() override
    {
        m_app.reset();
        CSystemTray::s_pfnNotify = m_savedNotify;
        g_pServiceClasses = g_suiteServiceClasses;
    }

    // Starts an application object; the test's boxes are answered by the
    // stand-in of the support object.
    bool Start(const char* commandLine)
    {
        m_app.reset(new CServiceApp(commandLine));
        m_app->m_resourceFolder = VX_BIN_DIR "/";
        return m_app->InitInstance() != FALSE;
    }
    HWND Window() const { return m_app && m_app->m_pDialog ? m_app->m_pDialog->GetHandle() : nullptr; }

    void Tray(UINT icon, UINT mouse)
    {
        ::PostMessageA(Window(), WM_SERVICE_TRAYNOTIFY, icon, mouse);
        Pump(50);
    }

    Stubs m_stubs;
    std::unique_ptr<CServiceApp> m_app;
    CSystemTray::NotifyFn m_savedNotify = nullptr;
};

TEST(ServiceCommandLine, SwitchesInAnyCaseAfterSlashOrDash)
{
    struct Case {
        const char* line;
        int booting, reboot, reg, finish;
    } cases[] = {
        {"", 0, 0, 0, 0},
        {"/booting", 1, 0, 0, 0},
        {"-BOOTING /Register", 1, 0, 1, 0},
        {"\"/finishinstall\"  /rebootwindows", 0, 1, 0, 1},
        {"booting register", 0, 0, 0, 0}, // no switch without '/' or '-'
        {"/boot /registering", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CServiceCommandLineInfo info;
        info.ParseCommandLine(c.line);
        EXPECT_EQ(info.m_bBooting, c.booting) << c.line;
        EXPECT_EQ(info.m_bRebootWindows, c.reboot) << c.line;
        EXPECT_EQ(info.m_bRegister, c.reg) << c.line;
        EXPECT_EQ(info.m_bFinishInstall, c.finish) << c.line;
    }
}

TEST_F(ServiceApp, StartsClientsInOrderAndBecomesIdle)
{
    ASSERT_TRUE(Start(""));
    // Initialisations in order: the configuration client that reads the
    // language, the desktop lock, the three temporaries of start-up, then the core's clients, the Phrasebox probe, the clients
    // of NT 5, the four of every system, and the temporaries of the
    // welcome and working-folder steps.
    const std::vector<int> expected = {
        ROLE_CONFIG,    ROLE_DESKBOLT,  ROLE_GROUNDWORK, ROLE_CONFIG,    ROLE_SPLASH,     ROLE_GROUNDWORK,
        ROLE_CONFIG,    ROLE_PHRASEBOX,  ROLE_WIZARD,    ROLE_SHREDDERUI, ROLE_SAFE,
        ROLE_CLIPBOARD, ROLE_TRACEWIPE,  ROLE_VAULTBOOKUI, ROLE_WELCOME,  ROLE_FACEKIT};
    EXPECT_EQ(m_stubs.RolesGot(APICMD_INIT), expected);
    EXPECT_EQ(m_stubs.Count(ROLE_SPLASH, FACEKITSPLASHCMD_SHOW), 1) << "the splash is shown";
    EXPECT_EQ(m_stubs.Count(ROLE_DESKBOLT, DESKBOLTCMD_STARTUP), 0)
        << "no start-up lock without /booting";
    EXPECT_EQ(m_stubs.Count(ROLE_WELCOME, WELCOMECMD_RUN), 1) << "the welcome wizard runs";
    EXPECT_EQ(m_app->m_core.GetBusyCount(), 0u);
    EXPECT_TRUE(m_app->m_core.IsIdle());
    EXPECT_TRUE(::IsWindowVisible(Window()));
    EXPECT_EQ(m_app->m_hotKeyTable.GetCount(), 4);
    EXPECT_NE(m_app->m_hotKeys.GetHook(), nullptr);
    // The main icon was added and shown; the Safe icon appears with the
    // first timer tick.
    Pump(1300);
    int mainAdds = 0, safeAdds = 0;
    for (const ShellCall& c : g_shell) {
        mainAdds += c.message == NIM_ADD && c.id == TRAYICON_MAIN;
        safeAdds += c.message == NIM_ADD && c.id == TRAYICON_SAFE;
    }
    EXPECT_GE(mainAdds, 2); // created (then hidden), shown
    EXPECT_GE(safeAdds, 2);
}

TEST_F(ServiceApp, BootingSwitchAndDisplayOnStart)
{
    struct Case {
        const char* line;
        int displayOnStart;
        bool visible;
    } cases[] = {{"/booting", 0, false}, {"/booting", 1, true}, {"", 0, true}};
    for (const Case& c : cases) {
        m_stubs.reset();
        m_stubs.setNumber("DisplayOnStart", c.displayOnStart);
        ASSERT_TRUE(Start(c.line));
        EXPECT_EQ(::IsWindowVisible(Window()) != 0, c.visible) << c.line << c.displayOnStart;
        EXPECT_EQ(m_stubs.Count(ROLE_DESKBOLT, DESKBOLTCMD_STARTUP), *c.line ? 1 : 0);
        m_app.reset();
    }
}

TEST_F(ServiceApp, SecondInstanceEndsAndTheFirstShowsItself)
{
    m_stubs.setNumber("DisplayOnStart", 0);
    ASSERT_TRUE(Start("/booting"));
    ASSERT_FALSE(::IsWindowVisible(Window()));
    {
        CServiceApp second("");
        second.m_resourceFolder = VX_BIN_DIR "/";
        EXPECT_FALSE(second.InitInstance());
        EXPECT_EQ(second.m_pDialog, nullptr);
    }
    Pump(200);
    EXPECT_TRUE(::IsWindowVisible(Window()));
}

TEST_F(ServiceApp, MainMenuFollowsTheSafeStateAndTheModulesPresent)
{
    m_stubs.setAbsent(ROLE_DESKBOLT, 1);
    ASSERT_TRUE(Start(""));
    m_stubs.setReply(ROLE_SAFE, SAFECMD_GETSTATE, SAFESTATE_CLOSED);
    Tray(TRAYICON_MAIN, WM_RBUTTONUP);
    ASSERT_EQ(g_menusShown, 1);
    const std::vector<UINT> closed = {IDM_WELCOME,   0,          IDM_SHOW,      IDM_SAFE_TOGGLE,
                                      IDM_TRACEWIPE, IDM_CLIPBOARD, IDM_WIZARD, IDM_SHREDDER,
                                      IDM_VAULTBOOK, IDM_OPTIONS, 0,             IDM_EXIT};
    EXPECT_EQ(g_menu, closed);

    m_stubs.setReply(ROLE_SAFE, SAFECMD_GETSTATE, SAFESTATE_OPEN); // two Safe items
    m_stubs.setNumber("WelcomeInitComplete", 1);
    m_stubs.setNumber("Debug", 1);
    Tray(TRAYICON_MAIN, WM_RBUTTONUP);
    const std::vector<UINT> open = {IDM_DEBUGINFO, 0,          IDM_SHOW,      IDM_SAFE_TOGGLE,
                                    IDM_SAFE_EXPLORE, IDM_TRACEWIPE, IDM_CLIPBOARD, IDM_WIZARD,
                                    IDM_SHREDDER,  IDM_VAULTBOOK, IDM_OPTIONS, 0, IDM_EXIT};
    EXPECT_EQ(g_menu, open);

    Tray(TRAYICON_SAFE, WM_RBUTTONUP);
    EXPECT_EQ(g_menu, (std::vector<UINT>{IDM_SAFE_TOGGLE, IDM_SAFE_EXPLORE}));
    m_stubs.setReply(ROLE_SAFE, SAFECMD_GETSTATE, SAFESTATE_BUSY); // no Safe item
    Tray(TRAYICON_SAFE, WM_RBUTTONUP);
    EXPECT_TRUE(g_menu.empty());
    EXPECT_EQ(g_menusShown, 4);
    EXPECT_EQ(g_beeps, 0);
}

TEST_F(ServiceApp, TrayClicksWhileBusyOnlyBeep)
{
    ASSERT_TRUE(Start(""));
    ::ShowWindow(Window(), SW_HIDE);
    m_app->m_core.BeginBusy();
    Tray(TRAYICON_MAIN, WM_RBUTTONUP);
    Tray(TRAYICON_MAIN, WM_LBUTTONUP);
    Tray(TRAYICON_SAFE, WM_RBUTTONUP);
    Tray(TRAYICON_SAFE, WM_LBUTTONDBLCLK);
    EXPECT_EQ(g_beeps, 4);
    EXPECT_EQ(g_menusShown, 0);
    EXPECT_FALSE(::IsWindowVisible(Window()));
    EXPECT_EQ(m_stubs.Count(ROLE_SAFE, SAFECMD_TOGGLE), 0);

    m_app->m_core.EndBusy();
    Tray(TRAYICON_MAIN, WM_LBUTTONUP);
    EXPECT_TRUE(::IsWindowVisible(Window())) << "a left click shows the window";
    Tray(TRAYICON_SAFE, WM_LBUTTONDBLCLK);
    EXPECT_EQ(m_stubs.Count(ROLE_SAFE, SAFECMD_TOGGLE), 1) << "a double click toggles the Safe";
    EXPECT_EQ(g_beeps, 4);
}

class ServiceHotKeys : public ServiceApp {
protected:
    static void Key(WORD vk, bool up)
    {
        INPUT in = {};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = vk;
        in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        ::SendInput(1, &in, sizeof in);
    }
    // Releases key while Ctrl is held (when withCtrl), lets the service
    // window handle the hook's message, then releases Ctrl.
    void Press(WORD vk, bool withCtrl)
    {
        if (withCtrl)
            Key(VK_CONTROL, false);
        Key(vk, false);
        Key(vk, true);
        Pump(300);
        if (withCtrl)
            Key(VK_CONTROL, true);
        Pump(100);
    }
};

TEST_F(ServiceHotKeys, CtrlF9ToF12RunTheirEntriesAndPlainKeysNothing)
{
    ASSERT_TRUE(Start(""));
    ASSERT_NE(m_app->m_hotKeys.GetHook(), nullptr);
    ::SetForegroundWindow(Window());
    ::SetFocus(Window());
    Pump(200);
    struct Case {
        WORD key;
        int role;
        uint32_t command;
    } cases[] = {{VK_F12, ROLE_SAFE, SAFECMD_TOGGLE},
                 {VK_F11, ROLE_DESKBOLT, DESKBOLTCMD_LOCK},
                 {VK_F10, ROLE_CLIPBOARD, CLIPBOARDCMD_ACTION},
                 {VK_F9, ROLE_VAULTBOOKUI, VAULTBOOKUICMD_SHOW}};
    for (const Case& c : cases) {
        Press(c.key, false);
        EXPECT_EQ(m_stubs.Count(c.role, c.command), 0) << "without Ctrl: " << c.key;
        Press(c.key, true);
        EXPECT_EQ(m_stubs.Count(c.role, c.command), 1) << "with Ctrl: " << c.key;
    }
    // Busy: the Safe key beeps, the lock and password-manager keys still act.
    m_app->m_core.BeginBusy();
    Press(VK_F12, true);
    Press(VK_F11, true);
    Press(VK_F9, true);
    m_app->m_core.EndBusy();
    EXPECT_EQ(m_stubs.Count(ROLE_SAFE, SAFECMD_TOGGLE), 1);
    EXPECT_EQ(g_beeps, 1);
    EXPECT_EQ(m_stubs.Count(ROLE_DESKBOLT, DESKBOLTCMD_LOCK), 2);
    EXPECT_EQ(m_stubs.Count(ROLE_VAULTBOOKUI, VAULTBOOKUICMD_SHOW), 2);
}

TEST_F(ServiceHotKeys, DebugModeHasOnlyTheMenuAndWindowKeys)
{
    m_stubs.setNumber("Debug", 1);
    ASSERT_TRUE(Start(""));
    ASSERT_EQ(m_app->m_hotKeyTable.GetCount(), 2);
    ::SetForegroundWindow(Window());
    Pump(200);
    Press(VK_F9, true);
    Press(VK_F10, true);
    EXPECT_EQ(m_stubs.Count(ROLE_VAULTBOOKUI, VAULTBOOKUICMD_SHOW), 0);
    EXPECT_EQ(m_stubs.Count(ROLE_CLIPBOARD, CLIPBOARDCMD_ACTION), 0);
    Press(VK_F12, true);
    EXPECT_EQ(g_menusShown, 1) << "Ctrl+F12 shows the main menu";
    ::SetForegroundWindow(Window());
    Pump(100);
    Press(VK_F11, true);
    EXPECT_FALSE(::IsWindowVisible(Window())) << "Ctrl+F11 hides the window";
}

TEST_F(ServiceApp, LogOffQueryGivesBackItsBusyPeriodWhenTheSessionGoesOn)
{
    ASSERT_TRUE(Start(""));
    HWND w = Window();
    // Quiet: the query is allowed, and the period counted for it stays
    // while the session ends ...
    EXPECT_EQ(::SendMessageA(w, WM_QUERYENDSESSION, 0, 0), TRUE);
    EXPECT_EQ(m_app->m_core.GetBusyCount(), 1u);
    EXPECT_EQ(m_stubs.Count(ROLE_TRACEWIPE, TRACEWIPECMD_SHUTDOWNCLEANUP), 1)
        << "trace clean-up at log-off";
    // ... but a log-off cancelled by another program gives it back.
    ::SendMessageA(w, WM_ENDSESSION, FALSE, 0);
    EXPECT_EQ(m_app->m_core.GetBusyCount(), 0u);
    EXPECT_TRUE(m_app->m_core.IsIdle());

    // The Safe is still open after its shutdown close: the query is refused
    // and the program stays usable.
    m_stubs.setReply(ROLE_SAFE, SAFECMD_GETSTATE, SAFESTATE_OPEN);
    EXPECT_EQ(::SendMessageA(w, WM_QUERYENDSESSION, 0, 0), FALSE);
    EXPECT_EQ(m_app->m_core.GetBusyCount(), 0u);
    // The password manager refusing to close refuses before any clean-up.
    m_stubs.setReply(ROLE_VAULTBOOKUI, VAULTBOOKUICMD_ISCREATED, 1);
    m_stubs.setReply(ROLE_VAULTBOOKUI, VAULTBOOKUICMD_CLOSE, 5);
    EXPECT_EQ(::SendMessageA(w, WM_QUERYENDSESSION, 0, 0), FALSE);
    EXPECT_EQ(m_stubs.Count(ROLE_TRACEWIPE, TRACEWIPECMD_SHUTDOWNCLEANUP), 2);
    EXPECT_EQ(m_app->m_core.GetBusyCount(), 0u);
}

TEST_F(ServiceApp, TaskbarCreatedAddsTheIconsAgain)
{
    ASSERT_TRUE(Start(""));
    Pump(1200); // both icons shown by the timer
    g_shell.clear();
    ::SendMessageA(Window(), ::RegisterWindowMessageA("TaskbarCreated"), 0, 0);
    int mainAdds = 0, safeAdds = 0, mainDeletesAfterAdd = 0;
    for (const ShellCall& c : g_shell) {
        if (c.message == NIM_ADD)
            (c.id == TRAYICON_MAIN ? mainAdds : safeAdds)++;
        if (c.message == NIM_DELETE && c.id == TRAYICON_MAIN && mainAdds)
            ++mainDeletesAfterAdd;
    }
    EXPECT_EQ(mainAdds, 1);
    EXPECT_EQ(safeAdds, 1);
    EXPECT_EQ(mainDeletesAfterAdd, 0) << "a shown icon stays shown";
    EXPECT_FALSE(m_app->m_pDialog->m_mainIcon.IsHidden());
}

TEST_F(ServiceApp, ExitAsksThenShutsDownInOrder)
{
    ASSERT_TRUE(Start(""));
    HWND w = Window();
    // Busy: nothing at all.
    m_app->m_core.BeginBusy();
    EXPECT_FALSE(m_app->m_pDialog->Exit());
    m_app->m_core.EndBusy();
    EXPECT_EQ(m_stubs.Count(ROLE_GROUNDWORK, GROUNDWORKCMD_QUESTION), 0);
    // The question answered "no": the program keeps running.
    m_stubs.setReply(ROLE_GROUNDWORK, GROUNDWORKCMD_QUESTION, 0);
    EXPECT_FALSE(m_app->m_pDialog->Exit());
    EXPECT_TRUE(::IsWindow(w));
    EXPECT_TRUE(::IsWindowEnabled(w));
    // "Yes" while the Safe cannot be closed: the note, and it keeps running.
    m_stubs.setReply(ROLE_GROUNDWORK, GROUNDWORKCMD_QUESTION, 1);
    m_stubs.setReply(ROLE_SAFE, SAFECMD_GETSTATE, SAFESTATE_OPEN);
    m_stubs.setReply(ROLE_SAFE, SAFECMD_CLOSE, 7);
    const int notes = m_stubs.Count(ROLE_GROUNDWORK, GROUNDWORKCMD_MESSAGEBOX);
    EXPECT_FALSE(m_app->m_pDialog->Exit());
    EXPECT_EQ(m_stubs.Count(ROLE_GROUNDWORK, GROUNDWORKCMD_MESSAGEBOX), notes + 1);
    EXPECT_TRUE(::IsWindow(w));
    EXPECT_EQ(m_app->m_core.GetBusyCount(), 0u);
    // "Yes" with everything closed: stop, modules released in order.
    m_stubs.setReply(ROLE_SAFE, SAFECMD_GETSTATE, SAFESTATE_CLOSED);
    m_stubs.reset();
    m_stubs.setReply(ROLE_GROUNDWORK, GROUNDWORKCMD_QUESTION, 1);
    EXPECT_TRUE(m_app->m_pDialog->Exit());
    EXPECT_FALSE(::IsWindow(w));
    const std::vector<int> order = {ROLE_WIZARD,    ROLE_SHREDDERUI, ROLE_SAFE,
                                    ROLE_CLIPBOARD, ROLE_DESKBOLT,   ROLE_TRACEWIPE,
                                    ROLE_VAULTBOOKUI, ROLE_CONFIG,   ROLE_GROUNDWORK};
    EXPECT_EQ(m_stubs.RolesGot(APICMD_EXIT), order);
    EXPECT_EQ(m_app->m_hotKeys.GetHook(), nullptr) << "the hook is removed";
}

TEST_F(ServiceApp, MissingSafeIsNotedAndItsControlsHidden)
{
    m_stubs.setAbsent(ROLE_SAFE, 1);
    CDialogDriver note("Verdanix INTERNAL ERROR", CDialogDriver::Press(IDOK), 10000,
                       CDialogDriver::LeaveDialogs);
    ASSERT_TRUE(Start(""));
    EXPECT_TRUE(note.Wait()) << "SERVICE005 is shown";
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(Window(), IDC_TRAYHOST_SAFE)));
    Tray(TRAYICON_MAIN, WM_RBUTTONUP);
    for (UINT id : g_menu)
        EXPECT_NE(id, static_cast<UINT>(IDM_SAFE_TOGGLE));
}

TEST_F(ServiceApp, MissingPhraseboxEndsTheStart)
{
    m_stubs.setAbsent(ROLE_PHRASEBOX, 1);
    CDialogDriver box("Verdanix DLL LOAD ERROR", CDialogDriver::Press(IDOK), 10000,
                      CDialogDriver::LeaveDialogs);
    CDialogDriver internal("Verdanix INTERNAL ERROR", CDialogDriver::Press(IDOK), 3000,
                           CDialogDriver::LeaveDialogs);
    EXPECT_FALSE(Start(""));
    box.Wait();
    internal.Wait();
    EXPECT_TRUE(box.Found() || internal.Found());
    EXPECT_EQ(m_stubs.Count(ROLE_SAFE, APICMD_INIT), 0);
}

} // namespace

// Trayhost.exe started as a user starts it, with the suite's registered
// modules: it comes up hidden with /booting, a second start ends by itself
// while the first keeps running, the tray messages show the window and open
// the menu, and the exit command ends it after its question. Its windows
// are found and pressed with the dialog driver's tools.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/clients.h"
#include "platform/win32.h"
#include "privacy/safe/saferes.h"
#include "shell/optionsdesk/optionsdeskres.h"
#include "shell/trayhost/trayhostres.h"
#include "testing/dialogscript.h"
#include "testing/scratchfolder.h"

namespace {

const char kProgram[] = VX_BIN_DIR "/Trayhost.exe";

// The program's top-level dialogs (visible ones only unless told).
std::vector<HWND> DialogsOf(DWORD pid, bool visibleOnly = true, const char* caption = nullptr)
{
    dialogs::WindowQuery q;
    q.process = pid;
    q.caption = caption;
    q.visibleOnly = visibleOnly;
    return dialogs::FindWindows(q);
}

// Presses OK on every box of the program's missing modules (the trace
// eraser is not part of this build) and the exit question; the number
// pressed.
int PressBoxes(DWORD pid)
{
    int pressed = 0;
    for (HWND w : DialogsOf(pid)) {
        if (!::GetDlgItem(w, 17000)) {
            dialogs::Command(w, IDOK);
            ++pressed;
        }
    }
    return pressed;
}

// Presses boxes until none has come up for a second and a half: start-up
// has shown all it shows.
void WaitUntilQuiet(DWORD pid, DWORD maxMs)
{
    const DWORD start = ::GetTickCount();
    DWORD lastBox = start;
    while (::GetTickCount() - start < maxMs && ::GetTickCount() - lastBox < 1500) {
        if (PressBoxes(pid))
            lastBox = ::GetTickCount();
        ::Sleep(50);
    }
}

HWND FindServiceWindow(DWORD pid)
{
    for (HWND w : DialogsOf(pid, false, "Verdanix")) {
        if (::GetDlgItem(w, 17000))
            return w;
    }
    return nullptr;
}

// The program's top-level windows, for failure messages.
std::string Describe(DWORD pid)
{
    dialogs::WindowQuery q;
    q.className = nullptr;
    q.process = pid;
    q.visibleOnly = false;
    std::string text;
    for (HWND w : dialogs::FindWindows(q)) {
        char cls[64] = {0};
        ::GetClassNameA(w, cls, sizeof cls);
        text += "[" + std::string(cls) + " '" + dialogs::WindowText(w) + "' " +
                (::IsWindowVisible(w) ? "visible" : "hidden") +
                (::IsWindowEnabled(w) ? "" : " disabled") + "] ";
    }
    return text;
}

bool HasPopupMenu()
{
    dialogs::WindowQuery q;
    q.className = "#32768";
    return !dialogs::FindWindows(q).empty();
}

PROCESS_INFORMATION Launch(const char* arguments)
{
    std::string line = std::string("\"") + kProgram + "\" " + arguments;
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    std::string folder = VX_BIN_DIR;
    if (!::CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                          &si, &pi))
        pi.hProcess = nullptr;
    return pi;
}

// Waits up to ms for cond, pressing the program's boxes meanwhile.
template <class F> bool WaitFor(DWORD pid, DWORD ms, F cond)
{
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < ms) {
        if (cond())
            return true;
        PressBoxes(pid);
        ::Sleep(50);
    }
    return cond();
}

TEST(TrayhostProgram, StartsHiddenOutlivesASecondStartAndExitsOnRequest)
{
    // No leftover working folders from other tests: each would ask.
    ::RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Korvel\\Verdanix\\3\\WorkingDirectories");

    PROCESS_INFORMATION first = Launch("/booting");
    ASSERT_NE(first.hProcess, nullptr);
    HWND window = nullptr;
    ASSERT_TRUE(WaitFor(first.dwProcessId, 30000,
                        [&] { return (window = FindServiceWindow(first.dwProcessId)) != nullptr &&
                                     ::IsWindowEnabled(window) &&
                                     ::WaitForSingleObject(first.hProcess, 0) == WAIT_TIMEOUT; }))
        << "the service window comes up";
    // Let start-up finish (the boxes of the missing modules, the splash).
    WaitUntilQuiet(first.dwProcessId, 30000);
    EXPECT_FALSE(::IsWindowVisible(window)) << "started with /booting, DisplayOnStart 0";

    PROCESS_INFORMATION second = Launch("");
    ASSERT_NE(second.hProcess, nullptr);
    EXPECT_EQ(::WaitForSingleObject(second.hProcess, 30000), WAIT_OBJECT_0)
        << "a second start ends by itself";
    DWORD code = 1;
    ::GetExitCodeProcess(second.hProcess, &code);
    EXPECT_EQ(code, 0u);
    // A left click on the main tray icon shows the window once start-up is
    // over (before, the program is busy and only beeps).
    EXPECT_TRUE(WaitFor(first.dwProcessId, 30000, [&] {
        ::PostMessageA(window, WM_USER + 10, 32, WM_LBUTTONUP);
        ::Sleep(200);
        return ::IsWindowVisible(window) != 0;
    })) << Describe(first.dwProcessId);
    EXPECT_EQ(::WaitForSingleObject(first.hProcess, 0), WAIT_TIMEOUT) << "the first keeps running";

    // A right click on the main tray icon opens the picture-strip menu.
    ::PostMessageA(window, WM_USER + 10, 32, WM_RBUTTONUP);
    EXPECT_TRUE(WaitFor(first.dwProcessId, 20000, HasPopupMenu));
    ::PostMessageA(window, WM_CANCELMODE, 0, 0);
    ::keybd_event(VK_ESCAPE, 0, 0, 0);
    ::keybd_event(VK_ESCAPE, 0, KEYEVENTF_KEYUP, 0);
    WaitFor(first.dwProcessId, 3000, [] { return !HasPopupMenu(); });

    // The exit command asks, and ends the program when confirmed.
    ::PostMessageA(window, WM_COMMAND, 40011, 0);
    EXPECT_EQ(WaitFor(first.dwProcessId, 30000,
                      [&] { return ::WaitForSingleObject(first.hProcess, 0) == WAIT_OBJECT_0; }),
              true)
        << "the program ends after the exit question";
    if (::WaitForSingleObject(first.hProcess, 0) != WAIT_OBJECT_0)
        ::TerminateProcess(first.hProcess, 1);
    ::CloseHandle(first.hProcess);
    ::CloseHandle(first.hThread);
    ::CloseHandle(second.hProcess);
    ::CloseHandle(second.hThread);
}

// The settings command opens the settings sheet of the registered
// Optionsdesk.dll: its general page and the Safe's page are in it, the
// service window is disabled while it shows, and Cancel closes it.

// The page of sheet that has the control id, NULL when none has it.
HWND PageWith(HWND sheet, int id)
{
    for (HWND child = ::FindWindowExA(sheet, nullptr, "#32770", nullptr); child;
         child = ::FindWindowExA(sheet, child, "#32770", nullptr)) {
        if (::GetDlgItem(child, id))
            return child;
    }
    return nullptr;
}

TEST(TrayhostProgram, SettingsCommandOpensTheSettingsSheet)
{
    ::RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Korvel\\Verdanix\\3\\WorkingDirectories");
    PROCESS_INFORMATION pi = Launch("/booting");
    ASSERT_NE(pi.hProcess, nullptr);
    HWND window = nullptr;
    ASSERT_TRUE(WaitFor(pi.dwProcessId, 30000, [&] {
        return (window = FindServiceWindow(pi.dwProcessId)) != nullptr && ::IsWindowEnabled(window);
    }));
    WaitUntilQuiet(pi.dwProcessId, 30000);
    // Once start-up is over a tray click shows the window (before, the
    // program is busy and only beeps).
    ASSERT_TRUE(WaitFor(pi.dwProcessId, 30000, [&] {
        ::PostMessageA(window, WM_USER + 10, 32, WM_LBUTTONUP);
        ::Sleep(200);
        return ::IsWindowVisible(window) != 0;
    })) << Describe(pi.dwProcessId);

    ::PostMessageA(window, WM_COMMAND, IDM_OPTIONS, 0);
    dialogs::WindowQuery q;
    q.process = pi.dwProcessId;
    q.caption = "Verdanix Settings";
    HWND sheet = dialogs::WaitForWindow(q, 30000);
    ASSERT_NE(sheet, nullptr) << Describe(pi.dwProcessId);
    EXPECT_NE(PageWith(sheet, IDC_OPTIONSDESK_AUTOSTART), nullptr) << "the general page";
    EXPECT_NE(PageWith(sheet, IDC_SAFE_DRIVE), nullptr) << "the Safe's page";
    EXPECT_FALSE(::IsWindowEnabled(window));
    dialogs::Command(sheet, IDCANCEL);
    EXPECT_TRUE(dialogs::WaitUntilGone(sheet, 20000));
    EXPECT_TRUE(WaitFor(pi.dwProcessId, 10000, [&] { return ::IsWindowEnabled(window) != 0; }))
        << Describe(pi.dwProcessId);

    ::PostMessageA(window, WM_COMMAND, IDM_EXIT, 0);
    EXPECT_TRUE(WaitFor(pi.dwProcessId, 30000,
                        [&] { return ::WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0; }));
    if (::WaitForSingleObject(pi.hProcess, 0) != WAIT_OBJECT_0)
        ::TerminateProcess(pi.hProcess, 1);
    ::CloseHandle(pi.hProcess);
    ::CloseHandle(pi.hThread);
}

// With Safe.dll registered the Safe button, its menu items and the Safe
// tray menu come alive and work the real Safe: a click opens it (the new
// password typed into Phrasebox's dialog), a second click closes it into
// "safe.vxp".

// Types the password into the program's password dialogs and presses OK on
// its other boxes.
void WorkSafeDialogs(DWORD pid, const char* password)
{
    for (HWND w : DialogsOf(pid)) {
        if (::GetDlgItem(w, 17000))
            continue;
        const dialogs::Kind kind = dialogs::KindOf(w);
        if (kind == dialogs::Kind::Password || kind == dialogs::Kind::NewPassword)
            dialogs::EnterPassword(w, password);
        else
            dialogs::Command(w, IDOK);
    }
}

template <class F> bool WaitWorking(DWORD pid, DWORD ms, F cond)
{
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < ms) {
        if (cond())
            return true;
        WorkSafeDialogs(pid, "Program test 5");
        ::Sleep(100);
    }
    return cond();
}

TEST(TrayhostProgram, SafeButtonAndMenusDriveTheRegisteredSafe)
{
    ::RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Korvel\\Verdanix\\3\\WorkingDirectories");
    std::filesystem::path dir;
    std::string root;
    ASSERT_TRUE(MakeScratchFolder("vx_traysafe", &dir, &root));
    {
        CVerdanixConfigClient config;
        ASSERT_EQ(config.CreateInProc(), 1);
        config.SetString("\\Safe", "Database", root.c_str());
        config.SetString("\\Safe", "WorkingDir", (root + "work/").c_str());
        config.SetString("\\Safe", "Device", "Q:");
        config.SetInt("\\Safe", "OpenAtOnce", 0);
        config.SetDontShow("Safe_AskForDisplayOnOpen", 1);
        config.Release();
    }
    const std::filesystem::path container = dir / "safe.vxp";
    const std::filesystem::path work = dir / "work";

    PROCESS_INFORMATION pi = Launch("/booting");
    ASSERT_NE(pi.hProcess, nullptr);
    HWND window = nullptr;
    ASSERT_TRUE(WaitFor(pi.dwProcessId, 30000, [&] {
        return (window = FindServiceWindow(pi.dwProcessId)) != nullptr && ::IsWindowEnabled(window);
    }));
    WaitUntilQuiet(pi.dwProcessId, 30000);

    HWND button = ::GetDlgItem(window, 1001);
    EXPECT_TRUE(button && (::GetWindowLongA(button, GWL_STYLE) & WS_VISIBLE))
        << "the Safe button shows";
    EXPECT_EQ(dialogs::ItemText(window, 1001), "Open Safe");

    // The Safe's tray menu opens on a right click of its icon.
    EXPECT_TRUE(WaitFor(pi.dwProcessId, 20000, [&] {
        ::PostMessageA(window, WM_USER + 10, 33, WM_RBUTTONUP);
        ::Sleep(300);
        return HasPopupMenu();
    })) << "the Safe tray menu";
    ::PostMessageA(window, WM_CANCELMODE, 0, 0);
    ::keybd_event(VK_ESCAPE, 0, 0, 0);
    ::keybd_event(VK_ESCAPE, 0, KEYEVENTF_KEYUP, 0);
    WaitFor(pi.dwProcessId, 3000, [] { return !HasPopupMenu(); });

    // The button opens the Safe ...
    dialogs::Command(window, 1001);
    EXPECT_TRUE(WaitWorking(pi.dwProcessId, 60000, [&] {
        return std::filesystem::is_directory(work) && dialogs::ItemText(window, 1001) == "Close Safe";
    })) << Describe(pi.dwProcessId);
    // ... and closes it into its file.
    dialogs::Command(window, 1001);
    EXPECT_TRUE(WaitWorking(pi.dwProcessId, 60000, [&] {
        return !std::filesystem::exists(work) && std::filesystem::is_regular_file(container) &&
               dialogs::ItemText(window, 1001) == "Open Safe";
    })) << Describe(pi.dwProcessId);

    ::PostMessageA(window, WM_COMMAND, 40011, 0);
    EXPECT_TRUE(WaitFor(pi.dwProcessId, 30000,
                        [&] { return ::WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0; }));
    if (::WaitForSingleObject(pi.hProcess, 0) != WAIT_OBJECT_0)
        ::TerminateProcess(pi.hProcess, 1);
    ::CloseHandle(pi.hProcess);
    ::CloseHandle(pi.hThread);
    CVerdanixConfigClient config;
    if (config.CreateInProc())
        for (const char* name : {"Database", "WorkingDir", "Device"})
            config.DeleteValue("\\Safe", name);
    RemoveScratchFolder(dir);
}

// With the first-run wizard still pending, the program's start runs the
// registered Welcome.dll: its wizard comes up over the disabled service
// window; cancelled, it stays pending and the start goes on.
TEST(TrayhostProgram, FirstStartRunsTheWelcomeWizard)
{
    const char kWizardCaption[] = "Welcome to Verdanix";
    ::RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Korvel\\Verdanix\\3\\WorkingDirectories");
    CVerdanixConfigClient config;
    ASSERT_EQ(config.CreateInProc(), 1);
    const bool existed = config.ValueExists("", "WelcomeInitComplete") == 1;
    const int32_t was = config.GetInt("", "WelcomeInitComplete");
    config.DeleteValue("", "WelcomeInitComplete");

    PROCESS_INFORMATION pi = Launch("/booting");
    ASSERT_NE(pi.hProcess, nullptr);
    HWND wizard = nullptr;
    const DWORD start = ::GetTickCount();
    while (!wizard && ::GetTickCount() - start < 30000) {
        for (HWND w : DialogsOf(pi.dwProcessId)) {
            if (dialogs::StoredText(w) == kWizardCaption)
                wizard = w;
            else if (!::GetDlgItem(w, 17000))
                dialogs::Command(w, IDOK); // the boxes of the missing modules
        }
        ::Sleep(50);
    }
    EXPECT_NE(wizard, nullptr) << Describe(pi.dwProcessId);
    HWND window = FindServiceWindow(pi.dwProcessId);
    EXPECT_NE(window, nullptr);
    if (wizard) {
        EXPECT_FALSE(::IsWindowEnabled(window)) << "the wizard runs over the service window";
        ::PostMessageA(wizard, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    }
    EXPECT_TRUE(WaitFor(pi.dwProcessId, 30000, [&] { return ::IsWindowEnabled(window) != 0; }))
        << Describe(pi.dwProcessId);
    WaitUntilQuiet(pi.dwProcessId, 30000);
    EXPECT_EQ(config.GetInt("", "WelcomeInitComplete"), 0) << "cancelled: still pending";

    ::PostMessageA(window, WM_COMMAND, 40011, 0);
    EXPECT_TRUE(WaitFor(pi.dwProcessId, 30000,
                        [&] { return ::WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0; }));
    if (::WaitForSingleObject(pi.hProcess, 0) != WAIT_OBJECT_0)
        ::TerminateProcess(pi.hProcess, 1);
    ::CloseHandle(pi.hProcess);
    ::CloseHandle(pi.hThread);
    if (existed)
        config.SetInt("", "WelcomeInitComplete", was);
    config.Release();
}

// With Vaultbook.dll registered the password manager's commands open the
// real manager window: the registered message "VaultbookShowMsg" that any
// program may send, and the menu command the tray, the button and Ctrl+F9
// run. At exit the open manager closes into its file.

// The manager window of the program (hidden ones too): its list (control
// 204) is a list view. NULL when none.
HWND FindManagerWindow(DWORD pid)
{
    for (HWND w : DialogsOf(pid, false))
        if (dialogs::ClassOf(::GetDlgItem(w, 204)) == WC_LISTVIEWA)
            return w;
    return nullptr;
}

// Types the password into the program's password dialogs and presses OK on
// its boxes; the manager and the service window are left alone.
void WorkManagerDialogs(DWORD pid, const char* password)
{
    for (HWND w : DialogsOf(pid)) {
        if (::GetDlgItem(w, 17000) || dialogs::ClassOf(::GetDlgItem(w, 204)) == WC_LISTVIEWA)
            continue;
        const dialogs::Kind kind = dialogs::KindOf(w);
        if (kind == dialogs::Kind::Password || kind == dialogs::Kind::NewPassword)
            dialogs::EnterPassword(w, password);
        else
            dialogs::Command(w, IDOK);
    }
}

template <class F> bool WaitManager(DWORD pid, DWORD ms, F cond)
{
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < ms) {
        if (cond())
            return true;
        WorkManagerDialogs(pid, "Program test 9");
        ::Sleep(100);
    }
    return cond();
}

TEST(TrayhostProgram, PasswordManagerCommandsOpenTheRealWindow)
{
    ::RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Korvel\\Verdanix\\3\\WorkingDirectories");
    std::filesystem::path dir;
    std::string root;
    ASSERT_TRUE(MakeScratchFolder("vx_trayvault", &dir, &root));
    {
        CVerdanixConfigClient config;
        ASSERT_EQ(config.CreateInProc(), 1);
        config.SetString("\\Vaultbook", "Database", root.c_str());
        config.SetString("\\Vaultbook", "WorkingDir", (root + "work/").c_str());
        config.SetDontShow("Vaultbook_Open", 1);
        config.SetDontShow("Vaultbook_Close", 1);
        config.Release();
    }
    const std::filesystem::path database = dir / "password.vxp";

    PROCESS_INFORMATION pi = Launch("/booting");
    ASSERT_NE(pi.hProcess, nullptr);
    // A failed check ends the program too, so that the next test starts
    // the first copy.
    struct Ender {
        HANDLE process;
        ~Ender()
        {
            if (::WaitForSingleObject(process, 0) != WAIT_OBJECT_0)
                ::TerminateProcess(process, 1);
        }
    } ender{pi.hProcess};
    HWND window = nullptr;
    ASSERT_TRUE(WaitFor(pi.dwProcessId, 30000, [&] {
        return (window = FindServiceWindow(pi.dwProcessId)) != nullptr && ::IsWindowEnabled(window);
    }));
    WaitUntilQuiet(pi.dwProcessId, 30000);
    HWND manager = nullptr;
    ASSERT_TRUE(WaitFor(pi.dwProcessId, 30000,
                        [&] { return (manager = FindManagerWindow(pi.dwProcessId)) != nullptr; })) << "the window object made its window at start-up: " << Describe(pi.dwProcessId);
    EXPECT_FALSE(::IsWindowVisible(manager));
    EXPECT_TRUE(dialogs::ItemVisible(window, 1010)) << "the password manager's button shows";
    // Start-up is over once a click on the tray icon shows the window.
    ASSERT_TRUE(WaitFor(pi.dwProcessId, 30000, [&] {
        ::PostMessageA(window, WM_USER + 10, 32, WM_LBUTTONUP);
        ::Sleep(200);
        return ::IsWindowVisible(window) != 0;
    })) << Describe(pi.dwProcessId);

    // The registered message opens the database (a new one: its password
    // chosen) and shows the window.
    const UINT show = ::RegisterWindowMessageA("VaultbookShowMsg");
    ::PostMessageA(window, show, 0, 0);
    EXPECT_TRUE(WaitManager(pi.dwProcessId, 60000, [&] { return ::IsWindowVisible(manager) != 0; }))
        << Describe(pi.dwProcessId);
    // Its close command writes the new database.
    ::PostMessageA(manager, WM_COMMAND, 32787, 0);
    EXPECT_TRUE(WaitManager(pi.dwProcessId, 30000, [&] {
        return !::IsWindowVisible(manager) && std::filesystem::is_regular_file(database);
    })) << Describe(pi.dwProcessId);

    // The menu command (tray menu, button and hot key) shows it again.
    ::PostMessageA(window, WM_COMMAND, 40007, 0);
    EXPECT_TRUE(WaitManager(pi.dwProcessId, 60000, [&] { return ::IsWindowVisible(manager) != 0; }))
        << Describe(pi.dwProcessId);
    std::error_code error;
    const auto written = std::filesystem::last_write_time(database, error);

    // Exit closes the open manager into its file first.
    ::PostMessageA(window, WM_COMMAND, 40011, 0);
    EXPECT_TRUE(WaitManager(pi.dwProcessId, 30000,
                            [&] { return ::WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0; }))
        << Describe(pi.dwProcessId) << [&] {
               std::string t;
               for (HWND w : DialogsOf(pi.dwProcessId))
                   t += "{" + dialogs::Look(w).texts + "}";
               return t;
           }();
    if (::WaitForSingleObject(pi.hProcess, 0) != WAIT_OBJECT_0)
        ::TerminateProcess(pi.hProcess, 1);
    EXPECT_TRUE(std::filesystem::is_regular_file(database));
    EXPECT_GE(std::filesystem::last_write_time(database, error), written);
    ::CloseHandle(pi.hProcess);
    ::CloseHandle(pi.hThread);
    CVerdanixConfigClient config;
    if (config.CreateInProc()) {
        for (const char* name : {"Database", "WorkingDir", "DialogX", "DialogY"})
            config.DeleteValue("\\Vaultbook", name);
        config.DeleteValue("\\DontShowDialogs", "Vaultbook_Open");
        config.DeleteValue("\\DontShowDialogs", "Vaultbook_Close");
    }
    RemoveScratchFolder(dir);
}

} // namespace

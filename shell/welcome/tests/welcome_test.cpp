// The first-run wizard under Wine: WelcomeObject compiled into the test,
// with the registered support object, settings, password dialogs, password
// database and Safe behind it (the password database and the Safe write
// into a scratch folder). A walker thread works the wizard as a user would
// (by its buttons, page by page); a dialog script answers the password
// dialogs and the boxes. Where a test needs an object to fail, or to count
// what the wizard sends, the class of the master-password step is swapped
// for a recording stand-in of Stubsuite.dll.
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "common/clients.h"
#include "common/filetools.h"
#include "common/modulebase.h"
#include "common/protocol/deskbolt.h"
#include "common/protocol/groundwork.h"
#include "common/protocol/safe.h"
#include "common/protocol/vaultbook.h"
#include "common/protocol/welcome.h"
#include "common/systools.h"
#include "common/tests/sheetview.h"
#include "shell/welcome/welcomeobject.h"
#include "shell/welcome/welcomeres.h"
#include "shell/welcome/welcomesheet.h"
#include "testing/dialogscript.h"
#include "testing/stubsuite/stubsuite.h"
#include "testing/tempfolder.h"

namespace {

const char kCaller[] = "welcome test"; // the caller's caption: password dialogs and boxes
const char kPassword[] = "Correct horse 7";
const char kInitComplete[] = "WelcomeInitComplete";
const char kShellExtension[] = "ShellExtensionActive";

// The wizard's buttons.
const int kBackButton = 0x3023;
const int kNextButton = 0x3024;
const int kFinishButton = 0x3025;

int32_t Address(const void* p) { return static_cast<int32_t>(reinterpret_cast<uintptr_t>(p)); }

std::string LoadText(HMODULE library, unsigned id)
{
    char buffer[2048] = {0};
    ::LoadStringA(library, id, buffer, sizeof buffer - 1);
    return buffer;
}

bool FileThere(const std::string& path) { return FileExists(CTextBuf(path.c_str())) != 0; }

// ---- the recording stand-ins ---------------------------------------------------------

struct Stubs {
    HMODULE library = nullptr;
    StubResetFn reset = nullptr;
    StubSetReplyFn setReply = nullptr;
    StubLogCountFn count = nullptr;
    StubLogAtFn at = nullptr;

    template <class F> F Get(const char* name)
    {
        return reinterpret_cast<F>(reinterpret_cast<void*>(::GetProcAddress(library, name)));
    }
    bool Load()
    {
        library = ::LoadLibraryA("Stubsuite.dll");
        if (!library)
            return false;
        reset = Get<StubResetFn>("StubReset");
        setReply = Get<StubSetReplyFn>("StubSetReply");
        count = Get<StubLogCountFn>("StubLogCount");
        at = Get<StubLogAtFn>("StubLogAt");
        return reset && setReply && count && at;
    }
    int Count(int stubClass, uint32_t command) const
    {
        int k = 0;
        for (int i = 0; i < count(); ++i) {
            int n;
            uint32_t c, p;
            at(i, &n, &c, &p);
            k += n == stubClass && c == command;
        }
        return k;
    }
};

// Stand-in numbers of the three classes of the master-password step and
// of the support object.
enum { STUB_VAULTBOOK = 0, STUB_SAFE = 1, STUB_DESKBOLT = 2, STUB_SUPPORT = 3 };

const CLSID kStubClsids[] = {StubClassId(0), StubClassId(1), StubClassId(2), StubClassId(3)};
const IID kStubIids[] = {StubInterfaceId(0), StubInterfaceId(1), StubInterfaceId(2),
                         StubInterfaceId(3)};
WelcomeClass Stub(int n) { return {&kStubClsids[n], &kStubIids[n]}; }

// ---- the walker ----------------------------------------------------------------------

// Works the wizard of the test thread from a thread of its own: waits for
// it, then runs the steps. A step that does not come true is noted and the
// wizard is cancelled, so that a failing test ends instead of hanging.
class CWizardWalk {
public:
    using Steps = std::function<void(CWizardWalk&)>;

    CWizardWalk(const std::string& caption, Steps steps)
        : m_caption(caption), m_target(::GetCurrentThreadId()), m_steps(std::move(steps))
    {
        m_thread = std::thread([this] { Run(); });
    }
    ~CWizardWalk() { Join(); }

    // Joins the thread (a walker still waiting for the wizard stops
    // waiting); the problems seen, in order ("" when none).
    std::string Join()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_problems;
    }

    // The template of the current page, 0 when none.
    int Current() const
    {
        HWND page = sheettest::CurrentPage(m_sheet);
        if (!page)
            return 0;
        LRESULT index = ::SendMessageA(m_sheet, PSM_HWNDTOINDEX, reinterpret_cast<WPARAM>(page), 0);
        return static_cast<int>(::SendMessageA(m_sheet, PSM_INDEXTOID, static_cast<WPARAM>(index), 0));
    }
    // Waits for the page; false (and noted) when it does not come.
    bool At(int templateId)
    {
        if (!m_ok)
            return false;
        for (int i = 0; i < 500; ++i) {
            if (Current() == templateId)
                return true;
            ::Sleep(20);
        }
        Note("page " + std::to_string(templateId) + " expected, " + std::to_string(Current()) +
             " shown");
        return false;
    }
    // Waits until cond holds (the sheet's buttons follow their page a moment
    // later); false (and noted) when it does not.
    bool Until(const std::function<bool()>& cond, const std::string& what)
    {
        if (!m_ok)
            return false;
        for (int i = 0; i < 250; ++i) {
            if (cond())
                return true;
            ::Sleep(20);
        }
        Note(what);
        return false;
    }
    void Check(bool holds, const std::string& what)
    {
        if (!holds)
            Note(what);
    }
    // Presses a button of the wizard (posted: a handler may show a dialog).
    void Press(WPARAM button)
    {
        if (m_ok)
            ::PostMessageA(m_sheet, PSM_PRESSBUTTON, button, 0);
    }
    bool Enabled(int id) const
    {
        return dialogs::ItemVisible(m_sheet, id) && dialogs::ItemEnabled(m_sheet, id);
    }
    // The control of the current page.
    HWND PageItem(int id) const { return ::GetDlgItem(sheettest::CurrentPage(m_sheet), id); }
    HWND Sheet() const { return m_sheet; }
    bool Ok() const { return m_ok; }
    void Note(const std::string& problem)
    {
        m_problems += problem + "\n";
        m_ok = false;
    }

private:
    void Run()
    {
        dialogs::WindowQuery q;
        q.caption = m_caption.c_str();
        q.thread = m_target;
        for (int i = 0; i < 500 && !m_sheet && !m_stop; ++i) {
            std::vector<HWND> found = dialogs::FindWindows(q);
            if (found.empty())
                ::Sleep(20);
            else
                dialogs::Settle(m_sheet = found.front());
        }
        if (!m_sheet) {
            if (!m_stop) {
                // Whatever the thread shows instead is closed, so that the
                // test ends.
                dialogs::WindowQuery all;
                all.thread = m_target;
                all.visibleOnly = false;
                for (HWND window : dialogs::FindWindows(all))
                    ::PostMessageA(window, WM_CLOSE, 0, 0);
            }
            Note("the wizard did not show");
            return;
        }
        m_steps(*this);
        if (!m_ok && ::IsWindow(m_sheet))
            ::PostMessageA(m_sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    }

    std::string m_caption;
    DWORD m_target;
    Steps m_steps;
    HWND m_sheet = nullptr;
    bool m_ok = true;
    std::atomic<bool> m_stop{false};
    std::string m_problems;
    std::thread m_thread;
};

// ---- the fixture ---------------------------------------------------------------------

class WelcomeWizard : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
        ASSERT_TRUE(m_temp.Ok());
        ASSERT_TRUE(m_stubs.Load());
        m_stubs.reset();
        std::memset(&m_block, 0, sizeof m_block);
        m_block.m_pszCaption = kCaller;
        ASSERT_EQ(m_config.Create(&m_block), 1) << "is Groundwork registered?";

        // The user's own values stay as they were: kept here, put back at the end.
        for (Saved& s : m_saved) {
            s.existed = m_config.ValueExists("", s.name) == 1;
            s.value = m_config.GetInt("", s.name);
            m_config.DeleteValue("", s.name);
        }
        // The password database and the Safe live in the scratch folder.
        m_dbFolder = m_temp.Folder("db");
        m_config.SetString("\\Vaultbook", "Database", m_dbFolder.c_str());
        m_config.SetString("\\Vaultbook", "WorkingDir", (m_temp / "vaultwork/").c_str());
        m_config.SetString("\\Safe", "Database", m_dbFolder.c_str());
        m_config.SetString("\\Safe", "WorkingDir", (m_temp / "safework/").c_str());
        m_config.SetString("\\Safe", "Device", "Q:");
        ::DefineDosDeviceA(DDD_REMOVE_DEFINITION, "Q:", nullptr);

        m_texts = ::LoadLibraryExA("WelcomeResEN.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(m_texts, nullptr);
        m_support = ::LoadLibraryExA("GroundworkResEN.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(m_support, nullptr);
        m_caption = LoadText(m_texts, IDS_WELCOME_CAPTION);
        ASSERT_FALSE(m_caption.empty());
    }

    void TearDown() override
    {
        g_pWelcomeClasses = &kWelcomeSuiteClasses;
        for (const Saved& s : m_saved) {
            if (s.existed)
                m_config.SetInt("", s.name, s.value);
            else
                m_config.DeleteValue("", s.name);
        }
        for (const char* name : {"Database", "WorkingDir"})
            m_config.DeleteValue("\\Vaultbook", name);
        for (const char* name : {"Database", "WorkingDir", "Device"})
            m_config.DeleteValue("\\Safe", name);
        ::DefineDosDeviceA(DDD_REMOVE_DEFINITION, "Q:", nullptr);
        m_config.Release();
        if (m_texts)
            ::FreeLibrary(m_texts);
        if (m_support)
            ::FreeLibrary(m_support);
        ::CoUninitialize();
    }

    // One run of the wizard command through the class, as the main program
    // sends it: initialise, run, exit.
    uint32_t RunCommand()
    {
        CWelcomeObject object;
        CParamList init;
        init.SetInt(APIKEY_CLIENTBLOCK, Address(&m_block));
        DWORD result = 0xDEAD;
        EXPECT_EQ(object.API(APICMD_INIT, 0, &init, &result), S_OK);
        EXPECT_EQ(result, 0u) << "are the modules registered?";
        CParamList none;
        DWORD run = 0xDEAD;
        EXPECT_EQ(object.API(WELCOMECMD_RUN, 0, &none, &run), S_OK);
        object.API(APICMD_EXIT, 0, &none, &result);
        return run;
    }

    // The classes of the master-password step for the next wizard.
    void UseClasses(WelcomeClass vaultbook, WelcomeClass safe, WelcomeClass deskbolt)
    {
        m_classes = {vaultbook, safe, deskbolt};
        g_pWelcomeClasses = &m_classes;
    }

    std::string Text(unsigned id) const { return LoadText(m_texts, id); }
    int Config(const char* name) { return m_config.GetInt("", name); }
    bool DatabaseThere() const { return FileThere(m_dbFolder + "password.vxp"); }
    bool SafeThere() const { return FileThere(m_dbFolder + "safe.vxp"); }

    struct Saved {
        const char* name;
        bool existed;
        int32_t value;
    };
    Saved m_saved[2] = {{kInitComplete, false, 0}, {kShellExtension, false, 0}};

    CTempFolder m_temp{"vx_welcome"};
    Stubs m_stubs;
    ClientBlock m_block;
    CVerdanixConfigClient m_config;
    std::string m_dbFolder;
    HMODULE m_texts = nullptr;
    HMODULE m_support = nullptr; // the support object's texts
    std::string m_caption;
    WelcomeClasses m_classes = kWelcomeSuiteClasses;
};

// A new user: every page in turn, the master password, the note of the
// finish page, back to the master-password page and on again, Finish.
TEST_F(WelcomeWizard, MasterPasswordCreatesTheDatabaseAndTheSafeAndFinishMarksItDone)
{
    CDialogScript desk(dialogs::ByKind, kCaller, kPassword);
    desk.Queue(dialogs::Box(IDOK));     // the note of the finish page
    desk.Queue(dialogs::Box(IDCANCEL)); // the support object's offer to mail
    int promptsAfterStep = -1, promptsAfterReturn = -1;
    bool picture = false, createdBeforeFinish = false;
    std::string masterText;
    CWizardWalk walk(m_caption, [&](CWizardWalk& w) {
        if (!w.At(IDD_WELCOME_SPLASH))
            return;
        picture = ::SendMessageA(w.PageItem(IDC_WELCOME_PICTURE), STM_GETIMAGE, IMAGE_BITMAP, 0) != 0;
        w.Until([&] { return w.Enabled(kNextButton) && !w.Enabled(kBackButton); },
                "splash: only Next");
        w.Press(PSBTN_NEXT);
        if (!w.At(IDD_WELCOME_MAIN1))
            return;
        w.Until([&] { return w.Enabled(kNextButton) && w.Enabled(kBackButton); },
                "main page: Back and Next");
        w.Press(PSBTN_NEXT);
        if (!w.At(IDD_WELCOME_MASTERPW1))
            return;
        masterText = dialogs::WindowText(w.PageItem(IDC_WELCOME_MASTERTEXT));
        w.Until([&] { return w.Enabled(kNextButton) && !w.Enabled(kBackButton); },
                "master-password page: only Next");
        w.Check(desk.Prompts() == 0, "asked before Next");
        w.Press(PSBTN_NEXT);
        if (!w.At(IDD_WELCOME_FINISH))
            return;
        promptsAfterStep = desk.Prompts();
        createdBeforeFinish = DatabaseThere() && SafeThere();
        dialogs::Command(sheettest::CurrentPage(w.Sheet()), IDC_WELCOME_INFO);
        w.Until([&] { return desk.Count(dialogs::Kind::Box) == 1; }, "no note from the button");
        w.Until([&] { return w.Enabled(kFinishButton) && w.Enabled(kBackButton); },
                "finish page: Back and Finish");
        w.Press(PSBTN_BACK);
        w.At(IDD_WELCOME_MASTERPW2);
        w.Press(PSBTN_BACK);
        w.At(IDD_WELCOME_MASTERPW1);
        w.Press(PSBTN_NEXT);
        w.At(IDD_WELCOME_FINISH);
        promptsAfterReturn = desk.Prompts();
        w.Press(PSBTN_FINISH);
    });
    EXPECT_EQ(RunCommand(), 0u);
    EXPECT_EQ(walk.Join(), "");
    const std::vector<std::string> said = desk.Messages();
    desk.Finish();

    EXPECT_TRUE(picture) << "the splash page shows the support object's picture";
    EXPECT_EQ(masterText, Text(IDS_WELCOME_MASTER1) + Text(IDS_WELCOME_MASTER2))
        << "no note for Windows 95, 98 and Me on this system";
    EXPECT_EQ(promptsAfterStep, 1) << "one new-password dialog";
    EXPECT_TRUE(createdBeforeFinish) << "the database and the Safe are made at the step";
    EXPECT_EQ(promptsAfterReturn, 1) << "back on the master-password page, Next asks no more";
    EXPECT_EQ(said, (std::vector<std::string>{Text(IDS_WELCOME_INFO), LoadText(m_support, 35)}))
        << "the note, then the offer to mail after Finish; nothing else";
    EXPECT_EQ(Config(kInitComplete), 1);
    EXPECT_EQ(Config(kShellExtension), 1) << "written when it was missing";

    // Done: the command runs no wizard any more.
    CWizardWalk none(m_caption, [](CWizardWalk&) {});
    EXPECT_EQ(RunCommand(), 0u);
    EXPECT_EQ(none.Join(), "the wizard did not show\n");
}

// A database already there: Main1's Next goes straight to the last page,
// no password is asked, and Cancel leaves the wizard to run again. The
// registered Welcome.dll, as the main program creates it.
TEST_F(WelcomeWizard, ExistingDatabaseAsksNoPasswordAndCancelLeavesItNotDone)
{
    {
        CVaultbookClient vault;
        ASSERT_EQ(vault.Create(&m_block), 1);
        CParamList create;
        create.SetString(VAULTBOOKKEY_PASSWORD, kPassword, 0);
        ASSERT_EQ(vault.Call(VAULTBOOKCMD_CREATESILENT, 0, &create), 0u);
        vault.Release();
        ASSERT_TRUE(DatabaseThere());
    }
    m_config.SetInt("", kShellExtension, 0);

    CDialogScript desk(dialogs::ByKind, kCaller, kPassword);
    CWizardWalk walk(m_caption, [&](CWizardWalk& w) {
        w.At(IDD_WELCOME_SPLASH);
        w.Press(PSBTN_NEXT);
        w.At(IDD_WELCOME_MAIN1);
        w.Press(PSBTN_NEXT);
        w.At(IDD_WELCOME_FINISH);
        w.Press(PSBTN_CANCEL);
    });
    CWelcomeClient welcome;
    ASSERT_EQ(welcome.CreateWithClient(&m_block), 1) << "is Welcome registered?";
    EXPECT_EQ(welcome.Show(), 0u);
    welcome.Release();
    EXPECT_EQ(walk.Join(), "");
    EXPECT_EQ(desk.Prompts(), 0);
    EXPECT_TRUE(desk.Messages().empty()) << "no offer to mail after Cancel";
    EXPECT_EQ(Config(kInitComplete), 0);
    EXPECT_EQ(m_config.ValueExists("", kShellExtension), 1);
    EXPECT_EQ(Config(kShellExtension), 0) << "a 0 already there stays";
    EXPECT_FALSE(SafeThere());
}

// Without a password there is nothing to create: a cancelled dialog, or a
// database that cannot be made, keeps the user on the page; Next asks again.
TEST_F(WelcomeWizard, CancelledDialogOrFailedDatabaseStaysOnTheMasterPasswordPage)
{
    struct Case {
        const char* name;
        bool failingDatabase;
    } cases[] = {{"the new-password dialog cancelled", false},
                 {"the database cannot be made", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_stubs.reset();
        if (c.failingDatabase) {
            m_stubs.setReply(STUB_VAULTBOOK, VAULTBOOKCMD_CREATESILENT, 5);
            UseClasses(Stub(STUB_VAULTBOOK), Stub(STUB_SAFE), Stub(STUB_DESKBOLT));
        } else {
            UseClasses(kWelcomeSuiteClasses.vaultbook, Stub(STUB_SAFE), Stub(STUB_DESKBOLT));
        }
        CDialogScript desk(dialogs::ByKind, kCaller, c.failingDatabase ? kPassword : "");
        int stayedFirst = 0, stayedAgain = 0;
        CWizardWalk walk(m_caption, [&](CWizardWalk& w) {
            w.At(IDD_WELCOME_SPLASH);
            w.Press(PSBTN_NEXT);
            w.At(IDD_WELCOME_MAIN1);
            w.Press(PSBTN_NEXT);
            w.At(IDD_WELCOME_MASTERPW1);
            for (int* stayed : {&stayedFirst, &stayedAgain}) {
                const int before = desk.Prompts();
                w.Press(PSBTN_NEXT);
                w.Until([&] { return desk.Prompts() == before + 1 && desk.SeenSoFar().back().pressed; },
                        "no new-password dialog");
                w.Until([&] { return dialogs::ThreadDialogs(::GetWindowThreadProcessId(w.Sheet(), nullptr),
                                                            kCaller).empty(); },
                        "the dialog stays");
                dialogs::Settle(w.Sheet());
                *stayed = w.Current();
            }
            w.Press(PSBTN_CANCEL);
        });
        EXPECT_EQ(RunCommand(), 0u);
        EXPECT_EQ(walk.Join(), "");
        EXPECT_EQ(stayedFirst, IDD_WELCOME_MASTERPW1);
        EXPECT_EQ(stayedAgain, IDD_WELCOME_MASTERPW1);
        EXPECT_EQ(desk.Prompts(), 2) << "each Next asks again";
        EXPECT_TRUE(desk.Messages().empty());
        EXPECT_FALSE(DatabaseThere());
        EXPECT_EQ(m_stubs.Count(STUB_VAULTBOOK, VAULTBOOKCMD_CREATESILENT), c.failingDatabase ? 2 : 0);
        EXPECT_EQ(m_stubs.Count(STUB_SAFE, SAFECMD_CREATESILENT), 0) << "no Safe without a database";
        EXPECT_EQ(m_stubs.Count(STUB_DESKBOLT, DESKBOLTCMD_SETINITIALPASSWORD), 0);
        EXPECT_EQ(Config(kInitComplete), 0);
    }
}

// The Safe and the desktop lock get the master password once; a failure of
// either is told to the user (with its code) and the wizard goes on to the
// last page; going back and on again sends nothing a second time.
TEST_F(WelcomeWizard, SafeAndLockPasswordAreSetOnceAndTheirFailuresAreTold)
{
    struct Case {
        const char* name;
        uint32_t safeReply, lockReply;
        std::vector<unsigned> told;
    } cases[] = {
        {"both made", 0, 0, {}},
        {"the Safe fails", 221, 0, {IDS_WELCOME_SAFEFAILED}},
        {"the lock password fails", 0, DESKBOLTRESULT_LOCKED, {IDS_WELCOME_LOCKFAILED}},
        {"both fail", 40, 40, {IDS_WELCOME_SAFEFAILED, IDS_WELCOME_LOCKFAILED}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_stubs.reset();
        m_stubs.setReply(STUB_SAFE, SAFECMD_CREATESILENT, c.safeReply);
        m_stubs.setReply(STUB_DESKBOLT, DESKBOLTCMD_SETINITIALPASSWORD, c.lockReply);
        UseClasses(Stub(STUB_VAULTBOOK), Stub(STUB_SAFE), Stub(STUB_DESKBOLT));
        CDialogScript desk(dialogs::ByKind, kCaller, kPassword);
        CWizardWalk walk(m_caption, [&](CWizardWalk& w) {
            w.At(IDD_WELCOME_SPLASH);
            w.Press(PSBTN_NEXT);
            w.At(IDD_WELCOME_MAIN1);
            w.Press(PSBTN_NEXT);
            w.At(IDD_WELCOME_MASTERPW1);
            w.Press(PSBTN_NEXT);
            w.At(IDD_WELCOME_FINISH);
            w.Press(PSBTN_BACK);
            w.At(IDD_WELCOME_MASTERPW2);
            w.Press(PSBTN_NEXT); // the second master-password page leads on without asking
            w.At(IDD_WELCOME_FINISH);
            w.Press(PSBTN_BACK);
            w.At(IDD_WELCOME_MASTERPW2);
            w.Press(PSBTN_BACK);
            w.At(IDD_WELCOME_MASTERPW1);
            w.Press(PSBTN_NEXT);
            w.At(IDD_WELCOME_FINISH);
            w.Press(PSBTN_CANCEL);
        });
        EXPECT_EQ(RunCommand(), 0u);
        EXPECT_EQ(walk.Join(), "");
        EXPECT_EQ(desk.Prompts(), 1);
        EXPECT_EQ(m_stubs.Count(STUB_VAULTBOOK, VAULTBOOKCMD_CREATESILENT), 1);
        EXPECT_EQ(m_stubs.Count(STUB_SAFE, SAFECMD_CREATESILENT), 1);
        EXPECT_EQ(m_stubs.Count(STUB_DESKBOLT, DESKBOLTCMD_SETINITIALPASSWORD), 1);
        const std::vector<std::string> said = desk.Messages();
        ASSERT_EQ(said.size(), c.told.size());
        const std::vector<dialogs::Seen> seen = desk.Finish();
        for (size_t i = 0; i < c.told.size(); ++i) {
            EXPECT_EQ(said[i], Text(c.told[i]));
        }
        for (const dialogs::Seen& s : seen) {
            if (s.kind == dialogs::Kind::Box) {
                EXPECT_NE(s.texts.find(std::to_string(c.safeReply ? c.safeReply : c.lockReply)),
                          std::string::npos)
                    << "the code is shown: " << s.texts;
            }
        }
    }
}

// F1 opens the suite's help index through the support object; the pages
// have no Help button. The sheet alone, with a recording support object.
TEST_F(WelcomeWizard, HelpKeyOpensTheHelpIndexAndNoPageHasAHelpButton)
{
    UseClasses(Stub(STUB_VAULTBOOK), Stub(STUB_SAFE), Stub(STUB_DESKBOLT));
    CGroundworkClient support(kStubClsids[STUB_SUPPORT], kStubIids[STUB_SUPPORT]);
    CPhraseboxClient phrasebox;
    ASSERT_EQ(support.Create(&m_block), 1);
    ASSERT_EQ(phrasebox.Create(&m_block), 1);
    bool helpButton = true;
    CWizardWalk walk(m_caption, [&](CWizardWalk& w) {
        w.At(IDD_WELCOME_SPLASH);
        helpButton = w.Enabled(IDHELP);
        sheettest::PressF1(w.Sheet());
        w.Until([&] { return m_stubs.Count(STUB_SUPPORT, GROUNDWORKCMD_SHOWHELP) == 1; },
                "F1 asked for no help");
        w.Press(PSBTN_CANCEL);
    });
    bool finished = true;
    {
        CWelcomePropertySheet sheet(m_texts, m_block, &support, &m_config, &phrasebox);
        finished = sheet.Run();
    }
    EXPECT_EQ(walk.Join(), "");
    EXPECT_FALSE(finished);
    EXPECT_FALSE(helpButton);
    EXPECT_EQ(m_stubs.Count(STUB_SUPPORT, GROUNDWORKCMD_SENDMAIL), 0);
    phrasebox.Release();
    support.Release();
}

TEST(WelcomeTexts, MasterPasswordPageHasItsNoteOnlyForWindows95To98AndMe)
{
    HMODULE texts = ::LoadLibraryExA("WelcomeResEN.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(texts, nullptr);
    const std::string plain = LoadText(texts, IDS_WELCOME_MASTER1) + LoadText(texts, IDS_WELCOME_MASTER2);
    const std::string withNote = LoadText(texts, IDS_WELCOME_MASTER1) +
                                 LoadText(texts, IDS_WELCOME_MASTEROLD) +
                                 LoadText(texts, IDS_WELCOME_MASTER2);
    const struct {
        uint32_t code;
        bool note;
    } cases[] = {{OSVERSION_WIN95, true},  {OSVERSION_WIN98, true}, {OSVERSION_WINME, true},
                 {OSVERSION_NT4, false},   {OSVERSION_NT5, false},  {OSVERSION_UNKNOWN, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(std::string(MasterPasswordText(texts, c.code).GetText()), c.note ? withNote : plain)
            << std::hex << c.code;
    }
    ::FreeLibrary(texts);
}

} // namespace

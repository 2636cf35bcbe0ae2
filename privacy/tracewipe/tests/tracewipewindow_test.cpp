// The trace eraser's class, its window and its settings page under Wine:
// the classes compiled into the test program with the engine pointed at a
// scratch profile; the shredder, progress window, support and settings
// behind them are the registered modules. A helper thread answers the boxes
// and works the window as a user would.
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/extpropsheet.h"
#include "common/protocol/tracewipe.h"
#include "privacy/tracewipe/tests/tracefixture.h"
#include "privacy/tracewipe/tracewipeconfigpage.h"
#include "privacy/tracewipe/tracewipeobject.h"
#include "privacy/tracewipe/tracewiperes.h"
#include "services/facekit/facekitres.h"
#include "testing/dialogdriver.h"
#include "testing/pagesheet.h"
#include "testing/dialogscript.h"

using namespace tracetest;

namespace {

int32_t Address(const void* p) { return static_cast<int32_t>(reinterpret_cast<uintptr_t>(p)); }

bool IsTraceWindow(HWND dialog)
{
    return ::GetDlgItem(dialog, IDC_TRACEWIPE_RUN) && ::GetDlgItem(dialog, IDC_TRACEWIPE_BITBUCKET);
}

// Watches the dialogs of the thread that made it: the boxes are answered
// (with the queued buttons, then OK) and their texts kept; the trace
// window, when it shows, is handed to the action once.
class Helper {
public:
    explicit Helper(std::function<void(HWND)> onWindow = nullptr, std::deque<int> buttons = {})
        : m_target(::GetCurrentThreadId()), m_onWindow(std::move(onWindow)),
          m_buttons(std::move(buttons))
    {
        m_thread = std::thread([this] { Run(); });
    }
    ~Helper() { Stop(); }
    void Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    std::vector<std::string> Boxes()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_boxes;
    }
    size_t BoxCount()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_boxes.size();
    }
    bool SawWindow() const { return m_sawWindow; }

private:
    void Run()
    {
        std::set<HWND> done;
        while (!m_stop) {
            for (HWND d : dialogs::ThreadDialogs(m_target)) {
                if (done.count(d))
                    continue;
                if (IsTraceWindow(d)) {
                    done.insert(d);
                    m_sawWindow = true;
                    if (m_onWindow) {
                        dialogs::Settle(d);
                        std::thread([this, d] { m_onWindow(d); }).detach();
                    }
                } else if (dialogs::KindOf(d) == dialogs::Kind::Box) {
                    done.insert(d);
                    dialogs::Settle(d);
                    int button = IDOK;
                    {
                        std::lock_guard<std::mutex> lock(m_mutex);
                        m_boxes.push_back(dialogs::StoredText(::GetDlgItem(d, IDC_FACEKIT_TEXT)));
                        if (!m_buttons.empty()) {
                            button = m_buttons.front();
                            m_buttons.pop_front();
                        }
                    }
                    dialogs::Command(d, button);
                }
            }
            ::Sleep(10);
        }
    }

    DWORD m_target;
    std::function<void(HWND)> m_onWindow;
    std::deque<int> m_buttons;
    std::mutex m_mutex;
    std::vector<std::string> m_boxes;
    std::atomic<bool> m_stop{false}, m_sawWindow{false};
    std::thread m_thread;
};

// What the object answers in the middle of a run, asked from a timer of
// the run's own thread once the progress window shows.
struct Meanwhile {
    CTracewipeObject* object = nullptr;
    bool asked = false;
    DWORD state = 0xDEAD, run = 0xDEAD, silent = 0xDEAD;
} g_meanwhile;

void CALLBACK AskMeanwhile(HWND, UINT, UINT_PTR timer, DWORD)
{
    if (g_meanwhile.asked)
        return;
    for (HWND d : dialogs::ThreadDialogs(::GetCurrentThreadId())) {
        if (dialogs::KindOf(d) != dialogs::Kind::Progress)
            continue;
        g_meanwhile.asked = true;
        ::KillTimer(nullptr, timer);
        CParamList a, b, c;
        g_meanwhile.object->API(TRACEWIPECMD_GETSTATE, 0, &a, &g_meanwhile.state);
        g_meanwhile.object->API(TRACEWIPECMD_RUN, 0, &b, &g_meanwhile.run);
        g_meanwhile.object->API(TRACEWIPECMD_RUNSILENT, 0, &c, &g_meanwhile.silent);
        // The run button of the window meanwhile starts nothing.
        for (HWND w : dialogs::ThreadDialogs(::GetCurrentThreadId()))
            if (IsTraceWindow(w))
                ::SendMessageA(w, WM_COMMAND, MAKEWPARAM(IDC_TRACEWIPE_RUN, BN_CLICKED), 0);
        return;
    }
}

class TracewipeWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
        ASSERT_EQ(m_config.CreateInProc(), 1) << "is Groundwork registered?";
        for (const char* v : {TRACEWIPE_FIRSTTIMEINIT, TRACEWIPE_SHUTDOWNCLEANUP})
            m_config.DeleteValue(TRACEWIPE_SECTION, v);
        m_config.SetDontShow(TRACEWIPE_WELCOME_DONTSHOW, 0);
        m_config.SetDontShow(TRACEWIPE_COMPLETE_DONTSHOW, 0);
        SetSwitches({});
        std::memset(&m_block, 0, sizeof m_block);
        m_block.m_pszCaption = "caller";
        CParamList init;
        init.SetInt(APIKEY_CLIENTBLOCK, Address(&m_block));
        ASSERT_EQ(Call(APICMD_INIT, init), 0u) << "are the modules registered?";
        m_hLibrary = m_object.m_hLanguageLibrary;
    }
    void TearDown() override
    {
        CParamList none;
        Call(APICMD_EXIT, none);
        for (const char* v : {TRACEWIPE_FIRSTTIMEINIT, TRACEWIPE_SHUTDOWNCLEANUP})
            m_config.DeleteValue(TRACEWIPE_SECTION, v);
        m_config.Release();
        ::CoUninitialize();
    }

    uint32_t Call(uint32_t command, CParamList& params)
    {
        DWORD result = 0xDEAD;
        EXPECT_EQ(m_object.API(command, 0, &params, &result), S_OK) << command;
        return result;
    }
    uint32_t Call(uint32_t command)
    {
        CParamList none;
        return Call(command, none);
    }

    void SetSwitches(std::set<TraceSwitch> on)
    {
        for (int i = 0; i < TRACE_SWITCHCOUNT; ++i)
            m_config.SetInt(TRACEWIPE_SECTION, kTraceSwitchValues[i],
                            on.count(static_cast<TraceSwitch>(i)) ? 1 : 0);
    }
    std::vector<int32_t> Switches()
    {
        std::vector<int32_t> v;
        for (int i = 0; i < TRACE_SWITCHCOUNT; ++i)
            v.push_back(m_config.GetInt(TRACEWIPE_SECTION, kTraceSwitchValues[i]));
        return v;
    }

    std::string Text(UINT id) const
    {
        char text[1024] = {0};
        ::LoadStringA(m_hLibrary, id, text, sizeof text);
        return text;
    }

    TraceProfile m_profile; // before the object: its engine takes the profile
    CVerdanixConfigClient m_config;
    ClientBlock m_block;
    CTracewipeObject m_object;
    HMODULE m_hLibrary = nullptr;
};

} // namespace

TEST_F(TracewipeWindow, SilentRunsBeforeTheWindowWasEverOpenedDoNothing)
{
    m_profile.Fill();
    SetSwitches({TRACE_RECENTRUN, TRACE_BITBUCKET});
    m_config.SetInt(TRACEWIPE_SECTION, TRACEWIPE_SHUTDOWNCLEANUP, 1);
    const auto before = m_profile.Traces();
    Helper helper;
    EXPECT_EQ(Call(TRACEWIPECMD_RUNSILENT), 0u);
    EXPECT_EQ(Call(TRACEWIPECMD_SHUTDOWNCLEANUP), 0u);
    helper.Stop();
    EXPECT_FALSE(helper.SawWindow());
    EXPECT_TRUE(helper.Boxes().empty());
    EXPECT_EQ(m_profile.Traces(), before);
    EXPECT_EQ(m_config.GetInt(TRACEWIPE_SECTION, TRACEWIPE_FIRSTTIMEINIT), 0);
}

// The first interactive run writes the defaults (the recent-document,
// search, run and recycle steps) and shows them; closing writes them back.
TEST_F(TracewipeWindow, FirstInteractiveRunSwitchesOnTheDefaults)
{
    std::vector<int> checked;
    std::string description, label;
    Helper helper([&](HWND window) {
        for (int id : {IDC_TRACEWIPE_RECENTSEARCH, IDC_TRACEWIPE_RECENTFILES, IDC_TRACEWIPE_RECENTRUN,
                       IDC_TRACEWIPE_IECACHE, IDC_TRACEWIPE_NETSCAPE, IDC_TRACEWIPE_COOKIES,
                       IDC_TRACEWIPE_BITBUCKET, IDC_TRACEWIPE_FAVORITES})
            checked.push_back(dialogs::ItemChecked(window, id) ? 1 : 0);
        description = dialogs::ItemText(window, IDC_TRACEWIPE_DESCRIPTION);
        label = dialogs::ItemText(window, IDC_TRACEWIPE_RELEASE);
        ::Sleep(100); // the welcome box first
        dialogs::Command(window, IDC_TRACEWIPE_CLOSE);
    });
    CParamList run;
    run.SetString(TRACEWIPEKEY_MODULENAME, "Suite");
    EXPECT_EQ(Call(TRACEWIPECMD_RUN, run), 0u);
    helper.Stop();
    ASSERT_TRUE(helper.SawWindow());
    const std::vector<int32_t> defaults = {1, 1, 1, 0, 0, 0, 1, 0};
    EXPECT_EQ(std::vector<int32_t>(checked.begin(), checked.end()), defaults);
    EXPECT_EQ(Switches(), defaults);
    EXPECT_EQ(m_config.GetInt(TRACEWIPE_SECTION, TRACEWIPE_FIRSTTIMEINIT), 1);
    EXPECT_EQ(description, Text(29) + "\r\n" + Text(25) + "\r\n" + Text(30) + "\r\n" + Text(28) + "\r\n");
    EXPECT_EQ(label, "Release 5");
    EXPECT_EQ(helper.Boxes(), std::vector<std::string>{Text(IDS_TRACEWIPE_WELCOME)});
    EXPECT_EQ(Call(TRACEWIPECMD_GETSTATE), 0u);
}

// A silent run after the first one asks, erases what is switched on and
// says so (with the run-list note only when that step ran); meanwhile the
// object says it is busy and refuses a second run with 51.
TEST_F(TracewipeWindow, SilentRunAsksErasesAndRefusesASecondRunMeanwhile)
{
    struct Case {
        std::set<TraceSwitch> on;
        bool note;
    } cases[] = {{{TRACE_RECENTRUN, TRACE_IECACHE}, true}, {{TRACE_IECACHE}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        m_profile.Fill();
        for (int i = 0; i < 40; ++i)
            m_profile.m_temp.File("Cache/Content.IE5/item" + std::to_string(i) + ".htm", "cached page");
        m_config.SetInt(TRACEWIPE_SECTION, TRACEWIPE_FIRSTTIMEINIT, 1);
        m_config.SetDontShow(TRACEWIPE_COMPLETE_DONTSHOW, 0);
        SetSwitches(c.on);
        g_meanwhile = Meanwhile();
        g_meanwhile.object = &m_object;
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 1, &AskMeanwhile);
        Helper helper;
        EXPECT_EQ(Call(TRACEWIPECMD_RUNSILENT), 0u);
        ::KillTimer(nullptr, timer);
        helper.Stop();
        ASSERT_TRUE(g_meanwhile.asked) << "no progress window seen";
        EXPECT_EQ(g_meanwhile.state, 1u);
        EXPECT_EQ(g_meanwhile.run, static_cast<DWORD>(TRACEWIPERESULT_BUSY));
        EXPECT_EQ(g_meanwhile.silent, static_cast<DWORD>(TRACEWIPERESULT_BUSY));
        EXPECT_EQ(Call(TRACEWIPECMD_GETSTATE), 0u);
        const std::string done = c.note ? Text(6) + "\n\n" + Text(41) : Text(6);
        EXPECT_EQ(helper.Boxes(), (std::vector<std::string>{Text(IDS_TRACEWIPE_ASK), done}))
            << "one question only: the run button meanwhile asks nothing";
        const auto traces = m_profile.Traces();
        EXPECT_FALSE(traces.at("cache"));
        EXPECT_EQ(traces.at("runlist"), !c.note);
        EXPECT_TRUE(traces.at("recycle-c"));
    }
}

TEST_F(TracewipeWindow, ShutdownCleanupRunsOnlyWhenSwitchedOn)
{
    m_profile.Fill();
    m_config.SetInt(TRACEWIPE_SECTION, TRACEWIPE_FIRSTTIMEINIT, 1);
    SetSwitches({TRACE_RECENTRUN});
    m_config.SetInt(TRACEWIPE_SECTION, TRACEWIPE_SHUTDOWNCLEANUP, 0);
    {
        Helper helper;
        EXPECT_EQ(Call(TRACEWIPECMD_SHUTDOWNCLEANUP), 0u);
        helper.Stop();
        EXPECT_FALSE(helper.SawWindow());
        EXPECT_TRUE(m_profile.Traces().at("runlist"));
    }
    m_config.SetInt(TRACEWIPE_SECTION, TRACEWIPE_SHUTDOWNCLEANUP, 1);
    Helper helper;
    EXPECT_EQ(Call(TRACEWIPECMD_SHUTDOWNCLEANUP), 0u);
    helper.Stop();
    EXPECT_EQ(helper.Boxes().size(), 2u) << "the question and the completion message";
    EXPECT_FALSE(m_profile.Traces().at("runlist"));
}

// Ticking the cookies or the favorites asks first; any answer but yes
// unticks the box again. The run button is never pressed: nothing erased.
TEST_F(TracewipeWindow, CookiesAndFavoritesAskBeforeTheyAreTicked)
{
    m_profile.Fill();
    m_config.SetInt(TRACEWIPE_SECTION, TRACEWIPE_FIRSTTIMEINIT, 1);
    m_config.SetDontShow(TRACEWIPE_WELCOME_DONTSHOW, 1);
    SetSwitches({});
    const auto before = m_profile.Traces();
    std::vector<int> states;
    Helper* self = nullptr;
    Helper helper(
        [&](HWND window) {
            auto clickAndWait = [&](int id, size_t boxes) {
                ::PostMessageA(::GetDlgItem(window, id), BM_CLICK, 0, 0);
                const DWORD start = ::GetTickCount();
                while (self->BoxCount() < boxes && ::GetTickCount() - start < 10000)
                    ::Sleep(10);
                // The box's answer handled by the window.
                for (int i = 0; i < 50 && !dialogs::ThreadDialogs(::GetWindowThreadProcessId(window, nullptr)).empty() &&
                                dialogs::ThreadDialogs(::GetWindowThreadProcessId(window, nullptr)).size() > 1;
                     ++i)
                    ::Sleep(20);
                ::Sleep(50);
                states.push_back(dialogs::ItemChecked(window, id) ? 1 : 0);
            };
            clickAndWait(IDC_TRACEWIPE_COOKIES, 1);   // answered no
            clickAndWait(IDC_TRACEWIPE_COOKIES, 2);   // answered yes
            clickAndWait(IDC_TRACEWIPE_FAVORITES, 3); // answered no
            dialogs::Command(window, IDC_TRACEWIPE_CLOSE);
        },
        {IDCANCEL, IDOK, IDCANCEL});
    self = &helper;
    EXPECT_EQ(Call(TRACEWIPECMD_RUN), 0u);
    helper.Stop();
    EXPECT_EQ(states, (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(helper.Boxes(), (std::vector<std::string>{Text(IDS_TRACEWIPE_ASKCOOKIES),
                                                         Text(IDS_TRACEWIPE_ASKCOOKIES),
                                                         Text(IDS_TRACEWIPE_ASKFAVORITES)}));
    EXPECT_EQ(m_config.GetInt(TRACEWIPE_SECTION, kTraceSwitchValues[TRACE_COOKIES]), 1);
    EXPECT_EQ(m_config.GetInt(TRACEWIPE_SECTION, kTraceSwitchValues[TRACE_FAVORITES]), 0);
    EXPECT_EQ(m_profile.Traces(), before);
}

// ---- the settings page -------------------------------------------------------------

namespace {

const char kSheetCaption[] = "Trace eraser settings test";

class TracewipePageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
        ASSERT_EQ(m_config.CreateInProc(), 1);
        std::memset(&m_block, 0, sizeof m_block);
        m_block.m_pszCaption = "settings";
        ASSERT_EQ(Send(UICONFIGCMD_CREATE, true), 0u) << "is Tracewipe registered?";
        m_page = reinterpret_cast<CConfigTracewipePropertyPage*>(
            static_cast<uintptr_t>(Send(TRACEWIPEUICONFIGCMD_GETPAGE)));
        ASSERT_NE(m_page, nullptr);
    }
    void TearDown() override
    {
        Send(UICONFIGCMD_DESTROY);
        m_config.DeleteValue(TRACEWIPE_SECTION, TRACEWIPE_SHUTDOWNCLEANUP);
        m_config.Release();
        ::CoUninitialize();
    }
    uint32_t Send(uint32_t command, bool withBlock = false)
    {
        return SendProviderCommand(m_provider, command, withBlock ? &m_block : nullptr);
    }
    int32_t Stored()
    {
        if (!m_config.ValueExists(TRACEWIPE_SECTION, TRACEWIPE_SHUTDOWNCLEANUP))
            return -1;
        return m_config.GetInt(TRACEWIPE_SECTION, TRACEWIPE_SHUTDOWNCLEANUP);
    }
    INT_PTR Run(bool click, int button, bool* shown)
    {
        EXPECT_EQ(Send(TRACEWIPEUICONFIGCMD_LOAD), 0u);
        bool found;
        const INT_PTR answer = RunPageInSheet(m_page, kSheetCaption, [&](HWND window) {
            HWND page = CurrentPage(window);
            *shown = dialogs::ItemChecked(page, IDC_TRACEWIPE_SHUTDOWNCLEANUP);
            if (click)
                dialogs::Click(page, IDC_TRACEWIPE_SHUTDOWNCLEANUP);
            dialogs::Click(window, button);
        }, &found);
        EXPECT_TRUE(found);
        if (answer == IDOK) {
            EXPECT_EQ(Send(TRACEWIPEUICONFIGCMD_APPLY), 0u);
        }
        return answer;
    }

    CVerdanixConfigClient m_config;
    ClientBlock m_block;
    CTracewipeUIConfigObject m_provider;
    CConfigTracewipePropertyPage* m_page = nullptr;
};

} // namespace

TEST_F(TracewipePageTest, ShowsTheShutdownSwitchAndOkStoresIt)
{
    struct Case {
        int32_t stored; // -1: no value
        bool shown;
        bool click;
        int button;
        int32_t after;
    } cases[] = {
        {-1, false, true, IDOK, 1},
        {1, true, true, IDOK, 0},
        {5, true, false, IDOK, 1},
        {0, false, true, IDCANCEL, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        if (c.stored < 0)
            m_config.DeleteValue(TRACEWIPE_SECTION, TRACEWIPE_SHUTDOWNCLEANUP);
        else
            m_config.SetInt(TRACEWIPE_SECTION, TRACEWIPE_SHUTDOWNCLEANUP, c.stored);
        bool shown = !c.shown;
        EXPECT_EQ(Run(c.click, c.button, &shown), c.button);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(Stored(), c.after);
    }
}

TEST_F(TracewipePageTest, ApplyWithoutLoadWritesNothing)
{
    m_config.DeleteValue(TRACEWIPE_SECTION, TRACEWIPE_SHUTDOWNCLEANUP);
    EXPECT_EQ(Send(TRACEWIPEUICONFIGCMD_APPLY), 0u);
    EXPECT_EQ(Stored(), -1);
}

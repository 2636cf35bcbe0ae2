// Progress forwarding to Facekit's progress window: which command and keys
// each notification becomes (against a recording interface put into the
// client), the message pump of the owner's function, and the real progress
// window's Cancel answer through the registered Facekit module.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/modulebase.h"
#include "common/progressforward.h"
#include "platform/dialog.h"
#include "platform/win32.h"
#include "services/facekit/facekit.h"
#include "services/facekit/facekitres.h"

namespace {

// One command as the interface saw it.
struct Seen {
    uint32_t command;
    CParamList params;
};

// Records every call and answers `answer` to position commands.
class CRecordingApi : public IModuleApi {
public:
    std::vector<Seen> calls;
    uint32_t answer = 0;
    CParamList results;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override
    {
        *n = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*,
                                     EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE API(DWORD command, DWORD, DWORD list, DWORD* result) override
    {
        calls.push_back(Seen{command, CParamList()});
        if (const CParamList* p = reinterpret_cast<const CParamList*>(static_cast<uintptr_t>(list)))
            calls.back().params.AssignFrom(*p);
        *result = command == FACEKITPROGRESSCMD_SETPOS ? answer : 0;
        return S_OK;
    }
};

uint32_t Address(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

class ProgressForward : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_client.m_pInterface = &m_api;
        m_client.m_bConnected = 1;
        m_client.m_pResults = &m_api.results;
        m_list.SetInt(PROGRESSFWDKEY_CLIENT, static_cast<int32_t>(Address(&m_client)));
        m_list.SetString(PROGRESSFWDKEY_TEXT, "Packing");
    }
    void TearDown() override
    {
        m_client.m_pInterface = nullptr;
        m_client.m_bConnected = 0;
        m_client.m_pResults = nullptr;
    }
    uint32_t Forward(uint32_t code, uint32_t value)
    {
        return ForwardProgressToFacekit(code, value, 0, Address(&m_list));
    }

    CRecordingApi m_api;
    CFacekitProgressClient m_client;
    CParamList m_list;
};

TEST_F(ProgressForward, EachNotificationBecomesItsWindowCommand)
{
    EXPECT_EQ(Forward(PROGRESS_START, 0), 0u);
    EXPECT_EQ(Forward(PROGRESS_BEGINSTEP, 30), 0u);
    EXPECT_EQ(Forward(PROGRESS_SETPOS, 7), 0u);
    EXPECT_EQ(Forward(PROGRESS_ENDSTEP, 0), 0u);
    EXPECT_EQ(Forward(PROGRESS_CLOSE, 0), 0u);
    // Outside 100-104 nothing is sent.
    EXPECT_EQ(Forward(99, 5), 0u);
    EXPECT_EQ(Forward(105, 5), 0u);

    ASSERT_EQ(m_api.calls.size(), 5u);
    const Seen& start = m_api.calls[0];
    EXPECT_EQ(start.command, FACEKITPROGRESSCMD_START);
    EXPECT_STREQ(start.params.GetString(FACEKITPROGRESSKEY_LINE1).GetText(), "Packing");
    ASSERT_TRUE(start.params.HasKey(FACEKITPROGRESSKEY_RANGE)) << "a range of 0 is sent as 0";
    EXPECT_EQ(start.params.GetInt(FACEKITPROGRESSKEY_RANGE, -1), 0);

    EXPECT_EQ(m_api.calls[1].command, FACEKITPROGRESSCMD_PUSHLEVEL);
    EXPECT_EQ(m_api.calls[1].params.GetInt(FACEKITPROGRESSKEY_WIDTH, -1), 30);

    const Seen& pos = m_api.calls[2];
    EXPECT_EQ(pos.command, FACEKITPROGRESSCMD_SETPOS);
    EXPECT_EQ(pos.params.GetInt(FACEKITPROGRESSKEY_POS, -1), 7);
    ASSERT_TRUE(pos.params.HasKey(FACEKITPROGRESSKEY_LINE2)) << "an unset key 301 is the empty text";
    EXPECT_STREQ(pos.params.GetString(FACEKITPROGRESSKEY_LINE2, CTextBuf("x")).GetText(), "");

    EXPECT_EQ(m_api.calls[3].command, FACEKITPROGRESSCMD_POPLEVEL);
    EXPECT_EQ(m_api.calls[4].command, FACEKITPROGRESSCMD_END);
}

TEST_F(ProgressForward, TextsAreReadAfreshAndOnlyThePositionReportsBack)
{
    m_list.SetString(PROGRESSFWDKEY_TEXT, "Saving");
    m_list.SetString(PROGRESSFWDKEY_POSTEXT, "file.txt");
    m_api.answer = MODRESULT_CANCELLED;
    EXPECT_EQ(Forward(PROGRESS_START, 100), 0u) << "the window's answers to the others are ignored";
    EXPECT_EQ(Forward(PROGRESS_SETPOS, 50), MODRESULT_CANCELLED);
    ASSERT_EQ(m_api.calls.size(), 2u);
    EXPECT_STREQ(m_api.calls[0].params.GetString(FACEKITPROGRESSKEY_LINE1).GetText(), "Saving");
    EXPECT_STREQ(m_api.calls[1].params.GetString(FACEKITPROGRESSKEY_LINE2).GetText(), "file.txt");
    // A text of another type counts as the empty text.
    m_list.SetInt(PROGRESSFWDKEY_TEXT, 5);
    Forward(PROGRESS_START, 100);
    EXPECT_STREQ(m_api.calls[2].params.GetString(FACEKITPROGRESSKEY_LINE1, CTextBuf("x")).GetText(),
                 "");
}

TEST_F(ProgressForward, WithoutAConnectedClientNothingIsSent)
{
    CParamList none;
    none.SetString(PROGRESSFWDKEY_TEXT, "Packing");
    EXPECT_EQ(ForwardProgressToFacekit(PROGRESS_START, 100, 0, Address(&none)), 0u);
    EXPECT_EQ(ForwardProgressToFacekit(PROGRESS_SETPOS, 1, 0, 0), 0u);
    m_client.m_bConnected = 0;
    m_api.answer = MODRESULT_CANCELLED;
    EXPECT_EQ(Forward(PROGRESS_SETPOS, 1), 0u);
    EXPECT_TRUE(m_api.calls.empty());
}

// The owner's function through a record, as a module calls it.
std::vector<LONG> g_idleCounts;
int g_dispatched = 0;
BOOL RecordIdle(LONG count)
{
    g_idleCounts.push_back(count);
    return FALSE;
}
LRESULT CALLBACK CountingProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == WM_USER + 5)
        ++g_dispatched;
    return ::DefWindowProcA(w, m, wp, lp);
}

TEST_F(ProgressForward, OwnerFunctionPumpsAfterPositionsAndKeepsAQuit)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = &CountingProc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "vx_progressforward_test";
    ::RegisterClassA(&wc);
    HWND window = ::CreateWindowA(wc.lpszClassName, "", 0, 0, 0, 10, 10, nullptr, nullptr,
                                  wc.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    VxSetMessageHooks(nullptr, &RecordIdle);
    ProgressSink record;
    std::memset(&record, 0, sizeof record);
    record.pfnSink = &OwnerProgress;
    record.dwExtra = Address(&m_list);

    ::PostMessageA(window, WM_USER + 5, 0, 0);
    EXPECT_EQ(InvokeCallback(&record, PROGRESS_START, 100), 0u);
    EXPECT_EQ(g_dispatched, 0) << "only a position lets messages run";
    EXPECT_TRUE(g_idleCounts.empty());

    m_api.answer = MODRESULT_CANCELLED;
    EXPECT_EQ(InvokeCallback(&record, PROGRESS_SETPOS, 1), MODRESULT_CANCELLED);
    EXPECT_EQ(g_dispatched, 1);
    EXPECT_EQ(g_idleCounts, (std::vector<LONG>{0, 1}));

    // A quit met by the pump stays for the thread's own loop.
    ::PostQuitMessage(3);
    ::PostMessageA(window, WM_USER + 5, 0, 0);
    m_api.answer = 0;
    EXPECT_EQ(InvokeCallback(&record, PROGRESS_SETPOS, 2), 0u);
    MSG msg;
    bool quit = false;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT)
            quit = true;
        else
            ::DispatchMessageA(&msg);
    }
    EXPECT_TRUE(quit) << "the quit is still in the queue after the operation";
    EXPECT_EQ(g_dispatched, 2);
    VxSetMessageHooks(nullptr, nullptr);
    ::DestroyWindow(window);
}

// The real progress window: Cancel pressed between two positions answers 40
// to the next position exactly once.
HWND FindProgressWindow(const char* caption)
{
    HWND w = ::FindWindowA("#32770", caption);
    return w && ::GetDlgItem(w, IDC_PROGRESS_BAR) ? w : nullptr;
}

TEST(ProgressForwardWindow, CancelAnswersTheNextPositionOnce)
{
    ClientBlock block;
    std::memset(&block, 0, sizeof block);
    block.m_pszCaption = "Forwarding test window";
    CFacekitProgressSink sink;
    ASSERT_EQ(sink.Setup(&block, 0, "Working"), 1) << "is Facekit registered?";
    ProgressSink* record = sink.Record();
    EXPECT_EQ(InvokeCallback(record, PROGRESS_START, 0), 0u);
    HWND window = FindProgressWindow(block.m_pszCaption);
    ASSERT_NE(window, nullptr) << "the progress window has the caller's caption";
    EXPECT_TRUE(::IsWindowVisible(window));
    char line[64] = {0};
    ::GetDlgItemTextA(window, IDC_PROGRESS_LINE1, line, sizeof line);
    EXPECT_STREQ(line, "Working");

    EXPECT_EQ(InvokeCallback(record, PROGRESS_SETPOS, 10), 0u);
    ::PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    // The pump after this position delivers the press; the next one reports it.
    InvokeCallback(record, PROGRESS_SETPOS, 20);
    uint32_t first = InvokeCallback(record, PROGRESS_SETPOS, 30);
    uint32_t second = InvokeCallback(record, PROGRESS_SETPOS, 40);
    EXPECT_TRUE(first == MODRESULT_CANCELLED) << first;
    EXPECT_EQ(second, 0u);
    EXPECT_EQ(InvokeCallback(record, PROGRESS_CLOSE, 0), 0u);
    EXPECT_FALSE(::IsWindowVisible(window));
    sink.Release();
}

TEST(ProgressForwardWindow, ClientCreateFailsCleanlyForAMissingClass)
{
    static const CLSID kNone = {0x1, 0x2, 0x3, {0, 0, 0, 0, 0, 0, 0, 4}};
    CFacekitProgressClient client(kNone, IID_IFacekitProgressObject);
    ClientBlock block;
    std::memset(&block, 0, sizeof block);
    EXPECT_EQ(client.Create(&block, 0), 0);
    EXPECT_EQ(client.IsConnected(), 0);
}

} // namespace

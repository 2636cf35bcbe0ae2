// FacekitProgressObject over real COM: the window lives on the test's own
// thread, so the test drives it by messages directly and reads the bar, the
// text lines, the owner window and the cancel answer.
#include <gtest/gtest.h>

#include "common/modulebase.h"
#include "platform/dialog.h"
#include "services/facekit/tests/facekit_test_support.h"

#include <commctrl.h>

using namespace facekit_test;
using namespace dialogs;

namespace {

const char kCaption[] = "Facekit progress caption";

class FacekitProgress : public ::testing::Test {
protected:
    // Creates the object with the close box as asked and finds its window.
    void Connect(uint8_t closeBox)
    {
        m_icon = ::LoadIconA(nullptr, IDI_INFORMATION);
        m_block = MakeBlock(kCaption, m_owner.Get(), m_icon);
        CParamList init;
        init.SetInt(APIKEY_CLIENTBLOCK, Handle(&m_block));
        init.SetByte(FACEKITPROGRESSKEY_CLOSEBOX, closeBox);
        ASSERT_EQ(m_client.Connect(&init), 1) << "is Facekit registered?";
        std::vector<HWND> windows = ThreadDialogs(::GetCurrentThreadId(), kCaption, false);
        ASSERT_EQ(windows.size(), 1u);
        m_window = windows.front();
        ASSERT_NE(::GetDlgItem(m_window, IDC_PROGRESS_BAR), nullptr);
    }

    uint32_t Start(int32_t range, const char* line1 = nullptr)
    {
        CParamList list;
        if (range >= 0)
            list.SetInt(FACEKITPROGRESSKEY_RANGE, range);
        if (line1)
            list.SetString(FACEKITPROGRESSKEY_LINE1, line1);
        return Send(FACEKITPROGRESSCMD_START, list);
    }
    uint32_t SetPos(int32_t pos, const char* line1 = "", const char* line2 = "")
    {
        CParamList list;
        list.SetInt(FACEKITPROGRESSKEY_POS, pos);
        list.SetString(FACEKITPROGRESSKEY_LINE1, line1);
        list.SetString(FACEKITPROGRESSKEY_LINE2, line2);
        return Send(FACEKITPROGRESSCMD_SETPOS, list);
    }
    uint32_t Push(int32_t width)
    {
        CParamList list;
        list.SetInt(FACEKITPROGRESSKEY_WIDTH, width);
        return Send(FACEKITPROGRESSCMD_PUSHLEVEL, list);
    }
    uint32_t Pop()
    {
        CParamList list;
        return Send(FACEKITPROGRESSCMD_POPLEVEL, list);
    }
    uint32_t End()
    {
        CParamList list;
        return Send(FACEKITPROGRESSCMD_END, list);
    }
    uint32_t Send(uint32_t command, CParamList& list)
    {
        uint32_t result = m_client.Call(command, 0, &list);
        EXPECT_EQ(m_client.LastCallFailed(), 0) << command;
        return result;
    }

    int BarPos() { return static_cast<int>(::SendMessageA(Bar(), PBM_GETPOS, 0, 0)); }
    int BarMax() { return static_cast<int>(::SendMessageA(Bar(), PBM_GETRANGE, FALSE, 0)); }
    HWND Bar() { return ::GetDlgItem(m_window, IDC_PROGRESS_BAR); }

    TestWindow m_owner;
    HICON m_icon = nullptr;
    ClientBlock m_block;
    Client m_client{CLSID_FacekitProgressObject, IID_IFacekitProgressObject};
    HWND m_window = nullptr;
};

TEST_F(FacekitProgress, WindowIsMadeHiddenWithCaptionIconAndOptionalCloseBox)
{
    for (uint8_t closeBox : {0, 1}) {
        Connect(closeBox);
        EXPECT_FALSE(::IsWindowVisible(m_window));
        EXPECT_EQ(WindowText(m_window), kCaption);
        EXPECT_EQ(reinterpret_cast<HICON>(::SendMessageA(::GetDlgItem(m_window, IDC_PROGRESS_ICON),
                                                         STM_GETICON, 0, 0)),
                  m_icon);
        EXPECT_EQ((::GetWindowLongA(m_window, GWL_STYLE) & WS_SYSMENU) != 0, closeBox == 1);
        EXPECT_EQ(::GetWindow(m_window, GW_OWNER), m_owner.Get());
        m_client.Release();
        EXPECT_FALSE(::IsWindow(m_window)) << "the last exit destroys the window";
    }
}

TEST_F(FacekitProgress, NestedLevelsFoldIntoTheOuterStep)
{
    Connect(0);
    EXPECT_EQ(Start(4, "Working"), 0u);
    EXPECT_TRUE(::IsWindowVisible(m_window));
    EXPECT_FALSE(::IsWindowEnabled(m_owner.Get())) << "a level-0 run disables the owner";
    EXPECT_EQ(BarMax(), 4);
    EXPECT_EQ(BarPos(), 0);
    EXPECT_EQ(ItemText(m_window, IDC_PROGRESS_LINE1), "Working");

    EXPECT_EQ(SetPos(1), 0u);
    EXPECT_EQ(BarPos(), 1);

    // A nested start neither re-centres nor re-shows the window.
    RECT before;
    ::SetWindowPos(m_window, nullptr, 3, 4, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::GetWindowRect(m_window, &before);
    EXPECT_EQ(Push(1), 0u);
    EXPECT_EQ(Start(200, "Inner step"), 0u);
    RECT after;
    ::GetWindowRect(m_window, &after);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(BarMax(), 4) << "the bar keeps the level-0 range";
    EXPECT_EQ(ItemText(m_window, IDC_PROGRESS_LINE1), "Inner step");

    EXPECT_EQ(SetPos(100), 0u);
    EXPECT_EQ(BarPos(), 1) << "1 * 100 / 200 + 1";
    EXPECT_EQ(SetPos(200), 0u);
    EXPECT_EQ(BarPos(), 2);

    // End at a deeper level changes nothing.
    EXPECT_EQ(End(), 0u);
    EXPECT_TRUE(::IsWindowVisible(m_window));

    EXPECT_EQ(Pop(), 0u);
    EXPECT_EQ(ItemText(m_window, IDC_PROGRESS_LINE1), "Working") << "restored on pop";
    EXPECT_EQ(SetPos(2), 0u);
    EXPECT_EQ(BarPos(), 2);

    EXPECT_EQ(End(), 0u);
    EXPECT_FALSE(::IsWindowVisible(m_window));
    EXPECT_TRUE(::IsWindowEnabled(m_owner.Get())) << "the end enables the owner again";
}

TEST_F(FacekitProgress, DeepRangesReachTheBarInLevelZeroUnits)
{
    Connect(0);
    Start(100);
    SetPos(40);
    Push(20);
    Start(1000000);
    SetPos(500000);
    EXPECT_EQ(BarPos(), 50) << "20 * 500000 / 1000000 + 40";
    Pop();
    End();
}

TEST_F(FacekitProgress, RangeZeroOrMissingMeansHundred)
{
    Connect(0);
    for (int32_t range : {0, -1}) { // -1: no key 401
        Start(range);
        EXPECT_EQ(BarMax(), 100) << range;
        SetPos(50);
        EXPECT_EQ(BarPos(), 50) << "half full";
        End();
    }
}

TEST_F(FacekitProgress, TextLinesChangeOnlyWhenGiven)
{
    Connect(0);
    Start(10, "Copying");
    SetPos(1, "", "first.txt");
    EXPECT_EQ(ItemText(m_window, IDC_PROGRESS_LINE1), "Copying") << "an empty key 300 keeps it";
    EXPECT_EQ(ItemText(m_window, IDC_PROGRESS_LINE2), "first.txt");
    SetPos(2, "Checking", "");
    EXPECT_EQ(ItemText(m_window, IDC_PROGRESS_LINE1), "Checking");
    EXPECT_EQ(ItemText(m_window, IDC_PROGRESS_LINE2), "first.txt");
    // A start clears the second line.
    End();
    Start(10);
    EXPECT_EQ(ItemText(m_window, IDC_PROGRESS_LINE1), "Checking");
    EXPECT_EQ(ItemText(m_window, IDC_PROGRESS_LINE2), "");
    End();
}

TEST_F(FacekitProgress, ANewRunOfTheSameObjectReusesTheWindow)
{
    Connect(0);
    Start(10);
    End();
    Start(20);
    EXPECT_TRUE(::IsWindowVisible(m_window));
    EXPECT_EQ(BarMax(), 20);
    EXPECT_EQ(ThreadDialogs(::GetCurrentThreadId(), kCaption, false).size(), 1u);
    End();
}

// The ways a user asks to cancel: each makes the next position command
// answer 40 and the one after it 0 again.
enum class CancelBy { Button, CancelCommand, CloseBox, CloseMessage, EscapeKey };

class FacekitProgressCancel : public FacekitProgress,
                              public ::testing::WithParamInterface<CancelBy> {};

TEST_P(FacekitProgressCancel, NextPositionAnswersFortyOnce)
{
    Connect(1);
    Start(10);
    EXPECT_EQ(SetPos(1), 0u);
    switch (GetParam()) {
    case CancelBy::Button:
        Click(m_window, IDCANCEL);
        break;
    case CancelBy::CancelCommand:
        ::SendMessageA(m_window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(m_window, IDCANCEL)));
        break;
    case CancelBy::CloseBox:
        ::SendMessageA(m_window, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case CancelBy::CloseMessage:
        ::SendMessageA(m_window, WM_CLOSE, 0, 0);
        break;
    case CancelBy::EscapeKey: {
        // The key as a caller's message loop meets it, with the focus on the
        // window's button: the dialog layer gives it to the window.
        MSG key = {::GetDlgItem(m_window, IDCANCEL), WM_KEYDOWN, VK_ESCAPE, 0x00010001, 0, {0, 0}};
        EXPECT_TRUE(VxIsDialogMessage(&key));
        break;
    }
    }
    EXPECT_TRUE(::IsWindowVisible(m_window)) << "cancelling only sets the flag";
    EXPECT_EQ(SetPos(2), static_cast<uint32_t>(MODRESULT_CANCELLED));
    EXPECT_EQ(SetPos(3), 0u);
    EXPECT_EQ(BarPos(), 3);
    End();
}

INSTANTIATE_TEST_SUITE_P(Ways, FacekitProgressCancel,
                         ::testing::Values(CancelBy::Button, CancelBy::CancelCommand,
                                           CancelBy::CloseBox, CancelBy::CloseMessage,
                                           CancelBy::EscapeKey));

TEST_F(FacekitProgress, ACancelBeforeANestedStartIsNotLost)
{
    Connect(0);
    Start(10);
    SetPos(5);
    ::SendMessageA(m_window, WM_CLOSE, 0, 0);
    Push(5);
    Start(100);
    EXPECT_EQ(SetPos(10), static_cast<uint32_t>(MODRESULT_CANCELLED))
        << "only the position command reads and clears the flag";
    Pop();
    End();
}

TEST_F(FacekitProgress, ReleasingDuringARunEnablesTheOwnerAgain)
{
    Connect(0);
    Start(10);
    ASSERT_FALSE(::IsWindowEnabled(m_owner.Get()));
    m_client.Release();
    EXPECT_FALSE(::IsWindow(m_window));
    EXPECT_TRUE(::IsWindowEnabled(m_owner.Get()));
}

TEST_F(FacekitProgress, PopAtLevelZeroIsHarmless)
{
    Connect(0);
    Start(10, "Line");
    EXPECT_EQ(Pop(), 0u);
    EXPECT_EQ(ItemText(m_window, IDC_PROGRESS_LINE1), "Line");
    EXPECT_EQ(SetPos(4), 0u);
    EXPECT_EQ(BarPos(), 4);
    End();
    EXPECT_FALSE(::IsWindowVisible(m_window));
}

} // namespace

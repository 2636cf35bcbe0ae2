// FacekitSplashObject and SharedLocalizationObject over real COM, and the
// message hooks of the dialog layer.
#include <gtest/gtest.h>

#include "common/clients.h"
#include "common/modulebase.h"
#include "platform/dialog.h"
#include "services/facekit/tests/facekit_test_support.h"

using namespace facekit_test;
using namespace dialogs;

namespace {

// ---- splash -------------------------------------------------------------------

// The thread's splash windows: dialogs holding the picture control.
std::vector<HWND> SplashWindows()
{
    std::vector<HWND> found;
    for (HWND window : ThreadDialogs(::GetCurrentThreadId(), nullptr, false))
        if (::GetDlgItem(window, IDC_SPLASH_PICTURE))
            found.push_back(window);
    return found;
}

// Counts a private message, to see the splash process the waiting queue.
const UINT kProbeMessage = WM_APP + 17;
int g_probes = 0;
LRESULT CALLBACK ProbeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kProbeMessage) {
        ++g_probes;
        return 0;
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
}

class FacekitSplash : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_block = MakeBlock("Facekit splash");
        ASSERT_EQ(m_client.Create(&m_block), 1) << "is Facekit registered?";
        HDC screen = ::GetDC(nullptr);
        m_bitmap = ::CreateCompatibleBitmap(screen, 120, 80);
        ::ReleaseDC(nullptr, screen);
        ASSERT_NE(m_bitmap, nullptr);
    }
    void TearDown() override
    {
        m_client.Release();
        ::DeleteObject(m_bitmap);
    }
    uint32_t Show(HBITMAP bitmap)
    {
        CParamList list;
        list.SetInt(FACEKITSPLASHKEY_BITMAP, Handle(bitmap));
        list.SetInt(FACEKITSPLASHKEY_ICON, Handle(::LoadIconA(nullptr, IDI_APPLICATION)));
        return m_client.Call(FACEKITSPLASHCMD_SHOW, 0, &list);
    }

    ClientBlock m_block;
    Client m_client{CLSID_FacekitSplashObject, IID_IFacekitSplashObject};
    HBITMAP m_bitmap = nullptr;
};

TEST_F(FacekitSplash, ShowWithoutBitmapAnswersOneAndMakesNoWindow)
{
    EXPECT_EQ(Show(nullptr), 1u);
    EXPECT_TRUE(SplashWindows().empty());
}

TEST_F(FacekitSplash, ShowSizesTheWindowToThePictureAndCentresIt)
{
    EXPECT_EQ(Show(m_bitmap), 0u);
    std::vector<HWND> splash = SplashWindows();
    ASSERT_EQ(splash.size(), 1u);
    HWND window = splash.front();
    EXPECT_TRUE(::IsWindowVisible(window));
    EXPECT_EQ(reinterpret_cast<HBITMAP>(::SendDlgItemMessageA(window, IDC_SPLASH_PICTURE,
                                                              STM_GETIMAGE, IMAGE_BITMAP, 0)),
              m_bitmap);
    RECT rect;
    ::GetWindowRect(window, &rect);
    EXPECT_EQ(rect.right - rect.left, 120);
    EXPECT_EQ(rect.bottom - rect.top, 80);
    RECT work;
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_NEAR((rect.left + rect.right) / 2, (work.left + work.right) / 2, 1);
    EXPECT_NEAR((rect.top + rect.bottom) / 2, (work.top + work.bottom) / 2, 1);

    CParamList list;
    EXPECT_EQ(m_client.Call(FACEKITSPLASHCMD_HIDE, 0, &list), 0u);
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_EQ(m_client.Call(FACEKITSPLASHCMD_HIDE, 0, &list), 0u) << "a second hide is harmless";
}

TEST_F(FacekitSplash, ReleasingTheClientRemovesTheSplash)
{
    ASSERT_EQ(Show(m_bitmap), 0u);
    std::vector<HWND> splash = SplashWindows();
    ASSERT_EQ(splash.size(), 1u);
    m_client.Release();
    EXPECT_FALSE(::IsWindow(splash.front()));
    EXPECT_TRUE(SplashWindows().empty());
}

TEST_F(FacekitSplash, ShowProcessesWaitingMessagesAndPostsQuitAgain)
{
    WNDCLASSA cls = {};
    cls.lpfnWndProc = &ProbeProc;
    cls.hInstance = ::GetModuleHandleA(nullptr);
    cls.lpszClassName = "FacekitProbe";
    ::RegisterClassA(&cls);
    HWND probe = ::CreateWindowExA(0, "FacekitProbe", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   cls.hInstance, nullptr);
    ASSERT_NE(probe, nullptr);
    g_probes = 0;
    ::PostMessageA(probe, kProbeMessage, 0, 0);
    ::PostMessageA(probe, kProbeMessage, 0, 0);
    ::PostQuitMessage(7);

    EXPECT_EQ(Show(m_bitmap), 0u);
    EXPECT_EQ(g_probes, 2) << "the waiting messages were dispatched during the show";
    MSG quit;
    ASSERT_TRUE(::PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
        << "the quit message is posted again";
    EXPECT_EQ(quit.wParam, 0u) << "with exit code 0";
    ::DestroyWindow(probe);
}

// ---- text lookup ------------------------------------------------------------

class FacekitText : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_block = MakeBlock("Facekit text");
        ASSERT_EQ(m_client.Create(&m_block), 1) << "is Facekit registered?";
    }
    ClientBlock m_block;
    Client m_client{CLSID_SharedLocalizationObject, IID_ISharedLocalizationObject};
};

TEST_F(FacekitText, MissingStringGivesEmptyTextAndAnswerZero)
{
    CParamList list;
    list.SetInt(5, IDS_FACEKIT_ERRORCODE);
    list.SetInt(9, 4242); // no such string
    EXPECT_EQ(m_client.Call(SHAREDLOCALIZATIONCMD_GETSTRINGS, 0, &list), 0u);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(std::string(list.GetString(5, CTextBuf("?")).GetText()),
              Label(IDS_FACEKIT_ERRORCODE));
    EXPECT_FALSE(Label(IDS_FACEKIT_ERRORCODE).empty());
    ASSERT_TRUE(list.HasKey(9));
    EXPECT_STREQ(list.GetString(9, CTextBuf("?")).GetText(), "");
}

TEST_F(FacekitText, EveryLabelOfTheLibraryIsFound)
{
    CParamList list;
    const unsigned ids[] = {IDS_FACEKIT_OK,      IDS_FACEKIT_BUTTON3, IDS_FACEKIT_DONTSHOW,
                            IDS_FACEKIT_BUTTON1, IDS_FACEKIT_BUTTON2, IDS_FACEKIT_ALLFILES,
                            IDS_FACEKIT_ERRORCODE};
    uint16_t key = 10;
    for (unsigned id : ids)
        list.SetInt(key++, static_cast<int32_t>(id));
    EXPECT_EQ(m_client.Call(SHAREDLOCALIZATIONCMD_GETSTRINGS, 0, &list), 1u);
    key = 10;
    for (unsigned id : ids) {
        EXPECT_EQ(std::string(list.GetString(key).GetText()), Label(id)) << id;
        EXPECT_FALSE(Label(id).empty()) << id;
        ++key;
    }
}

TEST_F(FacekitText, TheOneTextFormOfTheClient)
{
    CSharedLocalizationClient client;
    ASSERT_EQ(client.Create(&m_block), 1);
    EXPECT_EQ(std::string(client.GetTextById(IDS_FACEKIT_DONTSHOW).GetText()),
              Label(IDS_FACEKIT_DONTSHOW));
    EXPECT_STREQ(client.GetTextById(4242).GetText(), "");
}

// ---- the dialog layer's message hooks (this program's own copy) --------------

int g_idleCounts[4];
int g_idleCalls = 0;
BOOL TakeProbes(MSG* message) { return message->message == kProbeMessage; }
BOOL CountIdle(LONG count)
{
    if (g_idleCalls < 4)
        g_idleCounts[g_idleCalls] = static_cast<int>(count);
    ++g_idleCalls;
    return FALSE;
}

TEST(DialogLayerHooks, PreTranslationTakesMessagesAndIdleIsCalled)
{
    WNDCLASSA cls = {};
    cls.lpfnWndProc = &ProbeProc;
    cls.hInstance = ::GetModuleHandleA(nullptr);
    cls.lpszClassName = "FacekitProbe";
    ::RegisterClassA(&cls);
    HWND probe = ::CreateWindowExA(0, "FacekitProbe", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   cls.hInstance, nullptr);
    ASSERT_NE(probe, nullptr);

    // Defaults: nothing is taken, idle does nothing.
    EXPECT_FALSE(VxRunIdle(0));
    g_probes = 0;
    ::PostMessageA(probe, kProbeMessage, 0, 0);
    EXPECT_TRUE(VxPumpWaitingMessages());
    EXPECT_EQ(g_probes, 1);

    VxSetMessageHooks(&TakeProbes, &CountIdle);
    g_probes = 0;
    ::PostMessageA(probe, kProbeMessage, 0, 0);
    EXPECT_TRUE(VxPumpWaitingMessages());
    EXPECT_EQ(g_probes, 0) << "taken by the pre-translation, never dispatched";
    g_idleCalls = 0;
    VxRunIdle(0);
    VxRunIdle(1);
    EXPECT_EQ(g_idleCalls, 2);
    EXPECT_EQ(g_idleCounts[0], 0);
    EXPECT_EQ(g_idleCounts[1], 1);

    // A message for a window that is no dialog is left to the loop.
    MSG key = {probe, WM_KEYDOWN, VK_ESCAPE, 0x00010001, 0, {0, 0}};
    EXPECT_FALSE(VxIsDialogMessage(&key));

    ::PostQuitMessage(3);
    EXPECT_FALSE(VxPumpWaitingMessages());
    MSG quit;
    EXPECT_TRUE(::PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    VxSetMessageHooks(nullptr, nullptr);
    ::DestroyWindow(probe);
}

} // namespace

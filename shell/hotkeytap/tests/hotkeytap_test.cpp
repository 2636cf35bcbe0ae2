// The keyboard hook under Wine and Xvfb: real key events (SendInput) reach a
// window of ours; only the release of F9 to F12 reaches the target window.
#include <gtest/gtest.h>

#include <vector>

#include "shell/hotkeytap/hotkeytap.h"

namespace {

std::vector<WPARAM> g_received;
UINT g_message = 0;

LRESULT CALLBACK TargetProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == g_message)
        g_received.push_back(wp);
    return ::DefWindowProcA(w, m, wp, lp);
}

class Hotkeytap : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_received.clear();
        g_message = ::RegisterWindowMessageA(HOTKEYTAP_MESSAGE);
        m_library = ::LoadLibraryA(VX_BIN_DIR "/Hotkeytap.dll");
        ASSERT_NE(m_library, nullptr);
        m_init = reinterpret_cast<InitHotkeytapFn>(
            reinterpret_cast<void*>(::GetProcAddress(m_library, "InitHotkeytap")));
        m_deinit = reinterpret_cast<DeInitHotkeytapFn>(
            reinterpret_cast<void*>(::GetProcAddress(m_library, "DeInitHotkeytap")));
        m_setWindow = reinterpret_cast<SetHotkeytapWindowFn>(
            reinterpret_cast<void*>(::GetProcAddress(m_library, "SetHotkeytapWindow")));
        ASSERT_TRUE(m_init && m_deinit && m_setWindow);
        EXPECT_EQ(::GetProcAddress(m_library, MAKEINTRESOURCEA(1)),
                  reinterpret_cast<FARPROC>(reinterpret_cast<void*>(m_init)));

        WNDCLASSA wc = {};
        wc.lpfnWndProc = &TargetProc;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = "HotkeytapTestWindow";
        ::RegisterClassA(&wc);
        m_target = ::CreateWindowExA(0, wc.lpszClassName, "target", WS_OVERLAPPED, 0, 0, 10, 10,
                                     nullptr, nullptr, wc.hInstance, nullptr);
        m_focus = ::CreateWindowExA(0, wc.lpszClassName, "focus", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                    50, 50, 200, 100, nullptr, nullptr, wc.hInstance, nullptr);
        ASSERT_TRUE(m_target && m_focus);
        ::SetForegroundWindow(m_focus);
        ::SetFocus(m_focus);
        Pump(200);
    }
    void TearDown() override
    {
        m_setWindow(nullptr);
        m_deinit();
        ::DestroyWindow(m_focus);
        ::DestroyWindow(m_target);
        ::FreeLibrary(m_library);
    }

    static void Pump(DWORD ms)
    {
        const DWORD start = ::GetTickCount();
        MSG msg;
        while (::GetTickCount() - start < ms) {
            while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageA(&msg);
            }
            ::Sleep(5);
        }
    }
    static void Key(WORD vk, bool up)
    {
        INPUT in = {};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = vk;
        in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        ::SendInput(1, &in, sizeof in);
    }
    static void Press(WORD vk, bool withCtrl)
    {
        if (withCtrl)
            Key(VK_CONTROL, false);
        Key(vk, false);
        Key(vk, true);
        if (withCtrl)
            Key(VK_CONTROL, true);
        Pump(300);
    }

    HMODULE m_library = nullptr;
    InitHotkeytapFn m_init = nullptr;
    DeInitHotkeytapFn m_deinit = nullptr;
    SetHotkeytapWindowFn m_setWindow = nullptr;
    HWND m_target = nullptr;
    HWND m_focus = nullptr;
};

TEST(HotkeytapFilter, OnlyReleasesOfF9ToF12)
{
    const LPARAM released = static_cast<LPARAM>(0xC0000001u), pressed = 1;
    for (WPARAM k : {static_cast<WPARAM>(VK_F9), static_cast<WPARAM>(VK_F10),
                     static_cast<WPARAM>(VK_F11), static_cast<WPARAM>(VK_F12)}) {
        EXPECT_TRUE(IsHotkeyRelease(k, released)) << k;
        EXPECT_FALSE(IsHotkeyRelease(k, pressed)) << k;
    }
    for (WPARAM k : {static_cast<WPARAM>(VK_F8), static_cast<WPARAM>(VK_F13),
                     static_cast<WPARAM>('A'), static_cast<WPARAM>(VK_CONTROL)})
        EXPECT_FALSE(IsHotkeyRelease(k, released)) << k;
}

TEST_F(Hotkeytap, ReleasedHotKeysReachOnlyTheTargetWindow)
{
    HHOOK hook = m_init(m_library);
    ASSERT_NE(hook, nullptr);
    EXPECT_EQ(m_init(m_library), nullptr) << "one hook per library";
    m_setWindow(m_target);

    Press(VK_F12, true);
    Press('A', false);
    Press(VK_F8, true);
    Press(VK_F9, false);
    ASSERT_EQ(g_received.size(), 2u) << "one message per released hot key, nothing for other keys";
    EXPECT_EQ(g_received[0], static_cast<WPARAM>(VK_F12));
    EXPECT_EQ(g_received[1], static_cast<WPARAM>(VK_F9));

    m_setWindow(nullptr);
    Press(VK_F11, true);
    EXPECT_EQ(g_received.size(), 2u) << "no target: nothing is posted";

    EXPECT_NE(m_deinit(), 0u);
    EXPECT_EQ(m_deinit(), 0u) << "no hook left";
    m_setWindow(m_target);
    Press(VK_F10, true);
    EXPECT_EQ(g_received.size(), 2u) << "after removal nothing arrives";
}

} // namespace

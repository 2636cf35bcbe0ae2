// The tray icon against a recording stand-in for the shell (a bare X server
// has no notification area), and the picture-strip menu's measurements.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "shell/trayhost/bitmapmenu.h"
#include "shell/trayhost/systemtray.h"

namespace {

struct ShellCall {
    DWORD message;
    NOTIFYICONDATAA data;
};
std::vector<ShellCall> g_calls;
BOOL g_shellAnswer = TRUE;

BOOL WINAPI RecordShell(DWORD message, PNOTIFYICONDATAA data)
{
    g_calls.push_back({message, *data});
    return g_shellAnswer;
}

std::vector<uint32_t> g_events;
uint32_t RecordEvent(uint32_t code, uint32_t value, uint32_t user, uint32_t)
{
    g_events.push_back(code);
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(user, 0x1234u);
    return 0;
}

DWORD Version3() { return 3; }

class SystemTray : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_calls.clear();
        g_events.clear();
        g_shellAnswer = TRUE;
        m_savedNotify = CSystemTray::s_pfnNotify;
        m_savedVersion = CSystemTray::s_pfnMajorVersion;
        CSystemTray::s_pfnNotify = &RecordShell;
        m_owner = ::CreateWindowExA(0, "STATIC", "owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                    nullptr, nullptr);
        m_icon = ::LoadIconA(nullptr, MAKEINTRESOURCEA(32512)); // the system's application icon
        m_other = ::LoadIconA(nullptr, MAKEINTRESOURCEA(32516));
    }
    void TearDown() override
    {
        CSystemTray::s_pfnNotify = m_savedNotify;
        CSystemTray::s_pfnMajorVersion = m_savedVersion;
        ::DestroyWindow(m_owner);
    }

    CSystemTray::NotifyFn m_savedNotify;
    DWORD (*m_savedVersion)();
    HWND m_owner = nullptr;
    HICON m_icon = nullptr, m_other = nullptr;
    TrayCallback m_handler = {&RecordEvent, 0x1234, 0};
};

TEST_F(SystemTray, CreateFillsTheShellRecord)
{
    CSystemTray tray;
    std::string longTip(80, 't');
    ASSERT_EQ(tray.Create(m_owner, WM_USER + 10, longTip.c_str(), m_icon, 32, &m_handler), 1);
    ASSERT_EQ(g_calls.size(), 1u);
    const NOTIFYICONDATAA& d = g_calls[0].data;
    EXPECT_EQ(g_calls[0].message, static_cast<DWORD>(NIM_ADD));
    EXPECT_EQ(d.cbSize, 88u);
    EXPECT_EQ(d.hWnd, m_owner);
    EXPECT_EQ(d.uID, 32u);
    EXPECT_EQ(d.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
    EXPECT_EQ(d.uCallbackMessage, static_cast<UINT>(WM_USER + 10));
    EXPECT_EQ(d.hIcon, m_icon);
    EXPECT_EQ(std::string(d.szTip), std::string(63, 't')) << "at most 63 characters";
    ASSERT_NE(tray.GetWindow(), nullptr);
    RECT r;
    ::GetWindowRect(tray.GetWindow(), &r);
    EXPECT_EQ(r.right - r.left, 10);
    EXPECT_FALSE(::IsWindowVisible(tray.GetWindow()));
}

TEST_F(SystemTray, NoIconWithoutANotificationAreaOrOwner)
{
    CSystemTray old;
    CSystemTray::s_pfnMajorVersion = &Version3;
    EXPECT_EQ(old.Create(m_owner, WM_USER, "tip", m_icon, 1, &m_handler), 0);
    CSystemTray::s_pfnMajorVersion = m_savedVersion;
    CSystemTray orphan;
    EXPECT_EQ(orphan.Create(nullptr, WM_USER, "tip", m_icon, 1, &m_handler), 0);
    g_shellAnswer = FALSE;
    CSystemTray refused;
    EXPECT_EQ(refused.Create(m_owner, WM_USER, "tip", m_icon, 1, &m_handler), 0);
    g_calls.clear();
    EXPECT_EQ(old.Hide(), 0);
    old.Show();
    EXPECT_EQ(old.SetIcon(m_other), 0);
    EXPECT_TRUE(g_calls.empty()) << "an icon that was never created makes no shell calls";
}

TEST_F(SystemTray, HideShowSetIconRemove)
{
    CSystemTray tray;
    ASSERT_EQ(tray.Create(m_owner, WM_USER + 10, "tip", m_icon, 33, &m_handler), 1);
    g_calls.clear();
    EXPECT_EQ(tray.Hide(), 1);
    EXPECT_EQ(tray.Hide(), 1) << "already hidden: no second call";
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].message, static_cast<DWORD>(NIM_DELETE));
    EXPECT_EQ(g_calls[0].data.uFlags, static_cast<UINT>(NIF_ICON));

    EXPECT_EQ(tray.SetIcon(m_other), 1);
    tray.Show();
    ASSERT_EQ(g_calls.size(), 3u);
    EXPECT_EQ(g_calls[1].message, static_cast<DWORD>(NIM_MODIFY));
    EXPECT_EQ(g_calls[2].message, static_cast<DWORD>(NIM_ADD));
    EXPECT_EQ(g_calls[2].data.hIcon, m_other) << "Show re-adds with the icon last set";
    EXPECT_EQ(tray.IsHidden(), 0);

    tray.Remove();
    ASSERT_EQ(g_calls.size(), 4u);
    EXPECT_EQ(g_calls[3].message, static_cast<DWORD>(NIM_DELETE));
    EXPECT_EQ(g_calls[3].data.uFlags, 0u);
    EXPECT_EQ(tray.IsCreated(), 0);
}

TEST_F(SystemTray, MouseMessagesBecomeEvents)
{
    CSystemTray tray;
    ASSERT_EQ(tray.Create(m_owner, WM_USER + 10, "tip", m_icon, 32, &m_handler), 1);
    const struct {
        UINT message;
        int taken;
        int event; // 0: none
    } cases[] = {
        {WM_LBUTTONUP, 1, 200},     {WM_LBUTTONDBLCLK, 1, 201}, {WM_RBUTTONUP, 1, 210},
        {WM_RBUTTONDBLCLK, 1, 211}, {WM_MOUSEMOVE, 1, 0},       {WM_LBUTTONDOWN, 1, 0},
    };
    for (const auto& c : cases) {
        g_events.clear();
        EXPECT_EQ(tray.Translate(32, c.message), c.taken) << c.message;
        if (c.event)
            EXPECT_EQ(g_events, std::vector<uint32_t>{static_cast<uint32_t>(c.event)}) << c.message;
        else
            EXPECT_TRUE(g_events.empty()) << c.message;
    }
    g_events.clear();
    EXPECT_EQ(tray.Translate(33, WM_LBUTTONUP), 0) << "another icon's message";
    EXPECT_TRUE(g_events.empty());
    // The icon's own window hands the callback message on as well.
    ::SendMessageA(tray.GetWindow(), WM_USER + 10, 32, WM_RBUTTONUP);
    EXPECT_EQ(g_events, std::vector<uint32_t>{210u});
}

TEST(BitmapMenu, ItemsAreMeasuredWithoutMnemonics)
{
    CBitmapMenu menu;
    menu.Attach(::CreatePopupMenu());
    menu.SetStrip(22, 205);
    HICON icon = ::LoadIconA(nullptr, MAKEINTRESOURCEA(32512));
    menu.AppendItem(40003, "&Open", icon);
    menu.AppendSeparator();
    menu.AppendItem(40011, "E&xit", icon);
    ASSERT_EQ(menu.Items().size(), 3u);
    EXPECT_EQ(menu.Items()[0].text, "Open");
    EXPECT_TRUE(menu.Items()[1].separator);
    EXPECT_EQ(::GetMenuItemCount(menu.GetHandle()), 3);
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_DATA;
    ASSERT_TRUE(::GetMenuItemInfoA(menu.GetHandle(), 2, TRUE, &info));
    EXPECT_EQ(info.wID, 40011u);
    EXPECT_EQ(info.dwItemData, 2u) << "the item carries its record's index";
    EXPECT_TRUE(info.fType & MFT_OWNERDRAW);

    MEASUREITEMSTRUCT separator = {};
    separator.itemData = 1;
    menu.MeasureItem(&separator);
    EXPECT_EQ(separator.itemHeight, 5u);
    MEASUREITEMSTRUCT item = {};
    item.itemData = 0;
    menu.MeasureItem(&item);
    EXPECT_GE(item.itemHeight, 35u) << "a 32-pixel icon and 3 pixels";
    EXPECT_GT(item.itemWidth, 22u + 40u);
    EXPECT_EQ(menu.GetMenuHeight(), static_cast<int>(item.itemHeight) * 3);
}

} // namespace

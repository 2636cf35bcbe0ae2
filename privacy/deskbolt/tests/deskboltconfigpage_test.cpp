// The desktop lock's settings pages in a real property sheet, shown the way
// the settings sheet shows them: the provider compiled in (the test answers
// the version test and the picture chooser), the registered Deskbolt,
// configuration and support modules behind it. A driver works the page as a
// user would.
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "common/extpropsheet.h"
#include "common/protocol/deskbolt.h"
#include "common/systools.h"
#include "privacy/deskbolt/deskboltconfigpage.h"
#include "privacy/deskbolt/deskboltres.h"
#include "privacy/deskbolt/deskboltsystem.h"
#include "testing/bmpfiles.h"
#include "testing/dialogdriver.h"
#include "testing/pagesheet.h"
#include "testing/dialogscript.h"
#include "testing/tempfolder.h"

namespace {

const char kSheetCaption[] = "Desktop lock settings test";
const char kSection[] = "\\Deskbolt";

int g_nt = 0;
uint32_t g_version = OSVERSION_WIN98;
std::string g_pick;       // the file the chooser gives; "" cancels
std::string g_pickStart;  // where the chooser was asked to start
int g_picks = 0;

int IsNt() { return g_nt; }
uint32_t Version() { return g_version; }
int Pick(HWND, const char*, const char*, const char* start, CTextBuf& out)
{
    ++g_picks;
    g_pickStart = start ? start : "";
    if (g_pick.empty())
        return 0;
    out = g_pick.c_str();
    return 1;
}

std::string Native(std::string path)
{
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

struct PageView {
    bool lockAtOnce = false, display = false, fit = false;
    bool fitEnabled = false, chooseEnabled = false, pathEnabled = false;
    bool hasPictureItems = false;
    std::string path;
};

void Look(HWND page, PageView& v)
{
    v.lockAtOnce = dialogs::ItemChecked(page, IDC_DESKBOLT_LOCKATONCE);
    v.display = dialogs::ItemChecked(page, IDC_DESKBOLT_DISPLAYPICTURE);
    v.fit = dialogs::ItemChecked(page, IDC_DESKBOLT_FITTOSCREEN);
    v.fitEnabled = dialogs::ItemEnabled(page, IDC_DESKBOLT_FITTOSCREEN);
    v.chooseEnabled = dialogs::ItemEnabled(page, IDC_DESKBOLT_CHOOSEPICTURE);
    v.pathEnabled = dialogs::ItemEnabled(page, IDC_DESKBOLT_PICTURE);
    v.hasPictureItems = ::GetDlgItem(page, IDC_DESKBOLT_DISPLAYPICTURE) != nullptr;
    v.path = dialogs::ItemText(page, IDC_DESKBOLT_PICTURE);
}

class DeskboltPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
        ASSERT_TRUE(m_dir.Ok());
        ASSERT_EQ(m_config.CreateInProc(), 1) << "is Groundwork registered?";
        Clear();
        g_nt = 0;
        g_version = OSVERSION_WIN98;
        g_pick.clear();
        g_pickStart.clear();
        g_picks = 0;
        DeskboltSystem calls = DeskboltRealSystem();
        calls.isWindowsNT = &IsNt;
        calls.osVersion = &Version;
        calls.pickPicture = &Pick;
        SetDeskboltSystem(&calls);
        m_picture = m_dir / "lock picture.bmp";
        std::ofstream(m_picture, std::ios::binary) << BmpFileBytes(SolidBmp24(4, 4, 0x2040A0));
        m_other = m_dir / "other.bmp";
        std::ofstream(m_other, std::ios::binary) << BmpFileBytes(SolidBmp24(4, 4, 0x102030));
        std::memset(&m_block, 0, sizeof m_block);
        m_block.m_pszCaption = "settings";
    }
    void TearDown() override
    {
        Send(UICONFIGCMD_DESTROY);
        SetDeskboltSystem(nullptr);
        Clear();
        m_config.Release();
        ::CoUninitialize();
    }
    void Clear()
    {
        for (const char* name : {"PasswordHash", "PasswordHash2", "Locked", "LockAtOnce", "DisplayBitmap",
                                 "Bitmap", "BitmapFitToScreen"})
            m_config.DeleteValue(kSection, name);
    }
    uint32_t Send(uint32_t command, bool withBlock = false)
    {
        return SendProviderCommand(m_provider, command, withBlock ? &m_block : nullptr);
    }
    // The provider's page loaded and shown in a modal sheet worked by action;
    // OK applies it, as the settings sheet does.
    INT_PTR Run(CDialogDriver::Action action, PageView& view)
    {
        EXPECT_EQ(Send(UICONFIGCMD_CREATE, true), 0u);
        CConfigPropertyPage* page = reinterpret_cast<CConfigPropertyPage*>(
            static_cast<uintptr_t>(Send(DESKBOLTUICONFIGCMD_GETPAGE)));
        EXPECT_NE(page, nullptr);
        if (!page)
            return -1;
        Send(DESKBOLTUICONFIGCMD_LOAD);
        bool found;
        const INT_PTR answer = RunPageInSheet(page, kSheetCaption, [&](HWND window) {
            Look(CurrentPage(window), view);
            action(window);
        }, &found);
        EXPECT_TRUE(found);
        if (answer == IDOK)
            Send(DESKBOLTUICONFIGCMD_APPLY);
        return answer;
    }

    CTempFolder m_dir{"vx_deskboltpage"};
    std::string m_picture, m_other;
    CVerdanixConfigClient m_config;
    ClientBlock m_block;
    CDeskboltUIConfigObject m_provider;
};

TEST_F(DeskboltPageTest, PageShowsTheValuesAndOkWritesTheChoice)
{
    m_config.SetInt(kSection, "LockAtOnce", 1);
    m_config.SetInt(kSection, "DisplayBitmap", 1);
    m_config.SetInt(kSection, "BitmapFitToScreen", 0);
    m_config.SetString(kSection, "Bitmap", m_picture.c_str());
    g_pick = Native(m_other);
    PageView view, after;
    INT_PTR answer = Run([&](HWND sheet) {
        HWND page = CurrentPage(sheet);
        dialogs::Click(page, IDC_DESKBOLT_FITTOSCREEN);
        dialogs::Click(page, IDC_DESKBOLT_LOCKATONCE);
        dialogs::Click(page, IDC_DESKBOLT_CHOOSEPICTURE);
        Look(page, after);
        dialogs::Click(sheet, IDOK);
    }, view);
    ASSERT_EQ(answer, IDOK);
    EXPECT_TRUE(view.lockAtOnce);
    EXPECT_TRUE(view.display);
    EXPECT_FALSE(view.fit);
    EXPECT_TRUE(view.fitEnabled && view.chooseEnabled && view.pathEnabled);
    EXPECT_EQ(view.path, Native(m_picture));
    EXPECT_EQ(g_picks, 1);
    EXPECT_EQ(g_pickStart, Native(m_picture)) << "the chooser starts at the current picture";
    EXPECT_EQ(after.path, Native(m_other));

    EXPECT_EQ(m_config.GetInt(kSection, "LockAtOnce"), 0);
    EXPECT_EQ(m_config.GetInt(kSection, "DisplayBitmap"), 1);
    EXPECT_EQ(m_config.GetInt(kSection, "BitmapFitToScreen"), 1);
    EXPECT_STREQ(m_config.GetString(kSection, "Bitmap").GetText(), m_other.c_str())
        << "stored in the internal form";
}

TEST_F(DeskboltPageTest, PictureItemsFollowTheDisplayBoxAndAMissingFileShowsNothing)
{
    m_config.SetInt(kSection, "DisplayBitmap", 0);
    m_config.SetString(kSection, "Bitmap", (m_dir / "gone.bmp").c_str());
    g_pick = Native(m_dir / "also gone.bmp"); // a choice that does not exist changes nothing
    PageView view, ticked, chosen;
    INT_PTR answer = Run([&](HWND sheet) {
        HWND page = CurrentPage(sheet);
        dialogs::Click(page, IDC_DESKBOLT_DISPLAYPICTURE);
        Look(page, ticked);
        dialogs::Click(page, IDC_DESKBOLT_CHOOSEPICTURE);
        Look(page, chosen);
        dialogs::Click(sheet, IDCANCEL);
    }, view);
    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_FALSE(view.display);
    EXPECT_FALSE(view.fitEnabled || view.chooseEnabled || view.pathEnabled);
    EXPECT_EQ(view.path, "");
    EXPECT_TRUE(ticked.fitEnabled && ticked.chooseEnabled && ticked.pathEnabled);
    EXPECT_EQ(g_pickStart, "");
    EXPECT_EQ(chosen.path, "");
    EXPECT_EQ(m_config.GetInt(kSection, "DisplayBitmap"), 0) << "Cancel writes nothing";
}

TEST_F(DeskboltPageTest, PasswordButtonChangesTheLockPassword)
{
    // The Deskbolt behind the client is the registered module; its dialogs
    // carry its caption and are answered by the script.
    CDialogScript desk({dialogs::NewPassword("page pw"), dialogs::Box()}, "Desktop Lock");
    PageView view;
    bool answered = false;
    INT_PTR answer = Run([&](HWND sheet) {
        HWND page = CurrentPage(sheet);
        dialogs::Command(page, IDC_DESKBOLT_SETPASSWORD);
        const DWORD start = ::GetTickCount();
        while (::GetTickCount() - start < 10000) {
            if (desk.SeenSoFar().size() >= 2 && dialogs::ItemEnabled(page, IDC_DESKBOLT_SETPASSWORD)) {
                answered = true;
                break;
            }
            ::Sleep(20);
        }
        dialogs::Click(sheet, IDOK);
    }, view);
    EXPECT_EQ(answer, IDOK);
    EXPECT_TRUE(answered);
    EXPECT_EQ(desk.Kinds(), (std::vector<dialogs::Kind>{dialogs::Kind::NewPassword, dialogs::Kind::Box}));
    EXPECT_EQ(m_provider.m_deskbolt.Call(DESKBOLTCMD_HASPASSWORD, 0, nullptr), 1u);
}

TEST_F(DeskboltPageTest, EachWindowsHasItsPage)
{
    // NT 5: only the start-up box.
    g_nt = 1;
    g_version = OSVERSION_NT5;
    m_config.SetInt(kSection, "LockAtOnce", 1);
    PageView view;
    INT_PTR answer = Run([&](HWND sheet) {
        dialogs::Click(CurrentPage(sheet), IDC_DESKBOLT_LOCKATONCE);
        dialogs::Click(sheet, IDOK);
    }, view);
    EXPECT_EQ(answer, IDOK);
    EXPECT_TRUE(view.lockAtOnce);
    EXPECT_FALSE(view.hasPictureItems);
    EXPECT_EQ(m_config.GetInt(kSection, "LockAtOnce"), 0);
    Send(UICONFIGCMD_DESTROY);
    // Other NT versions: no page at all.
    g_version = OSVERSION_NT4;
    EXPECT_EQ(Send(UICONFIGCMD_CREATE, true), 50u);
    EXPECT_EQ(m_provider.m_pPage, nullptr);
}

} // namespace

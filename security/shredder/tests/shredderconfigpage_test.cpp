// The shredder's settings page in a real property sheet, shown the way the
// settings sheet shows it: the provider compiled in, the registered
// configuration and support modules behind it. A driver works the page as a
// user would.
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <cstring>

#include "common/extpropsheet.h"
#include "common/protocol/shredder.h"
#include "security/shredder/shredderconfigpage.h"
#include "security/shredder/shredderres.h"
#include "testing/dialogdriver.h"
#include "testing/pagesheet.h"

namespace {

const char kSheetCaption[] = "Shredder settings test";

class ShredderPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
        ASSERT_EQ(m_config.CreateInProc(), 1) << "is Groundwork registered?";
        m_bHadMode = m_config.ValueExists(SHREDDER_SECTION, SHREDDER_MODEVALUE) != 0;
        m_nOldMode = m_config.GetInt(SHREDDER_SECTION, SHREDDER_MODEVALUE);
        std::memset(&m_block, 0, sizeof m_block);
        m_block.m_pszCaption = "settings";
        ASSERT_EQ(Send(UICONFIGCMD_CREATE, true), 0u) << "are the modules registered?";
        m_page = reinterpret_cast<CConfigShredderPropertyPage*>(
            static_cast<uintptr_t>(Send(SHREDDERUICONFIGCMD_GETPAGE)));
        ASSERT_NE(m_page, nullptr);
    }
    void TearDown() override
    {
        Send(UICONFIGCMD_DESTROY);
        if (m_bHadMode)
            m_config.SetInt(SHREDDER_SECTION, SHREDDER_MODEVALUE, m_nOldMode);
        else
            m_config.DeleteValue(SHREDDER_SECTION, SHREDDER_MODEVALUE);
        m_config.Release();
        ::CoUninitialize();
    }

    uint32_t Send(uint32_t command, bool withBlock = false)
    {
        return SendProviderCommand(m_provider, command, withBlock ? &m_block : nullptr);
    }

    // "Mode" as stored: -1 when there is no value.
    int32_t StoredMode()
    {
        if (!m_config.ValueExists(SHREDDER_SECTION, SHREDDER_MODEVALUE))
            return -1;
        return m_config.GetInt(SHREDDER_SECTION, SHREDDER_MODEVALUE);
    }

    // The page loaded and shown in a modal sheet; clickIndex (0 or 1, -1
    // none) is clicked, then the sheet is closed with button. OK applies the
    // page, as the settings sheet does. shown: the radio index checked when
    // the page came up (-1: neither).
    INT_PTR Run(int clickIndex, int button, int* shown)
    {
        EXPECT_EQ(Send(SHREDDERUICONFIGCMD_LOAD), 0u);
        bool found;
        const INT_PTR answer = RunPageInSheet(m_page, kSheetCaption, [&](HWND window) {
            HWND page = CurrentPage(window);
            const bool one = dialogs::ItemChecked(page, IDC_SHREDDER_ONEPASS);
            const bool three = dialogs::ItemChecked(page, IDC_SHREDDER_THREEPASSES);
            *shown = one && !three ? 0 : three && !one ? 1 : -1;
            if (clickIndex >= 0)
                dialogs::Click(page, IDC_SHREDDER_ONEPASS + clickIndex);
            dialogs::Click(window, button);
        }, &found);
        EXPECT_TRUE(found);
        if (answer == IDOK) {
            EXPECT_EQ(Send(SHREDDERUICONFIGCMD_APPLY), 0u);
        }
        return answer;
    }

    CVerdanixConfigClient m_config;
    bool m_bHadMode = false;
    int32_t m_nOldMode = 0;
    ClientBlock m_block;
    CShredderUIConfigObject m_provider;
    CConfigShredderPropertyPage* m_page = nullptr;
};

TEST_F(ShredderPageTest, ShowsTheStoredModeAndOkStoresTheChoice)
{
    struct Case {
        int32_t stored; // -1: no value
        int shown;      // the index the page shows
        int click;      // -1: nothing clicked
        int32_t after;  // "Mode" after OK
    } cases[] = {
        {-1, 0, 1, 1}, // no value: one pass; choosing three passes writes 1
        {1, 1, 0, 0},  // three passes shown; choosing one pass writes 0
        {1, 1, -1, 1}, // nothing changed: OK writes the same
        {7, 0, -1, 0}, // any other value is one pass, and OK makes it 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        if (c.stored < 0)
            m_config.DeleteValue(SHREDDER_SECTION, SHREDDER_MODEVALUE);
        else
            m_config.SetInt(SHREDDER_SECTION, SHREDDER_MODEVALUE, c.stored);
        int shown = -2;
        EXPECT_EQ(Run(c.click, IDOK, &shown), IDOK);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(StoredMode(), c.after);
    }
}

TEST_F(ShredderPageTest, CancelLeavesTheSettingAlone)
{
    m_config.DeleteValue(SHREDDER_SECTION, SHREDDER_MODEVALUE);
    int shown = -2;
    EXPECT_EQ(Run(1, IDCANCEL, &shown), IDCANCEL);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(StoredMode(), -1);
}

TEST_F(ShredderPageTest, ApplyWithoutLoadWritesNothing)
{
    m_config.SetInt(SHREDDER_SECTION, SHREDDER_MODEVALUE, SHREDDERMODE_THREEPASSES);
    EXPECT_EQ(Send(SHREDDERUICONFIGCMD_APPLY), 0u);
    EXPECT_EQ(StoredMode(), SHREDDERMODE_THREEPASSES);
}

} // namespace

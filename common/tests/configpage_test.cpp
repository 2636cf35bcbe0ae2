// Settings pages, their providers and the property sheet that shows them:
// the provider commands in the settings sheet's order, real sheets run
// modally and worked by their buttons, and the sheet's help switch.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/configpage.h"
#include "common/extpropsheet.h"
#include "common/protocol/uiconfig.h"
#include "common/tests/propsheet_pages.h"
#include "common/tests/sheetview.h"
#include "testing/dialogdriver.h"

namespace {

using namespace sheettest;

// Both test values, alpha and beta, live under this section; each page uses its own name as the
// value name.
const char kSection[] = "\\PagesTest";

// Points at the running test's m_log between SetUp and TearDown and is null otherwise, so an event
// noted outside a test is dropped.
std::vector<std::string>* g_log = nullptr;
void Note(const std::string& event)
{
    if (g_log)
        g_log->push_back(event);
}

// A page whose tick box stands for the 32-bit value <name> of kSection.
class CTestPage : public CConfigPropertyPage {
public:
    CTestPage(UINT templateId, const char* name)
        : CConfigPropertyPage(::GetModuleHandleA(nullptr), templateId), m_name(name)
    {
    }
    // Logged so that a test can see when the provider deletes its page, and that this comes before
    // the module part goes.
    ~CTestPage() override { Note(m_name + ":gone"); }

    // The entry records m_bLoaded as it stands on entry. The tests expect "alpha:load:1", so the
    // flag must be set before this call, not after it. The returned code comes back as the result
    // of the load command.
    int LoadSettings() override
    {
        Note(m_name + ":load:" + std::to_string(m_bLoaded));
        m_bTicked = m_pConfig && m_pConfig->GetInt(kSection, m_name.c_str()) != 0;
        return m_nLoadCode;
    }
    int SaveSettings() override
    {
        Note(m_name + ":save:" + std::to_string(m_bLoaded));
        // A page that was not loaded has read no setting, and writing its default false would wipe
        // the stored value. The call is still logged and still returns its code.
        if (m_bLoaded)
            m_pConfig->SetInt(kSection, m_name.c_str(), m_bTicked ? 1 : 0);
        return m_nSaveCode;
    }

    std::string m_name;
    bool m_bTicked = false;
    int m_nLoadCode = 0;
    int m_nSaveCode = 0;

protected:
    // Moves the tick between the box and m_bTicked. SaveSettings writes m_bTicked and doesn't look
    // at the box, so a click reaches the setting only after an exchange with save true.
    bool DoDataExchange(bool save) override
    {
        if (save)
            m_bTicked = IsChecked(IDC_TESTPAGE_TICK);
        else
            SetCheck(IDC_TESTPAGE_TICK, m_bTicked);
        return true;
    }
};

// Logs each of its three hooks, so that a test can compare the whole life of a provider and its
// page with one list of strings.
class CTestProvider : public CUIConfigObjectBase {
public:
    CTestProvider(UINT templateId, const char* name) : m_nTemplate(templateId), m_name(name) {}

    // Anything but 0 makes the create command stop before CreatePage and answer this code.
    uint32_t m_nModuleCode = 0;

protected:
    uint32_t OnCreateModule() override
    {
        Note(m_name + ":module");
        return m_nModuleCode;
    }
    // The provider owns the new page: it deletes it on the destroy command, and the tests don't.
    CConfigPropertyPage* CreatePage() override
    {
        Note(m_name + ":page");
        return new CTestPage(m_nTemplate, m_name.c_str());
    }
    void OnDestroyModule() override { Note(m_name + ":module-gone"); }

private:
    UINT m_nTemplate;
    std::string m_name;
};

// The two parts are independent: a load answers S_OK in hr while result carries the page's own
// code, such as 7.
struct Answer {
    HRESULT hr;
    DWORD result;
};

class ConfigPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::CoInitialize(nullptr);
        // Set before the test body runs, so that no event of a provider or page is lost.
        g_log = &m_log;
        std::memset(&m_block, 0, sizeof m_block);
        m_block.m_pszCaption = "Pages test";
        // This is the test's own connection to the settings, apart from the one each provider
        // opens. Reading through it shows what a page really stored.
        ASSERT_TRUE(m_config.Create(&m_block));
        m_config.SetInt(kSection, "alpha", 0);
        m_config.SetInt(kSection, "beta", 0);
    }
    void TearDown() override
    {
        // The values go while the client is still connected; after Release it could not delete
        // them.
        m_config.DeleteValue(kSection, "alpha");
        m_config.DeleteValue(kSection, "beta");
        m_config.Release();
        // m_log dies with the fixture, so the global pointer must not outlast the test.
        g_log = nullptr;
        ::CoUninitialize();
    }

    // Sends one command as the settings sheet would. The client block is needed for the create
    // command only, and travels as a 32-bit integer, which relies on pointers of that size.
    Answer Send(CUIConfigObjectBase& provider, uint32_t command, bool withBlock = false)
    {
        CParamList list;
        if (withBlock)
            list.SetInt(APIKEY_CLIENTBLOCK, static_cast<int32_t>(reinterpret_cast<uintptr_t>(&m_block)));
        // The start result is a value no test expects, so an expected 0 shows that the provider
        // wrote it.
        Answer a{E_FAIL, 0xDEADBEEF};
        a.hr = provider.API(command, 0, &list, &a.result);
        return a;
    }
    CTestPage* PageOf(CUIConfigObjectBase& provider)
    {
        // The page's address comes back in the result itself; a provider without a page answers 0,
        // which turns into a null pointer here.
        return reinterpret_cast<CTestPage*>(static_cast<uintptr_t>(Send(provider, UICONFIGCMD_GETPAGE).result));
    }

    std::vector<std::string> m_log;
    ClientBlock m_block;
    CVerdanixConfigClient m_config;
};

// ---- the provider protocol --------------------------------------------------

TEST_F(ConfigPageTest, ProviderAnswersTheCommandsInTheSheetsOrder)
{
    CTestProvider provider(IDD_TESTPAGE_ALPHA, "alpha");

    // Asking for the page before the create command is not an error but answers S_FALSE and 0, and
    // it must not run any hook.
    Answer early = Send(provider, UICONFIGCMD_GETPAGE);
    EXPECT_EQ(early.hr, S_FALSE);
    EXPECT_EQ(early.result, 0u);
    EXPECT_TRUE(m_log.empty());

    Answer created = Send(provider, UICONFIGCMD_CREATE, true);
    EXPECT_EQ(created.hr, S_OK);
    EXPECT_EQ(created.result, 0u);
    EXPECT_EQ(m_log, (std::vector<std::string>{"alpha:module", "alpha:page"}));
    EXPECT_TRUE(provider.m_support.IsConnected());
    EXPECT_TRUE(provider.m_config.IsConnected());

    CTestPage* page = PageOf(provider);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page, provider.m_pPage);
    EXPECT_TRUE(page->IsKindOf(VX_RUNTIME_CLASS(CConfigPropertyPage)));
    EXPECT_STREQ(CConfigPropertyPage::classCConfigPropertyPage.m_lpszClassName, "CConfigPropertyPage");
    // CreateObject hands its object to the caller, hence the unique_ptr. The kind is checked first
    // because the static_cast below relies on it.
    std::unique_ptr<CObject> made(CConfigPropertyPage::classCConfigPropertyPage.CreateObject());
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(made->IsKindOf(VX_RUNTIME_CLASS(CConfigPropertyPage)));
    EXPECT_EQ(static_cast<CConfigPropertyPage*>(made.get())->m_bLoaded, 0);
    // Creating makes the page but neither loads it nor gives it a configuration; both wait for the
    // load command.
    EXPECT_EQ(page->m_bLoaded, 0);
    EXPECT_EQ(page->m_pConfig, nullptr);

    // Changed after the page was made, so a ticked page proves that the value is read at load time
    // and not at creation.
    m_config.SetInt(kSection, "alpha", 1);
    page->m_nLoadCode = 7;
    Answer loaded = Send(provider, UICONFIGCMD_LOAD);
    EXPECT_EQ(loaded.hr, S_OK);
    EXPECT_EQ(loaded.result, 7u);
    EXPECT_EQ(page->m_bLoaded, 1);
    EXPECT_TRUE(page->m_bTicked);
    EXPECT_EQ(page->m_clientBlock.m_pszCaption, m_block.m_pszCaption);
    // The page borrows the provider's connections by address, so it must not outlive the provider.
    EXPECT_EQ(page->m_pSupport, &provider.m_support);
    EXPECT_EQ(page->m_pConfig, &provider.m_config);

    // There is no window here, so the field is set directly. Saving must then turn the stored 1
    // back into 0.
    page->m_bTicked = false;
    page->m_nSaveCode = 9;
    Answer applied = Send(provider, UICONFIGCMD_APPLY);
    EXPECT_EQ(applied.hr, S_OK);
    EXPECT_EQ(applied.result, 9u);
    EXPECT_EQ(m_config.GetInt(kSection, "alpha"), 0);

    // Another command of the provider does nothing.
    EXPECT_EQ(Send(provider, 400).result, 0u);

    Answer destroyed = Send(provider, UICONFIGCMD_DESTROY);
    EXPECT_EQ(destroyed.hr, S_OK);
    EXPECT_EQ(destroyed.result, 0u);
    // The page goes before the module part that it may depend on. The page queries and command 400
    // have left no entry.
    EXPECT_EQ(m_log, (std::vector<std::string>{"alpha:module", "alpha:page", "alpha:load:1",
                                               "alpha:save:1", "alpha:gone", "alpha:module-gone"}));
    EXPECT_EQ(provider.m_pPage, nullptr);
    EXPECT_FALSE(provider.m_support.IsConnected());
    EXPECT_FALSE(provider.m_config.IsConnected());
    EXPECT_EQ(Send(provider, UICONFIGCMD_GETPAGE).hr, S_FALSE);
}

TEST_F(ConfigPageTest, ApplyWithoutLoadStillAsksThePageToSave)
{
    CTestProvider provider(IDD_TESTPAGE_ALPHA, "alpha");
    ASSERT_EQ(Send(provider, UICONFIGCMD_CREATE, true).result, 0u);
    PageOf(provider)->m_nSaveCode = 3;

    Answer applied = Send(provider, UICONFIGCMD_APPLY);
    EXPECT_EQ(applied.hr, S_OK);
    EXPECT_EQ(applied.result, 3u);
    // The trailing 0 is m_bLoaded at the time of the save: applying does not load the page first.
    EXPECT_EQ(m_log.back(), "alpha:save:0");
    EXPECT_EQ(PageOf(provider)->m_bLoaded, 0);
    Send(provider, UICONFIGCMD_DESTROY);
}

TEST_F(ConfigPageTest, FailedModulePartLeavesTheProviderUninitialised)
{
    CTestProvider provider(IDD_TESTPAGE_ALPHA, "alpha");
    // Both codes run on the same provider, so the second pass also shows that a failed create
    // leaves nothing behind that blocks another try.
    for (uint32_t code : {MODRESULT_NORESDLL, MODRESULT_NOMODULE}) {
        SCOPED_TRACE(code);
        m_log.clear();
        provider.m_nModuleCode = code;
        Answer created = Send(provider, UICONFIGCMD_CREATE, true);
        EXPECT_EQ(created.result, code);
        // No page is made, yet the module part is torn down although its own creation reported the
        // failure.
        EXPECT_EQ(m_log, (std::vector<std::string>{"alpha:module", "alpha:module-gone"}));
        EXPECT_EQ(provider.m_pPage, nullptr);
        EXPECT_FALSE(provider.m_support.IsConnected());
        EXPECT_EQ(Send(provider, UICONFIGCMD_GETPAGE).hr, S_FALSE);
    }
    // It may be initialised again.
    provider.m_nModuleCode = 0;
    EXPECT_EQ(Send(provider, UICONFIGCMD_CREATE, true).result, 0u);
    EXPECT_NE(PageOf(provider), nullptr);
    Send(provider, UICONFIGCMD_DESTROY);
}

// ---- real sheets -------------------------------------------------------------

// Shows the sheet of two providers the way the settings sheet does and
// works it with action; the sheet's answer.
class SheetRunTest : public ConfigPageTest {
protected:
    // Runs the whole sequence: create, add, load, show, apply on OK, remove, destroy. Sets found
    // to whether the driver met the sheet's window; callers assert it before trusting what the
    // action recorded.
    INT_PTR RunHost(CExtPropertySheet& sheet, CDialogDriver::Action action, bool& found)
    {
        CTestProvider alpha(IDD_TESTPAGE_ALPHA, "alpha"), beta(IDD_TESTPAGE_BETA, "beta");
        HICON icon = ::LoadIconA(nullptr, MAKEINTRESOURCEA(32512));
        sheet.Construct(kSheetCaption, nullptr, 0);
        CTestProvider* providers[] = {&alpha, &beta};
        // The empty title leaves the second tab with its template's own caption, "Beta page".
        const char* titles[] = {"First", ""};
        HICON icons[] = {icon, nullptr};
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(Send(*providers[i], UICONFIGCMD_CREATE, true).result, 0u);
            sheet.AddPage(ExtPageRecord{PageOf(*providers[i]), titles[i], icons[i], 1});
            // Loading must come before DoModal: m_bTicked has to hold the setting when the page's
            // window first fills its box.
            Send(*providers[i], UICONFIGCMD_LOAD);
        }
        INT_PTR answer;
        {
            // DoModal blocks until the sheet closes, so the driver that works the buttons must
            // exist before it is called.
            CDialogDriver driver(kSheetCaption, std::move(action));
            answer = sheet.DoModal();
            found = driver.Wait();
        }
        // The sheet itself saves nothing; the settings are written by this loop, which any answer
        // other than IDOK skips.
        if (answer == IDOK)
            for (CTestProvider* p : providers)
                Send(*p, UICONFIGCMD_APPLY);
        // The pages leave the sheet before their providers go.
        for (CTestProvider* p : providers) {
            sheet.RemovePage(p->m_pPage);
            Send(*p, UICONFIGCMD_DESTROY);
        }
        EXPECT_EQ(sheet.GetPageCount(), 0);
        return answer;
    }
};

TEST_F(SheetRunTest, OkAppliesEveryPageWithoutHelp)
{
    CExtPropertySheet sheet;
    sheet.m_bNoHelp = 1;
    sheet.m_pfnHelpHook = &CountingHook;
    // The counter is shared by the tests, so each one that reads it starts it at 0.
    HookCalls() = 0;
    // Starts at 1 so that an untouched page that wrote its default instead of its loaded value
    // would show up as 0.
    m_config.SetInt(kSection, "beta", 1);
    SheetView view;
    bool found = false;
    INT_PTR answer = RunHost(sheet, [&](HWND window) {
        Look(window, view);
        PressF1(window);
        view.hookCallsAfterF1 = HookCalls();
        // The first page is the current one, so this click turns alpha from 0 to 1 and leaves beta
        // alone.
        dialogs::Click(CurrentPage(window), IDC_TESTPAGE_TICK);
        dialogs::Click(window, IDOK);
    }, found);

    ASSERT_TRUE(found);
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(view.tabs, (std::vector<std::string>{"First", "Beta page"}));
    ASSERT_EQ(view.images.size(), 2u);
    EXPECT_GE(view.images[0], 0);
    EXPECT_EQ(view.images[1], -1);
    EXPECT_EQ(view.pageWindows, 2); // both made with the sheet
    EXPECT_FALSE(view.helpShown);
    EXPECT_EQ(view.hookCallsAfterF1, 0);
    // The ticked box and the untouched page are both written.
    EXPECT_EQ(m_config.GetInt(kSection, "alpha"), 1);
    EXPECT_EQ(m_config.GetInt(kSection, "beta"), 1);
    EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "alpha:save:1"), 1);
    EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "beta:save:1"), 1);
}

TEST_F(SheetRunTest, CancelSendsNoApplyAndKeepsTheSettings)
{
    CExtPropertySheet sheet;
    bool found = false;
    INT_PTR answer = RunHost(sheet, [&](HWND window) {
        // The tick is changed before cancelling; otherwise an unchanged alpha would prove nothing.
        dialogs::Click(CurrentPage(window), IDC_TESTPAGE_TICK);
        dialogs::Click(window, IDCANCEL);
    }, found);

    ASSERT_TRUE(found);
    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_EQ(m_config.GetInt(kSection, "alpha"), 0);
    for (const std::string& event : m_log)
        EXPECT_EQ(event.find(":save"), std::string::npos) << event;
}

TEST_F(SheetRunTest, HelpFlagCountsForPagesWhenAddedAndForF1Always)
{
    // The flag is read at two moments. In the last case it is 0 while pages are added, so the Help
    // button appears, but 1 once the sheet runs, so neither the button nor F1 reaches the hook: 0
    // calls. In the first case both do: 2.
    struct Case {
        int flagWhenAdding, flagWhenShown;
        bool helpShown;
        int calls; // help button (when shown) and F1
    } cases[] = {{0, 0, true, 2}, {1, 1, false, 0}, {0, 1, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.flagWhenAdding) + "/" + std::to_string(c.flagWhenShown));
        m_log.clear();
        HookCalls() = 0;
        // The flag changes between adding the pages and showing the sheet.
        class CFlagSheet : public CExtPropertySheet {
        public:
            int m_nLater = 0;
        protected:
            // Runs inside DoModal, after RunHost has added the pages, which makes it the place to
            // change the flag between the two moments. Returning true lets the sheet show.
            bool OnSheetCreated() override
            {
                m_bNoHelp = m_nLater;
                return true;
            }
        } sheet;
        sheet.m_bNoHelp = c.flagWhenAdding;
        sheet.m_nLater = c.flagWhenShown;
        sheet.m_pfnHelpHook = &CountingHook;
        SheetView view;
        bool found = false;
        RunHost(sheet, [&](HWND window) {
            Look(window, view);
            if (view.helpShown) {
                dialogs::Click(window, IDHELP);
                dialogs::Settle(window);
            }
            view.hookCallsAfterHelpButton = HookCalls();
            PressF1(window);
            view.hookCallsAfterF1 = HookCalls();
            dialogs::Click(window, IDCANCEL);
        }, found);
        ASSERT_TRUE(found);
        EXPECT_EQ(view.helpShown, c.helpShown);
        EXPECT_EQ(view.hookCallsAfterF1, c.calls);
        // The last case shows the button but expects no calls, so the count after the button is
        // checked only where the hook may run.
        if (c.helpShown && c.calls) {
            EXPECT_EQ(view.hookCallsAfterHelpButton, 1);
        }
    }
}

} // namespace

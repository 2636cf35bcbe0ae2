// The suite's property sheet over the property sheet layer: page records,
// the help switch, the smaller form, pages that leave the sheet, and a real
// sheet that grows while it runs or refuses to show.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/extpropsheet.h"
#include "common/tests/propsheet_pages.h"
#include "common/tests/sheetview.h"
#include "testing/dialogdriver.h"

namespace {

using namespace sheettest;

TEST(ExtPropertySheetTest, PageRecordSetsThePagesFlags)
{
    HICON icon = ::LoadIconA(nullptr, MAKEINTRESOURCEA(32512));
    // Each row gives the record's inputs and the flags they must yield. An empty title counts as
    // none, just as a null one does, and only a premature value of exactly 1 sets PSP_PREMATURE: 2
    // and -1 do not.
    struct Case {
        int noHelp;
        const char* title;
        HICON icon;
        int premature;
        bool help, useTitle, useIcon, isPremature;
    } cases[] = {
        {0, nullptr, nullptr, 0, true, false, false, false},
        {1, "", nullptr, 1, false, false, false, true},
        {0, "Tab", icon, 2, true, true, true, false},
        {1, "Tab", icon, -1, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title ? c.title : "(null)");
        CExtPropertySheet sheet;
        sheet.m_bNoHelp = c.noHelp;
        // Declared after the sheet and so destroyed before it; the page takes itself off the
        // sheet's list as it goes.
        CPropertyPage page(::GetModuleHandleA(nullptr), IDD_TESTPAGE_ALPHA);
        sheet.AddPage(ExtPageRecord{&page, c.title, c.icon, c.premature});
        const DWORD flags = page.m_psp.dwFlags;
        EXPECT_EQ((flags & PSP_HASHELP) != 0, c.help);
        EXPECT_EQ((flags & PSP_USETITLE) != 0, c.useTitle);
        EXPECT_EQ((flags & PSP_USEHICON) != 0, c.useIcon);
        EXPECT_EQ((flags & PSP_PREMATURE) != 0, c.isPremature);
        // Title and icon are compared only where their flag is set, since without it the fields
        // carry no meaning.
        if (c.useTitle) {
            EXPECT_STREQ(page.m_psp.pszTitle, c.title);
        }
        if (c.useIcon) {
            EXPECT_EQ(page.m_psp.hIcon, c.icon);
        }
        EXPECT_EQ(sheet.GetPageCount(), 1);
        EXPECT_EQ(page.GetSheet(), &sheet);
    }
}

TEST(ExtPropertySheetTest, FreshSheetIsZeroedAndCarriesItsClassRecord)
{
    CExtPropertySheet sheet;
    EXPECT_EQ(sheet.m_bNoHelp, 0);
    EXPECT_EQ(sheet.m_pfnHelpHook, nullptr);
    EXPECT_TRUE(sheet.m_strText.IsEmpty());
    // The whole block is compared byte by byte, so a field added to it later is covered without
    // changing this test.
    const ClientBlock zero{};
    EXPECT_EQ(std::memcmp(&sheet.m_clientBlock, &zero, sizeof zero), 0);
    EXPECT_STREQ(sheet.GetRuntimeClass()->m_lpszClassName, "CExtPropertySheet");
    EXPECT_TRUE(sheet.IsKindOf(VX_RUNTIME_CLASS(CPropertySheet)));
}

// Counts the requests that reach a help provider; the sheet passed in plays no part.
class CCountingHelp : public CSheetHelpProvider {
public:
    void OnSheetHelp(CPropertySheet*) override { ++m_nCalls; }
    int m_nCalls = 0;
};

TEST(ExtPropertySheetTest, HelpRequestsFollowTheFlagAndTheHelpers)
{
    {
        CExtPropertySheet sheet;
        sheet.m_pfnHelpHook = &CountingHook;
        HookCalls() = 0;
        sheet.WinHelp(0, HELP_CONTEXT);
        EXPECT_EQ(HookCalls(), 1);
        // The flag is looked at on each request, so setting it after a successful one is enough:
        // the count stays at 1.
        sheet.m_bNoHelp = 1;
        sheet.WinHelp(0, HELP_CONTEXT);
        EXPECT_EQ(HookCalls(), 1);
    }
    {
        // The smaller form asks its help provider whatever the flag says;
        // its AddPage takes the page alone and drops the Help button.
        CExtPropertySheetLite sheet;
        CCountingHelp help;
        sheet.m_pHelpProvider = &help;
        sheet.WinHelp(0, HELP_CONTEXT);
        sheet.m_bNoHelp = 1;
        sheet.WinHelp(0, HELP_CONTEXT);
        // Both requests arrive, the one made with the flag at 0 and the one made with it at 1.
        EXPECT_EQ(help.m_nCalls, 2);
        EXPECT_STREQ(sheet.GetRuntimeClass()->m_lpszClassName, "CExtPropertySheetLite");

        CPropertyPage page(::GetModuleHandleA(nullptr), IDD_TESTPAGE_ALPHA);
        sheet.AddPage(&page);
        EXPECT_EQ(page.m_psp.dwFlags & PSP_HASHELP, 0u);
        EXPECT_EQ(sheet.GetPageCount(), 1);
    }
}

TEST(ExtPropertySheetTest, PageGoneBeforeTheSheetLeavesItsList)
{
    CExtPropertySheet sheet;
    // Held by pointer so that the test can destroy the page while the sheet still lists it.
    auto first = std::make_unique<CPropertyPage>(::GetModuleHandleA(nullptr), IDD_TESTPAGE_ALPHA);
    CPropertyPage second(::GetModuleHandleA(nullptr), IDD_TESTPAGE_BETA);
    sheet.AddPage(ExtPageRecord{first.get(), nullptr, nullptr, 1});
    sheet.AddPage(ExtPageRecord{&second, nullptr, nullptr, 1});
    // Adding a page the sheet already holds has no effect: the count is 2 after three calls.
    sheet.AddPage(ExtPageRecord{&second, nullptr, nullptr, 1});
    EXPECT_EQ(sheet.GetPageCount(), 2);
    // The dying page removes itself from the sheet. The count drops from 2 to 1 and the second
    // page moves up to index 0, so indexes must not be kept across a page's end.
    first.reset();
    EXPECT_EQ(sheet.GetPageCount(), 1);
    EXPECT_EQ(sheet.GetPage(0), &second);
    sheet.RemovePage(&second);
    EXPECT_EQ(sheet.GetPageCount(), 0);
    // Removing clears the page's link back to the sheet as well as the list entry.
    EXPECT_EQ(second.GetSheet(), nullptr);
    EXPECT_EQ(sheet.DoModal(), -1); // nothing to show
}

// A sheet that adds a page once its window runs, or refuses to show.
class CGrowingSheet : public CExtPropertySheet {
public:
    // Not owned: the test keeps the page alive until the sheet has closed. Null means that no page
    // is added.
    CPropertyPage* m_pLate = nullptr;
    bool m_bRefuse = false;
    int m_nDestroyed = 0;

protected:
    // Called when the sheet's window exists but before it is worked by the user, so AddPage here
    // takes the path for a running sheet. Returning false makes DoModal give up with -1.
    bool OnSheetCreated() override
    {
        if (m_pLate)
            AddPage(ExtPageRecord{m_pLate, "Late", nullptr, 0});
        return !m_bRefuse;
    }
    void OnSheetDestroy() override { ++m_nDestroyed; }
};

TEST(PropertySheetRunTest, PageAddedToARunningSheetShowsAndARefusedSheetNever)
{
    HMODULE self = ::GetModuleHandleA(nullptr);
    {
        CGrowingSheet sheet;
        sheet.Construct(kSheetCaption, nullptr, 0);
        CPropertyPage first(self, IDD_TESTPAGE_ALPHA), late(self, IDD_TESTPAGE_BETA);
        sheet.AddPage(ExtPageRecord{&first, nullptr, nullptr, 0});
        sheet.m_pLate = &late;
        SheetView view;
        bool found;
        INT_PTR answer;
        {
            // The action looks at the tabs before it presses OK, because the window and its tabs
            // are gone once DoModal returns.
            CDialogDriver driver(kSheetCaption, [&](HWND window) {
                Look(window, view);
                dialogs::Click(window, IDOK);
            });
            answer = sheet.DoModal();
            found = driver.Wait();
        }
        ASSERT_TRUE(found);
        EXPECT_EQ(answer, IDOK);
        EXPECT_EQ(view.tabs, (std::vector<std::string>{"Alpha page", "Late"}));
        EXPECT_EQ(view.pageWindows, 1); // neither page made early
        EXPECT_EQ(sheet.GetPageCount(), 2);
        // The destroy hook runs exactly once per run, and afterwards both sheet and page have
        // dropped their window handles, though the page stays on the list.
        EXPECT_EQ(sheet.m_nDestroyed, 1);
        EXPECT_EQ(sheet.GetHandle(), nullptr);
        EXPECT_EQ(first.GetHandle(), nullptr);
    }
    {
        CGrowingSheet sheet;
        sheet.Construct(kSheetCaption, nullptr, 0);
        sheet.m_bRefuse = true;
        CPropertyPage first(self, IDD_TESTPAGE_ALPHA);
        sheet.AddPage(ExtPageRecord{&first, nullptr, nullptr, 1});
        EXPECT_EQ(sheet.DoModal(), -1);
        // A refusal comes after the window was made, so the sheet is still torn down through the
        // usual hook.
        EXPECT_EQ(sheet.m_nDestroyed, 1);
        EXPECT_EQ(sheet.GetHandle(), nullptr);
    }
    {
        // A template the resources do not hold: nothing shows.
        CExtPropertySheet sheet;
        CPropertyPage missing(self, 4999);
        sheet.AddPage(ExtPageRecord{&missing, nullptr, nullptr, 1});
        EXPECT_EQ(sheet.DoModal(), -1);
    }
}

// A page of a wizard whose Next and Finish answer as told.
class CWizardPage : public CPropertyPage {
public:
    // One template may serve several pages; the page keeps no number of its own for its place in
    // the wizard.
    CWizardPage(UINT templateId) : CPropertyPage(::GetModuleHandleA(nullptr), templateId) {}
    LRESULT m_nNext = 0;
    int m_nRefuseFinish = 0; // Finish refused this many times
    std::atomic<int> m_nFinishes{0};

protected:
    LRESULT OnWizardNext() override { return m_nNext; }
    LRESULT OnWizardFinish() override
    {
        ++m_nFinishes;
        // The count is raised before it is compared. With one refusal, the first press gives 1 >
        // 1, false, and answers 1 to refuse; the second gives 2 > 1 and answers 0, which lets the
        // sheet end.
        return m_nFinishes > m_nRefuseFinish ? 0 : 1;
    }
};

// Asks the sheet for the index of its current page, counted from 0; -1 stands for no current page,
// as after Finish.
int WizardPageIndex(HWND sheet)
{
    HWND page = CurrentPage(sheet);
    return page ? static_cast<int>(::SendMessageA(sheet, PSM_HWNDTOINDEX,
                                                  reinterpret_cast<WPARAM>(page), 0))
                : -1;
}

// Polls up to 250 times with 20 ms between, about 5 seconds. Running out does not fail the test
// here; the caller's check of the index does.
bool WaitWizardPage(HWND sheet, int index)
{
    for (int i = 0; i < 250; ++i) {
        if (WizardPageIndex(sheet) == index)
            return true;
        ::Sleep(20);
    }
    return false;
}

// Wizard mode: Next moves on by default, stays on -1 and jumps to the page
// of a template number; Finish ends the sheet with IDOK once the page lets
// it; an OK command from elsewhere ends a wizard as Cancel does.
TEST(PropertySheetRunTest, WizardMovesByItsPagesAnswersAndOnlyFinishEndsItWithOk)
{
    // In the third case the answer names the last page's template, so Next goes from index 0
    // straight to 2. The fourth sends IDOK instead of pressing Finish and must come back as
    // IDCANCEL.
    struct Case {
        const char* name;
        LRESULT next;      // the first page's answer to Next
        int refuseFinish;  // the last page refuses Finish this often
        bool okCommand;    // IDOK sent in place of Finish
        int afterNext;     // the page shown after Next
        INT_PTR result;
    } cases[] = {
        {"default Next, Finish", 0, 0, false, 1, IDOK},
        {"Next stays", -1, 0, false, 0, IDOK},
        {"Next to a template, Finish refused once", IDD_TESTPAGE_BETA, 1, false, 2, IDOK},
        {"OK command", 0, 0, true, 1, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CExtPropertySheet sheet;
        sheet.Construct(kSheetCaption, nullptr, 0);
        sheet.SetWizardMode();
        EXPECT_TRUE(sheet.IsWizard());
        // The first two pages share a template, while the last has its own, so a jump by that
        // template's number can only mean index 2.
        CWizardPage first(IDD_TESTPAGE_ALPHA), second(IDD_TESTPAGE_ALPHA), last(IDD_TESTPAGE_BETA);
        first.m_nNext = c.next;
        last.m_nRefuseFinish = c.refuseFinish;
        for (CWizardPage* page : {&first, &second, &last})
            sheet.AddPage(ExtPageRecord{page, nullptr, nullptr, 1});
        // WizardPageIndex gives -1 or an index, so a remaining -2 means that the action did not
        // get as far as reading it.
        int shownAfterNext = -2;
        bool stillOpenAfterRefusal = false;
        INT_PTR answer;
        {
            CDialogDriver driver([&](HWND window) {
                ::PostMessageA(window, PSM_PRESSBUTTON, PSBTN_NEXT, 0);
                // The posted Next must be handled before the wait: where the page stays, index 0
                // is already right and the wait would return at once.
                dialogs::Settle(window);
                WaitWizardPage(window, c.afterNext);
                shownAfterNext = WizardPageIndex(window);
                // Finish has to be answered by the last page, which holds the refusals and the
                // count, so the cases that are not there yet are moved on.
                if (shownAfterNext != 2)
                    ::PostMessageA(window, PSM_SETCURSEL, 2, 0);
                WaitWizardPage(window, 2);
                if (c.okCommand) {
                    dialogs::Command(window, IDOK);
                    dialogs::Settle(window);
                    // If the sheet ignored the command it would stay open and DoModal would not
                    // return, so it is cancelled here.
                    if (::IsWindow(window) && CurrentPage(window))
                        ::PostMessageA(window, PSM_PRESSBUTTON, PSBTN_CANCEL, 0); // not taken
                    return;
                }
                // One press more than the page refuses: with one refusal there are two presses,
                // and the second ends the sheet.
                for (int i = 0; i <= c.refuseFinish; ++i) {
                    ::PostMessageA(window, PSM_PRESSBUTTON, PSBTN_FINISH, 0);
                    dialogs::Settle(window);
                    // Sampled only after a refused press, since the last press is meant to leave
                    // no current page.
                    if (i < c.refuseFinish)
                        stillOpenAfterRefusal = CurrentPage(window) != nullptr;
                }
            });
            answer = sheet.DoModal();
            // Waiting for the driver comes before the checks below, which read what the action
            // wrote.
            EXPECT_TRUE(driver.Wait());
        }
        EXPECT_EQ(shownAfterNext, c.afterNext);
        EXPECT_EQ(answer, c.result);
        // The OK command must not reach the page's Finish handler at all; otherwise each press
        // counts, refused ones included.
        EXPECT_EQ(last.m_nFinishes, c.okCommand ? 0 : c.refuseFinish + 1);
        if (c.refuseFinish) {
            EXPECT_TRUE(stillOpenAfterRefusal);
        }
        EXPECT_EQ(sheet.GetHandle(), nullptr);
    }
}

} // namespace

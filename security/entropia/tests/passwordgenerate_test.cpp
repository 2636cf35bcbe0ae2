// The password generator wizard through the registered modules: the rules
// page rated by the password helper, the mouse dialog of the random pool fed
// with mouse messages, the result page. A driver thread works the wizard as
// a user would while the test thread sits in the client's call.
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/clients.h"
#include "common/protocol/entropia.h"
#include "security/cipher/passwordmath.h"
#include "security/entropia/entropiares.h"
#include "testing/dialogdriver.h"

namespace {

const char kWizard[] = "<PasswordGenrateUI Wizard>";
const char kMouse[] = "Random numbers"; // the random pool's mouse dialog
enum { ID_BACK = 0x3023, ID_NEXT = 0x3024, ID_FINISH = 0x3025 };

HWND CurrentPage(HWND sheet)
{
    return reinterpret_cast<HWND>(::SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

bool OnResultPage(HWND sheet) { return ::GetDlgItem(CurrentPage(sheet), IDC_GENERATE_PASSWORD) != nullptr; }
bool OnRulesPage(HWND sheet) { return ::GetDlgItem(CurrentPage(sheet), IDC_GENERATE_LENGTH) != nullptr; }

// Posted: the wizard's button handlers run dialogs of their own.
void Press(HWND sheet, int button) { ::PostMessageA(sheet, PSM_PRESSBUTTON, static_cast<WPARAM>(button), 0); }

int BarPosition(HWND page)
{
    return static_cast<int>(::SendMessageA(::GetDlgItem(page, IDC_GENERATE_STRENGTHBAR), PBM_GETPOS, 0, 0));
}

bool WaitFor(HWND sheet, bool (*condition)(HWND))
{
    for (int i = 0; i < 500; ++i) {
        if (condition(sheet))
            return true;
        ::Sleep(20);
    }
    return false;
}

// The mouse dialog of the sheet's thread, or NULL when none comes.
HWND WaitForMouseDialog(HWND sheet)
{
    return dialogs::WaitForDialog(::GetWindowThreadProcessId(sheet, nullptr), kMouse);
}

// Mouse moves over the dialog, each with a new low byte of x XOR y, until
// it closes by itself.
void MoveMouse(HWND dialog)
{
    for (int i = 0; i < 400 && ::IsWindow(dialog); ++i) {
        ::PostMessageA(dialog, WM_MOUSEMOVE, 0, MAKELPARAM(10 + i, 40));
        ::Sleep(2);
    }
}

// Next, then the mouse dialog filled: true once the result page shows.
bool NextWithMouse(HWND sheet)
{
    Press(sheet, PSBTN_NEXT);
    HWND mouse = WaitForMouseDialog(sheet);
    if (!mouse)
        return false;
    MoveMouse(mouse);
    return WaitFor(sheet, OnResultPage);
}

bool PasswordHidden(HWND page)
{
    return ::SendMessageA(::GetDlgItem(page, IDC_GENERATE_PASSWORD), EM_GETPASSWORDCHAR, 0, 0) == '*';
}

class PasswordGenerator : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
        std::memset(&m_block, 0, sizeof m_block);
        m_block.m_pszCaption = "generator test";
        ASSERT_EQ(m_wizard.Create(&m_block), 1) << "are Entropia, Cipher and Groundwork registered?";
    }
    void TearDown() override
    {
        m_wizard.Release();
        ::CoUninitialize();
    }

    // The wizard run with action on its window; the password it gave.
    std::string Run(CDialogDriver::Action action)
    {
        CTextBuf out("unchanged");
        uint32_t answer;
        bool found;
        {
            CDialogDriver driver(kWizard, std::move(action), 20000);
            answer = m_wizard.Generate(out);
            found = driver.Wait();
        }
        EXPECT_TRUE(found);
        EXPECT_EQ(answer, 0u);
        return out.GetText();
    }

    ClientBlock m_block;
    CPasswordGenerateUIClient m_wizard;
};

TEST_F(PasswordGenerator, RulesPageRatesEveryChangeAndOffersNextOnlyAboveZero)
{
    struct Step {
        const char* what;
        void (*act)(HWND page);
        const char* length; // the field afterwards
        int bits;
        bool next;
    };
    const Step steps[] = {
        {"opening", [](HWND) {}, "5", 31, true},
        {"no class", [](HWND page) {
             for (int id : {IDC_GENERATE_LOWER, IDC_GENERATE_UPPER, IDC_GENERATE_DIGITS, IDC_GENERATE_SPECIALS})
                 dialogs::Click(page, id);
         }, "5", 0, false},
        {"digits only", [](HWND page) { dialogs::Click(page, IDC_GENERATE_DIGITS); }, "5", 16, true},
        {"length 0", [](HWND page) { dialogs::Type(page, IDC_GENERATE_LENGTH, "0"); }, "0", 0, false},
        {"length 250", [](HWND page) {
             dialogs::Type(page, IDC_GENERATE_LENGTH, "250");
             for (int id : {IDC_GENERATE_LOWER, IDC_GENERATE_UPPER, IDC_GENERATE_SPECIALS})
                 dialogs::Click(page, id);
         }, "100", 633, true}, // 100 characters of all 81
    };
    struct Seen {
        std::string length, text;
        int bar = -1;
        bool next = false, back = true;
        bool allTicked = false;
    } seen[sizeof steps / sizeof steps[0]];
    std::string out = Run([&](HWND sheet) {
        HWND page = CurrentPage(sheet);
        seen[0].allTicked = true;
        for (int id : {IDC_GENERATE_LOWER, IDC_GENERATE_UPPER, IDC_GENERATE_DIGITS, IDC_GENERATE_SPECIALS})
            seen[0].allTicked = seen[0].allTicked && dialogs::ItemChecked(page, id);
        for (size_t i = 0; i < sizeof steps / sizeof steps[0]; ++i) {
            steps[i].act(page);
            seen[i].length = dialogs::ItemText(page, IDC_GENERATE_LENGTH);
            seen[i].text = dialogs::ItemText(page, IDC_GENERATE_STRENGTHTEXT);
            seen[i].bar = BarPosition(page);
            seen[i].next = dialogs::ItemEnabled(sheet, ID_NEXT);
            seen[i].back = dialogs::ItemEnabled(sheet, ID_BACK);
        }
        Press(sheet, PSBTN_CANCEL);
    });

    EXPECT_TRUE(seen[0].allTicked);
    for (size_t i = 0; i < sizeof steps / sizeof steps[0]; ++i) {
        SCOPED_TRACE(steps[i].what);
        EXPECT_EQ(seen[i].length, steps[i].length);
        EXPECT_EQ(seen[i].bar, steps[i].bits > 128 ? 128 : steps[i].bits);
        EXPECT_NE(seen[i].text.find(" " + std::to_string(steps[i].bits) + " bits"), std::string::npos)
            << seen[i].text;
        EXPECT_EQ(seen[i].next, steps[i].next);
        EXPECT_FALSE(seen[i].back);
    }
    EXPECT_EQ(out, "") << "Cancel gives the empty text";
}

TEST_F(PasswordGenerator, CancelledMouseDialogKeepsTheRulesAndFinishGivesTheHiddenPassword)
{
    bool stayed = false, askedAgain = false, reached = false, wizardDisabled = false;
    bool hiddenAtFirst = false, shownAfterClick = false, hiddenAgain = false;
    bool back = false, finish = false;
    std::string shown;
    std::string out = Run([&](HWND sheet) {
        HWND rules = CurrentPage(sheet);
        dialogs::Type(rules, IDC_GENERATE_LENGTH, "24");
        dialogs::Click(rules, IDC_GENERATE_UPPER);    // off
        dialogs::Click(rules, IDC_GENERATE_SPECIALS); // off

        Press(sheet, PSBTN_NEXT);
        if (HWND mouse = WaitForMouseDialog(sheet)) {
            wizardDisabled = !::IsWindowEnabled(sheet);
            dialogs::Command(mouse, IDCANCEL);
            dialogs::WaitUntilGone(mouse);
            dialogs::Settle(sheet);
            stayed = OnRulesPage(sheet);
        }
        Press(sheet, PSBTN_NEXT);
        if (HWND mouse = WaitForMouseDialog(sheet)) {
            askedAgain = true;
            MoveMouse(mouse);
            reached = WaitFor(sheet, OnResultPage);
        }
        if (!reached) {
            Press(sheet, PSBTN_CANCEL);
            return;
        }
        HWND result = CurrentPage(sheet);
        hiddenAtFirst = PasswordHidden(result);
        shown = dialogs::ItemText(result, IDC_GENERATE_PASSWORD);
        dialogs::Click(result, IDC_GENERATE_SHOWHIDE);
        shownAfterClick = !PasswordHidden(result);
        dialogs::Click(result, IDC_GENERATE_SHOWHIDE);
        hiddenAgain = PasswordHidden(result);
        back = dialogs::ItemEnabled(sheet, ID_BACK);
        finish = dialogs::ItemEnabled(sheet, ID_FINISH);
        Press(sheet, PSBTN_FINISH);
    });

    EXPECT_TRUE(wizardDisabled) << "the wizard takes no clicks while the mouse dialog shows";
    EXPECT_TRUE(stayed) << "a cancelled mouse dialog keeps the rules page";
    EXPECT_TRUE(askedAgain) << "the second Next asks for mouse moves again";
    ASSERT_TRUE(reached);
    EXPECT_TRUE(hiddenAtFirst);
    EXPECT_TRUE(shownAfterClick);
    EXPECT_TRUE(hiddenAgain);
    EXPECT_TRUE(back);
    EXPECT_TRUE(finish);
    EXPECT_EQ(out.size(), 24u);
    EXPECT_EQ(out, shown) << "Finish gives the password shown";
    const std::string allowed = std::string(kPasswordLowerChars) + kPasswordDigitChars;
    EXPECT_EQ(out.find_first_not_of(allowed), std::string::npos) << out;
}

TEST_F(PasswordGenerator, BackAndNextMakeANewPasswordAndCancelAfterwardsGivesNothing)
{
    std::string first, second;
    bool backOnRules = false;
    std::string out = Run([&](HWND sheet) {
        dialogs::Type(CurrentPage(sheet), IDC_GENERATE_LENGTH, "30");
        if (NextWithMouse(sheet)) {
            first = dialogs::ItemText(CurrentPage(sheet), IDC_GENERATE_PASSWORD);
            Press(sheet, PSBTN_BACK);
            backOnRules = WaitFor(sheet, OnRulesPage);
            if (backOnRules && NextWithMouse(sheet))
                second = dialogs::ItemText(CurrentPage(sheet), IDC_GENERATE_PASSWORD);
        }
        Press(sheet, PSBTN_CANCEL);
    });

    EXPECT_TRUE(backOnRules);
    EXPECT_EQ(first.size(), 30u);
    EXPECT_EQ(second.size(), 30u);
    EXPECT_NE(first, second) << "every Next makes a new password";
    EXPECT_EQ(out, "") << "Cancel on the result page gives the empty text";
}

} // namespace

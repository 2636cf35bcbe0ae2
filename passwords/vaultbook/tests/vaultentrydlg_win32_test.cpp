// The entry dialog of the password manager, compiled into this program with
// its texts from the language library beside the modules, and the
// registered support module behind its boxes. A helper thread works the
// dialog as a user would; the test checks the answer and the entry.
#include "passwords/vaultbook/vaultentrydlg.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "common/langres.h"
#include "passwords/vaultbook/vaultbookres.h"
#include "testing/dialogdriver.h"

namespace {

// Run hands this caption to the driver thread, which waits for a dialog bearing it. It is not the
// caption in m_block, which SetUp sets to "Password Manager".
const char kDialogCaption[] = "Password Entry";

// Reads the expected wording from the string resources, so no test repeats a message text and a
// reworded resource needs no change here.
std::string Text(unsigned id) { return LoadResString(id).GetText(); }

// The next box of the dialog's thread other than the dialog itself; its
// whole text and the button pressed in it.
std::string AnswerBox(HWND dialog, int button)
{
    // This runs on the helper thread, but the box belongs to the thread that runs the dialog, so
    // that thread is looked up from the dialog's window.
    DWORD thread = ::GetWindowThreadProcessId(dialog, nullptr);
    HWND box = dialogs::WaitForDialog(thread, nullptr, dialog, 10000);
    // A box that never appears yields a readable marker, so the caller's search for the expected
    // message fails and prints it.
    if (!box)
        return "(no box)";
    std::string texts;
    // EnumChildWindows takes a plain function without captures, so the string to fill travels
    // through the LPARAM.
    struct Enum {
        static BOOL CALLBACK Proc(HWND child, LPARAM lp)
        {
            *reinterpret_cast<std::string*>(lp) += dialogs::StoredText(child) + "\n";
            // TRUE keeps the enumeration going; FALSE would end it after the first child window.
            return TRUE;
        }
    };
    ::EnumChildWindows(box, &Enum::Proc, reinterpret_cast<LPARAM>(&texts));
    // The texts are collected before the button is pressed, because the box and its child windows
    // are gone afterwards.
    dialogs::Command(box, button);
    // Without this wait a second AnswerBox on the same thread could find the box that is still
    // closing.
    dialogs::WaitUntilGone(box);
    return texts;
}

// The language library is loaded once for the suite, COM is started for each test. Run lets the
// dialog work on m_entry itself, so a test reads the outcome from m_entry once Run has returned.
class VaultEntryDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // A failed load is not reported here but by the first assertion of SetUp, in each test.
        s_language = TryLoadResDll(VX_BIN_DIR "/VaultbookResEN.DLL", 0);
    }

    void SetUp() override
    {
        ASSERT_NE(s_language, nullptr) << "the language library beside the modules";
        ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
        // Clears the plain block so that each field apart from the caption set next is zero.
        std::memset(&m_block, 0, sizeof m_block);
        m_block.m_pszCaption = "Password Manager";
        Reset();
    }
    void TearDown() override { ::CoUninitialize(); }

    // A key entry with a user name, notes and a secret of its own.
    void Reset()
    {
        // The type and the secret are values no test here edits through the dialog. They show
        // whether saving writes single keys or replaces the whole entry.
        m_entry = VaultEntry("Mail", "m41l");
        m_entry.SetByte(VAULTENTRYKEY_TYPE, VAULTENTRY_KEY);
        m_entry.SetString(VAULTENTRYKEY_USERNAME, "ann");
        m_entry.SetString(VAULTENTRYKEY_NOTES, "line 1\r\nline 2");
        CParamValue secret;
        const uint8_t bytes[3] = {1, 2, 3};
        secret.SetData(bytes, 3);
        m_entry.SetValue(VAULTENTRYKEY_SECRET, secret);
    }

    // Runs the dialog on this thread while action works it.
    int Run(int isNew, std::function<void(HWND)> action)
    {
        // The driver has to exist before the dialog opens, since RunVaultEntryDialog blocks until
        // the dialog closes. The action therefore runs on the helper thread and must end the
        // dialog itself, or the call would not return.
        CDialogDriver driver(kDialogCaption, [&](HWND d) { action(d); });
        const int result = RunVaultEntryDialog(m_block, m_entry, isNew);
        // Waiting here also keeps the action and the locals it captures by reference alive until
        // the helper has finished with them.
        EXPECT_TRUE(driver.Wait()) << "the entry dialog came";
        return result;
    }

    static HMODULE s_language;
    ClientBlock m_block;
    VaultEntry m_entry;
};
HMODULE VaultEntryDialog::s_language = nullptr;

TEST_F(VaultEntryDialog, ResultsTellWhatChanged)
{
    // The result separates a changed title from other changes. The comparison minds letter case:
    // "mail" over "Mail" counts as retitled, while the same title with user name "bob" is only
    // changed.
    struct Case {
        const char* what;
        const char* title; // typed into the title field
        const char* userName;
        int button;
        int result;
        const char* storedTitle;
        const char* storedUserName;
    } cases[] = {
        {"cancelled", "Other", "bob", IDCANCEL, VAULTENTRYDLG_CANCELLED, "Mail", "ann"},
        {"the title as it was", "Mail", "bob", IDOK, VAULTENTRYDLG_CHANGED, "Mail", "bob"},
        {"only the letter case of the title", "mail", "ann", IDOK, VAULTENTRYDLG_RETITLED, "mail", "ann"},
        {"another title", "Bank", "ann", IDOK, VAULTENTRYDLG_RETITLED, "Bank", "ann"},
    };
    for (const Case& c : cases) {
        // An earlier case may have written to m_entry; the second one leaves "bob" as the user
        // name.
        Reset();
        std::string shown;
        const int result = Run(0, [&](HWND d) {
            // Read before anything is typed, so this is what the dialog took from the entry.
            shown = dialogs::ItemText(d, IDC_VAULTENTRY_TITLE) + "|" +
                    dialogs::ItemText(d, IDC_VAULTENTRY_USERNAME) + "|" +
                    dialogs::ItemText(d, IDC_VAULTENTRY_NOTES);
            dialogs::Type(d, IDC_VAULTENTRY_TITLE, c.title);
            dialogs::Type(d, IDC_VAULTENTRY_USERNAME, c.userName);
            dialogs::Command(d, c.button);
        });
        EXPECT_EQ(shown, "Mail|ann|line 1\r\nline 2") << c.what;
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_STREQ(m_entry.GetString(VAULTENTRYKEY_TITLE).GetText(), c.storedTitle) << c.what;
        EXPECT_STREQ(m_entry.GetString(VAULTENTRYKEY_USERNAME).GetText(), c.storedUserName) << c.what;
        // The entry's other keys stay as they were.
        EXPECT_EQ(m_entry.GetByte(VAULTENTRYKEY_TYPE), VAULTENTRY_KEY) << c.what;
        EXPECT_TRUE(m_entry.HasKey(VAULTENTRYKEY_SECRET)) << c.what;
        // The password field was not typed into, so saving must give back the same password.
        EXPECT_STREQ(m_entry.GetString(VAULTENTRYKEY_PASSWORD).GetText(), "m41l") << c.what;
    }
}

TEST_F(VaultEntryDialog, DeleteAsksWithTheTitleAndOnlyANewEntryHasNoDeleteButton)
{
    bool visible = true;
    std::string asked;
    // Cancelling the question keeps the dialog open; OK ends it with 3.
    int result = Run(0, [&](HWND d) {
        visible = dialogs::ItemVisible(d, IDC_VAULTENTRY_DELETE);
        dialogs::Type(d, IDC_VAULTENTRY_TITLE, "Mail box");
        dialogs::Command(d, IDC_VAULTENTRY_DELETE);
        asked = AnswerBox(d, IDCANCEL);
        EXPECT_TRUE(::IsWindowVisible(d)) << "still editing after Cancel";
        dialogs::Command(d, IDC_VAULTENTRY_DELETE);
        AnswerBox(d, IDOK);
    });
    EXPECT_TRUE(visible);
    char expected[512];
    // The resource text is a format string for the title. The question must name the title now in
    // the field, "Mail box", not the stored "Mail".
    std::snprintf(expected, sizeof expected, Text(IDS_VAULTBOOK_DELETEENTRY).c_str(), "Mail box");
    EXPECT_NE(asked.find(expected), std::string::npos) << asked;
    EXPECT_EQ(result, VAULTENTRYDLG_DELETE);
    EXPECT_STREQ(m_entry.GetString(VAULTENTRYKEY_TITLE).GetText(), "Mail") << "nothing written";

    VaultEntry fresh;
    m_entry = fresh;
    // visible is still true from the first run, so the check for false below also proves that this
    // action ran.
    result = Run(1, [&](HWND d) {
        visible = dialogs::ItemVisible(d, IDC_VAULTENTRY_DELETE);
        dialogs::Command(d, IDCANCEL);
    });
    EXPECT_FALSE(visible) << "a new entry cannot be deleted";
    EXPECT_EQ(result, VAULTENTRYDLG_CANCELLED);
}

TEST_F(VaultEntryDialog, AnEmptyTitleIsRefusedWithItsMessage)
{
    std::string said;
    bool stayed = false;
    // The title is empty but the password is not, so the refusal can only come from the title.
    m_entry = VaultEntry("", "generated");
    const int result = Run(1, [&](HWND d) {
        dialogs::Command(d, IDOK);
        said = AnswerBox(d, IDOK);
        // Taken after the message box is gone: the refused OK must leave the dialog open for
        // another try.
        stayed = ::IsWindowVisible(d) != 0;
        dialogs::Type(d, IDC_VAULTENTRY_TITLE, "Shop");
        dialogs::Command(d, IDOK);
    });
    EXPECT_NE(said.find(Text(IDS_VAULTBOOK_NOTITLE)), std::string::npos) << said;
    EXPECT_TRUE(stayed);
    // Going from an empty title to "Shop" counts as a new title, and the refused attempt before it
    // leaves the password untouched.
    EXPECT_EQ(result, VAULTENTRYDLG_RETITLED);
    EXPECT_STREQ(m_entry.GetString(VAULTENTRYKEY_TITLE).GetText(), "Shop");
    EXPECT_STREQ(m_entry.GetString(VAULTENTRYKEY_PASSWORD).GetText(), "generated");
}

TEST_F(VaultEntryDialog, PasswordIsHiddenUntilShownAndGoOnlineWithoutAddressAsksNothing)
{
    // Each start value is the opposite of what is expected, so an action that never ran cannot
    // pass.
    LRESULT hidden = 0, shown = 1, hiddenAgain = 0;
    bool asked = true;
    Run(0, [&](HWND d) {
        HWND field = ::GetDlgItem(d, IDC_VAULTENTRY_PASSWORD);
        // The edit control answers with its mask character, or with 0 when it shows plain text.
        hidden = ::SendMessageA(field, EM_GETPASSWORDCHAR, 0, 0);
        dialogs::Click(d, IDC_VAULTENTRY_SHOWPASSWORD);
        shown = ::SendMessageA(field, EM_GETPASSWORDCHAR, 0, 0);
        dialogs::Click(d, IDC_VAULTENTRY_SHOWPASSWORD);
        hiddenAgain = ::SendMessageA(field, EM_GETPASSWORDCHAR, 0, 0);
        // No address: the command has run once the dialog answers again,
        // and no question came.
        dialogs::Command(d, IDC_VAULTENTRY_GOONLINE);
        // The search for a box must not start before the command has been handled, or it would
        // find nothing merely because it came too early.
        dialogs::Settle(d);
        DWORD thread = ::GetWindowThreadProcessId(d, nullptr);
        dialogs::WindowQuery q;
        q.thread = thread;
        // The dialog belongs to the searched thread too and would otherwise be found itself.
        q.except = d;
        asked = !dialogs::FindWindows(q).empty();
        dialogs::Command(d, IDCANCEL);
    });
    EXPECT_EQ(hidden, '*');
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(hiddenAgain, '*');
    EXPECT_FALSE(asked);
}

} // namespace

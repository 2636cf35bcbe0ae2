// The Safe's settings page in a real property sheet, shown the way the
// settings sheet shows it: the provider compiled in, the registered Safe,
// configuration and support modules behind it. A driver works the page as
// a user would; a dialog script types the Safe's password when it is opened
// for a test.
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/extpropsheet.h"
#include "common/protocol/safe.h"
#include "privacy/safe/saferes.h"
#include "privacy/safe/safeconfigpage.h"
#include "testing/dialogdriver.h"
#include "testing/pagesheet.h"
#include "testing/dialogscript.h"
#include "testing/scratchfolder.h"

namespace fs = std::filesystem;

namespace {

const char kSheetCaption[] = "Safe settings test";
const char kSafeCaption[] = "Safe"; // the caption of the Safe's own windows
const char kPassword[] = "Correct horse 7";
const char kSection[] = "\\Safe";

// The letters the page must offer: those whose root is no drive.
std::vector<std::string> FreeLetters()
{
    // Asked of the system at run time, so the expected list follows the machine. It runs from A to
    // Z, and the order matters because a test compares it with the page's whole list.
    std::vector<std::string> free;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const char root[] = {letter, ':', '\\', 0};
        UINT type = ::GetDriveTypeA(root);
        if (type == DRIVE_UNKNOWN || type == DRIVE_NO_ROOT_DIR)
            free.push_back(std::string{letter, ':'});
    }
    return free;
}

// What the driver saw of the page.
struct PageView {
    std::vector<std::string> letters;
    std::string selected;
    bool listEnabled = false;
    bool passwordEnabled = false, moveEnabled = false, backupEnabled = false;
    bool displayOnOpen = false, autoClose = false, openAtOnce = false;
    std::string path;
};

// Reads the page's controls into view. The letters are appended, so each run needs a fresh
// PageView.
void Look(HWND page, PageView& view)
{
    HWND list = ::GetDlgItem(page, IDC_SAFE_DRIVE);
    LRESULT count = ::SendMessageA(list, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        // CB_GETLBTEXT takes no buffer size, so an entry must stay below 16 characters; "Q:" needs
        // three bytes with its terminator.
        char text[16] = {0};
        ::SendMessageA(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        view.letters.push_back(text);
    }
    LRESULT sel = ::SendMessageA(list, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL gives -1 when nothing is selected, as with an empty list; selected then stays
    // "".
    if (sel >= 0 && sel < count)
        view.selected = view.letters[static_cast<size_t>(sel)];
    view.listEnabled = dialogs::ItemEnabled(page, IDC_SAFE_DRIVE);
    view.passwordEnabled = dialogs::ItemEnabled(page, IDC_SAFE_CHANGEPASSWORD);
    view.moveEnabled = dialogs::ItemEnabled(page, IDC_SAFE_MOVE);
    view.backupEnabled = dialogs::ItemEnabled(page, IDC_SAFE_BACKUP);
    view.displayOnOpen = dialogs::ItemChecked(page, IDC_SAFE_DISPLAYONOPEN);
    view.autoClose = dialogs::ItemChecked(page, IDC_SAFE_AUTOCLOSE);
    view.openAtOnce = dialogs::ItemChecked(page, IDC_SAFE_OPENATONCE);
    view.path = dialogs::ItemText(page, IDC_SAFE_PATH);
}

// Each test runs against its own scratch folder and a freshly created provider, with the page's
// stored values set to known ones first.
class SafePageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
        ASSERT_TRUE(MakeScratchFolder("vx_safepage", &m_dir, &m_root));
        ASSERT_EQ(m_config.CreateInProc(), 1) << "is Groundwork registered?";
        fs::create_directory(m_dir / "db");
        m_database = m_root + "db/";
        for (const char* name : {"Device", "WorkingDir", "Database", "AutoClose", "DisplayOnOpen",
                                 "OpenAtOnce"})
            m_config.DeleteValue(kSection, name);
        m_config.SetString(kSection, "Database", m_database.c_str());
        m_config.SetString(kSection, "WorkingDir", (m_root + "work/").c_str());
        m_config.SetString(kSection, "Device", "Q:");
        // The three values differ on purpose from one another where they can: AutoClose is 0 while
        // the other two are 1, so a box tied to the wrong value shows up.
        m_config.SetInt(kSection, "DisplayOnOpen", 1);
        m_config.SetInt(kSection, "AutoClose", 0);
        m_config.SetInt(kSection, "OpenAtOnce", 1);
        // The two mount error notes are silenced too. No SetDriveShowsFunction is called here, so
        // under Wine the letter may not count as a drive and the Safe then opens without one.
        for (const char* name : {"Safe_Open", "Safe_Closed", "Safe_AskForDisplayOnOpen",
                                 "Safe_DeviceMountError", "Safe_MountDeviceError"})
            m_config.SetDontShow(name, 1);
        ::DefineDosDeviceA(DDD_REMOVE_DEFINITION, "Q:", nullptr);

        std::memset(&m_block, 0, sizeof m_block);
        m_block.m_pszCaption = "settings";
        ASSERT_EQ(Send(UICONFIGCMD_CREATE, true), 0u) << "are the modules registered?";
        // The page's address travels in the command's 32-bit result, so this relies on addresses
        // that fit in 32 bits.
        m_page = reinterpret_cast<CConfigSafePropertyPage*>(
            static_cast<uintptr_t>(Send(SAFEUICONFIGCMD_GETPAGE)));
        ASSERT_NE(m_page, nullptr);
    }
    void TearDown() override
    {
        // The connection is checked first because TearDown also runs when SetUp stopped early. An
        // open Safe has to be closed before the provider is destroyed and before the scratch
        // folder, which holds its working folder, is removed.
        if (m_provider.m_safe.IsConnected() && m_provider.m_safe.GetState() == SAFESTATE_OPEN) {
            CDialogScript desk(dialogs::ByKind, kSafeCaption, kPassword);
            m_provider.m_safe.Close();
        }
        Send(UICONFIGCMD_DESTROY);
        for (const char* name : {"Safe_Open", "Safe_Closed", "Safe_AskForDisplayOnOpen",
                                 "Safe_DeviceMountError", "Safe_MountDeviceError"})
            m_config.SetDontShow(name, 0);
        for (const char* name : {"Device", "WorkingDir", "Database", "AutoClose", "DisplayOnOpen",
                                 "OpenAtOnce"})
            m_config.DeleteValue(kSection, name);
        ::DefineDosDeviceA(DDD_REMOVE_DEFINITION, "Q:", nullptr);
        // Released before CoUninitialize, since a COM client must not outlive the library it came
        // from.
        m_config.Release();
        RemoveScratchFolder(m_dir);
        ::CoUninitialize();
    }

    uint32_t Send(uint32_t command, bool withBlock = false)
    {
        return SendProviderCommand(m_provider, command, withBlock ? &m_block : nullptr);
    }

    // The page loaded and shown in a modal sheet worked by action; the
    // sheet's answer. OK applies the page, as the settings sheet does.
    INT_PTR Run(CDialogDriver::Action action, PageView& view)
    {
        // Loading on every run makes the page show what the test has just stored, not what an
        // earlier run left in its controls.
        Send(SAFEUICONFIGCMD_LOAD);
        bool found;
        const INT_PTR answer = RunPageInSheet(m_page, kSheetCaption, [&](HWND window) {
            HWND page = CurrentPage(window);
            // The view is taken before the action runs, so it holds the page as loaded; what the
            // clicks change is seen only in the configuration afterwards.
            Look(page, view);
            action(window);
        }, &found);
        EXPECT_TRUE(found);
        // Only OK sends the apply command. After a cancel the edits stay in the controls and are
        // not written.
        if (answer == IDOK)
            Send(SAFEUICONFIGCMD_APPLY);
        return answer;
    }

    // The database folder is stored with forward slashes but the page shows backslashes:
    // "T:/x/db/" becomes "T:\x\db\safe.vxp".
    std::string NativeContainer() const
    {
        std::string path = m_database + "safe.vxp";
        std::replace(path.begin(), path.end(), '/', '\\');
        return path;
    }

    fs::path m_dir;
    std::string m_root;
    std::string m_database;
    CVerdanixConfigClient m_config;
    ClientBlock m_block;
    CSafeUIConfigObject m_provider;
    CConfigSafePropertyPage* m_page = nullptr;
};

TEST_F(SafePageTest, ClosedSafeOffersTheFreeLettersAndOkAppliesTheChoice)
{
    const std::vector<std::string> free = FreeLetters();
    // With two free letters the last one differs from the first, so the first case can tell a kept
    // choice from the fallback to the first letter.
    ASSERT_GE(free.size(), 2u);
    ASSERT_EQ(std::find(free.begin(), free.end(), "C:"), free.end()) << "C: is a drive here";
    std::string lastLower = free.back();
    // For "Z:" this is 90 - 65 + 97 = 122, which gives "z:".
    lastLower[0] = static_cast<char>(lastLower[0] - 'A' + 'a');
    struct Case {
        std::string stored;   // "Device" before the page opens
        bool withFile;        // the container file exists
        std::string selected; // what the page selects and OK stores
    } cases[] = {
        // A free letter, stored in lower case, is selected and stored upper-cased.
        {lastLower, false, free.back()},
        // A letter in use is not offered: the first free one is taken.
        {"c:", true, free.front()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // The container stays for the passes that follow, so a case without the file must come
        // before the one that creates it.
        if (c.withFile) {
            ASSERT_EQ(m_provider.m_safe.CreateSilent(kPassword), 0u);
        }
        m_config.SetString(kSection, "Device", c.stored.c_str());
        // The pass before stored 0 through its OK; without this the click below would tick the box
        // instead of unticking it.
        m_config.SetInt(kSection, "DisplayOnOpen", 1);
        PageView view;
        INT_PTR answer = Run([](HWND sheet) {
            dialogs::Click(CurrentPage(sheet), IDC_SAFE_DISPLAYONOPEN); // untick
            dialogs::Click(sheet, IDOK);
        }, view);

        EXPECT_EQ(answer, IDOK);
        EXPECT_EQ(view.letters, free);
        EXPECT_EQ(view.selected, c.selected);
        EXPECT_TRUE(view.listEnabled);
        EXPECT_FALSE(view.passwordEnabled) << "the Safe is closed";
        EXPECT_EQ(view.moveEnabled, c.withFile);
        EXPECT_EQ(view.backupEnabled, c.withFile);
        EXPECT_EQ(view.path, c.withFile ? NativeContainer() : "");
        EXPECT_TRUE(view.displayOnOpen);
        EXPECT_FALSE(view.autoClose);
        EXPECT_TRUE(view.openAtOnce);

        EXPECT_STREQ(m_config.GetString(kSection, "Device").GetText(), c.selected.c_str());
        // Only the box that was clicked changes in the configuration; the other two keep the
        // values from SetUp.
        EXPECT_EQ(m_config.GetInt(kSection, "DisplayOnOpen"), 0);
        EXPECT_EQ(m_config.GetInt(kSection, "AutoClose"), 0);
        EXPECT_EQ(m_config.GetInt(kSection, "OpenAtOnce"), 1);
    }
}

TEST_F(SafePageTest, CancelWritesNothing)
{
    const std::vector<std::string> free = FreeLetters();
    ASSERT_GE(free.size(), 2u);
    // The first free letter is stored so that index 1, chosen below, is certainly another one and
    // a stray write would show.
    m_config.SetString(kSection, "Device", free.front().c_str());
    PageView view;
    INT_PTR answer = Run([](HWND sheet) {
        HWND page = CurrentPage(sheet);
        ::SendMessageA(::GetDlgItem(page, IDC_SAFE_DRIVE), CB_SETCURSEL, 1, 0);
        // Each click turns a box away from its stored value: display on open from 1 to 0,
        // automatic closing from 0 to 1, open at once from 1 to 0.
        dialogs::Click(page, IDC_SAFE_DISPLAYONOPEN);
        dialogs::Click(page, IDC_SAFE_AUTOCLOSE);
        dialogs::Click(page, IDC_SAFE_OPENATONCE);
        dialogs::Click(sheet, IDCANCEL);
    }, view);

    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_EQ(view.selected, free.front());
    EXPECT_STREQ(m_config.GetString(kSection, "Device").GetText(), free.front().c_str());
    EXPECT_EQ(m_config.GetInt(kSection, "DisplayOnOpen"), 1);
    EXPECT_EQ(m_config.GetInt(kSection, "AutoClose"), 0);
    EXPECT_EQ(m_config.GetInt(kSection, "OpenAtOnce"), 1);
}

TEST_F(SafePageTest, OpenSafeLeavesTheLetterAloneAndOffersThePasswordChange)
{
    // Created first, so the open below asks for the password of an existing Safe, and the
    // container file is there for the path.
    ASSERT_EQ(m_provider.m_safe.CreateSilent(kPassword), 0u);
    // No Explorer window after the open: it would outlive the test.
    m_config.SetInt(kSection, "DisplayOnOpen", 0);
    {
        // The script lives only for this block and is gone before the sheet is shown.
        CDialogScript desk(dialogs::ByKind, kSafeCaption, kPassword);
        ASSERT_EQ(m_provider.m_safe.Open(), 0u) << ::testing::PrintToString(desk.Messages());
    }
    ASSERT_EQ(m_provider.m_safe.GetState(), SAFESTATE_OPEN);
    // A letter the list would never offer: were the list filled, OK would
    // store a free one in its place.
    m_config.SetString(kSection, "Device", "C:");
    // Set only now that the Safe is open, so it can no longer bring up Explorer, yet the box has a
    // ticked state to keep.
    m_config.SetInt(kSection, "DisplayOnOpen", 1);
    m_config.SetInt(kSection, "AutoClose", 1);

    PageView view;
    INT_PTR answer = Run([](HWND sheet) {
        dialogs::Click(CurrentPage(sheet), IDC_SAFE_AUTOCLOSE); // untick
        dialogs::Click(sheet, IDOK);
    }, view);

    EXPECT_EQ(answer, IDOK);
    // An open Safe leaves the list empty and disabled. Moving and backing up are off as well,
    // since the Safe refuses both while it is open.
    EXPECT_TRUE(view.letters.empty());
    EXPECT_FALSE(view.listEnabled);
    EXPECT_TRUE(view.passwordEnabled);
    EXPECT_FALSE(view.moveEnabled);
    EXPECT_FALSE(view.backupEnabled);
    EXPECT_EQ(view.path, NativeContainer());
    EXPECT_TRUE(view.autoClose);
    // With no letter selected, applying the page must leave the stored one as it was, while the
    // unticked box is still written.
    EXPECT_STREQ(m_config.GetString(kSection, "Device").GetText(), "C:");
    EXPECT_EQ(m_config.GetInt(kSection, "AutoClose"), 0);
    EXPECT_EQ(m_config.GetInt(kSection, "DisplayOnOpen"), 1);
}

} // namespace

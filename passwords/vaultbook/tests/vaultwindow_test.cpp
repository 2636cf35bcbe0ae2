// The password manager window through the registered modules under Wine: a
// VaultbookUIObject created by CLSID, with VaultbookObject, Kapsel,
// Phrasebox and Groundwork behind it. The test thread owns the window (the
// object lives in this process) and sends it its commands as the menu and
// the buttons do; the dialogs those commands show are worked by a helper
// thread as a user would.
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <commctrl.h>

#include "common/clients.h"
#include "common/filetools.h"
#include "common/modulebase.h"
#include "common/protocol/vaultbook.h"
#include "passwords/vaultbook/vaultbookres.h"
#include "passwords/vaultbook/vaultrecords.h"
#include "passwords/vaultbook/vaultwindow.h"
#include "testing/dialogscript.h"
#include "testing/tempfolder.h"

namespace {

// The leading backslash is part of the name handed to the settings object; SetUp, TearDown and the
// position test all use this same section.
const char kSection[] = "\\Vaultbook";
const char kPassword[] = "window test 7";
// CommandWithEntryDialog finds the dialog by this caption, so it has to match the caption of both
// a new and an edited entry.
const char kEntryCaption[] = "Password Entry";

using dialogs::Box;
using dialogs::Kind;
using dialogs::NewPassword;
using dialogs::Password;

// The path comes by value, so the caller keeps its own spelling: "x/db/password.vxp" goes in and
// "x\db\password.vxp" comes out. The fixture builds its paths with forward slashes and converts
// them only for direct Win32 calls.
std::string Native(std::string path)
{
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

// ---- the clipboard ---------------------------------------------------------------------

// The clipboard's plain text; "(none)" when it holds none.
std::string ClipboardText()
{
    // Two fallback texts keep the cases apart: "(none)" means the clipboard was opened but held no
    // text, "(not opened)" that it could not be read at all.
    std::string text = "(none)";
    if (!::OpenClipboard(nullptr))
        return "(not opened)";
    // The handle stays the clipboard's property, so it is not freed here, and the text is copied
    // before the block is unlocked.
    if (HANDLE data = ::GetClipboardData(CF_TEXT)) {
        if (const char* p = static_cast<const char*>(::GlobalLock(data))) {
            text = p;
            ::GlobalUnlock(data);
        }
    }
    ::CloseClipboard();
    return text;
}

// Returns void because ASSERT_TRUE leaves the function with a plain return; a failure here does
// not by itself stop the calling test.
void PutOnClipboard(const char* text)
{
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    // CF_TEXT ends at its zero byte, so that byte is counted and copied along.
    const size_t n = std::strlen(text) + 1;
    // SetClipboardData wants a movable block and takes it over on success, which is why there is
    // no GlobalFree.
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, n);
    std::memcpy(::GlobalLock(block), text, n);
    ::GlobalUnlock(block);
    ::SetClipboardData(CF_TEXT, block);
    ::CloseClipboard();
}

// ---- the fixture ------------------------------------------------------------------------

class VaultWindow : public ::testing::Test {
protected:
    // The order matters: COM comes first, then the settings, and the window last, because it reads
    // its stored position when it is created.
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
        INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS};
        ::InitCommonControlsEx(&controls);
        ASSERT_TRUE(m_temp.Ok());
        // The returned path ends in a separator: the file name is appended directly, and the
        // failed-close test cuts that last character off again.
        m_dbFolder = m_temp.Folder("db");
        m_file = m_dbFolder + "password.vxp";
        std::memset(&m_block, 0, sizeof m_block);
        m_block.m_pszCaption = "window test";
        ASSERT_EQ(m_config.Create(&m_block), 1) << "is Groundwork registered?";
        m_config.SetString(kSection, "Database", m_dbFolder.c_str());
        m_config.SetString(kSection, "WorkingDir", (m_temp / "work/").c_str());
        // Switches the notes off so that a script meets only the boxes its test is about. The
        // clipboard test turns one of them on again.
        for (const char* name : kNotes)
            m_config.SetDontShow(name, 1);
        // A position left by an earlier run would otherwise decide where the new window appears.
        m_config.DeleteValue(kSection, "DialogX");
        m_config.DeleteValue(kSection, "DialogY");
        LoadTexts();
        // An ASSERT inside CreateUI only leaves CreateUI; the wrapper makes its failure end SetUp
        // too, so the test body is not run without a window.
        ASSERT_NO_FATAL_FAILURE(CreateUI());
    }

    // Googletest calls this even when SetUp failed half way, hence the checks for what may not
    // exist yet.
    void TearDown() override
    {
        if (m_ui.IsConnected()) {
            // The release may close an open database and bring up dialogs. The script answers them
            // by their kind, so that the test thread does not hang in one.
            CDialogScript any(dialogs::ByKind, nullptr, kPassword, m_window);
            m_ui.Release();
        }
        if (m_texts)
            ::FreeLibrary(m_texts);
        // These settings are not kept in the temporary folder and would not vanish with it, so
        // each value is removed by name.
        for (const char* name : {"Database", "WorkingDir", "DialogX", "DialogY"})
            m_config.DeleteValue(kSection, name);
        for (const char* name : kNotes)
            m_config.DeleteValue("\\DontShowDialogs", name);
        // The settings client goes last, since the deletions above need it, but still before
        // CoUninitialize ends COM on this thread.
        m_config.Release();
        ::CoUninitialize();
    }

    // The window object and its (hidden) window.
    void CreateUI()
    {
        ASSERT_EQ(m_ui.Create(&m_block), 1) << "is VaultbookUIObject registered?";
        dialogs::WindowQuery q;
        // The object lives on the test thread, so its window belongs to that thread as well.
        // Hidden windows must be included, as it has not been shown yet.
        q.thread = ::GetCurrentThreadId();
        q.visibleOnly = false;
        m_window = nullptr;
        // The window is recognised by its list control rather than by its caption; other windows
        // of the thread have no child with that id.
        for (HWND w : dialogs::FindWindows(q))
            if (::GetDlgItem(w, IDC_VAULTBOOK_LIST))
                m_window = w;
        ASSERT_NE(m_window, nullptr) << "the window exists from the initialisation on";
        EXPECT_FALSE(::IsWindowVisible(m_window));
        // Valid only as long as this window. A test that releases m_ui and creates it again must
        // go through CreateUI to renew both handles.
        m_list = ::GetDlgItem(m_window, IDC_VAULTBOOK_LIST);
    }

    // Loads the language library the module itself uses, so that messages are compared with its
    // texts and not with copies in the test. The folder is asked of a short-lived database object.
    void LoadTexts()
    {
        CParamList list;
        CVaultbookClient probe;
        ASSERT_EQ(probe.Create(&m_block), 1);
        probe.Call(APICMD_GETMODULEFOLDER, 0, &list);
        probe.Release();
        // The folder text is joined to the file name without a separator and so must end in one.
        // Loaded as a data file, the library gives its resources without running any of its code.
        m_texts = ::LoadLibraryExA(Native(std::string(list.GetString(0).GetText()) + "VaultbookResEN.DLL").c_str(),
                                   nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(m_texts, nullptr);
    }
    // An id that is not in the library yields an empty string, because the buffer starts zeroed.
    std::string Text(unsigned id)
    {
        char buffer[1024] = {0};
        ::LoadStringA(m_texts, id, buffer, sizeof buffer - 1);
        return buffer;
    }
    // The argument's type has to fit the placeholder in the resource text: the row count goes in
    // as 3u, a title as a C string. Longer results are cut to the buffer.
    template <class T> std::string Formatted(unsigned id, T argument)
    {
        char text[1024];
        std::snprintf(text, sizeof text, Text(id).c_str(), argument);
        return text;
    }

    uint32_t Ui(uint32_t command) { return m_ui.Call(command, 0, nullptr); }

    // A database file with these entries, written through a database object
    // of the test's own.
    void Seed(const std::vector<VaultEntry>& entries)
    {
        // Goes through the same module as the window does, so the file has the real format and the
        // real password.
        CVaultbookClient vault;
        ASSERT_EQ(vault.Create(&m_block), 1);
        CParamList list;
        list.SetString(VAULTBOOKKEY_PASSWORD, kPassword);
        ASSERT_EQ(vault.Call(VAULTBOOKCMD_CREATESILENT, 0, &list), 0u);
        {
            // Creating took the password from the list, but opening asks for it in a dialog. The
            // script must exist before Open, which returns only once the dialog is answered.
            CDialogScript script({Password(kPassword)});
            ASSERT_EQ(vault.Open(), 0u);
        }
        VaultDatabase db;
        for (VaultEntry e : entries)
            db.AddRow(e);
        ASSERT_EQ(vault.WriteEntries(db), 0u);
        // Closed and released before the caller shows the window, so that the window finds a
        // finished file that nobody else holds open.
        ASSERT_EQ(vault.Close(), 0u);
        vault.Release();
    }

    // Show with the password dialog answered: the new-password dialog when
    // no file exists yet.
    void ShowOpening()
    {
        // Looked up before the command, since the file's presence decides which dialog appears:
        // the first showing of an unseeded test asks for a new password, later ones for the
        // existing one.
        const bool exists = ::GetFileAttributesA(Native(m_file).c_str()) != INVALID_FILE_ATTRIBUTES;
        CDialogScript script({exists ? Password(kPassword) : NewPassword(kPassword)}, nullptr, m_window);
        ASSERT_EQ(Ui(VAULTBOOKUICMD_SHOW), 0u);
        // Exactly one dialog, and of the expected kind; a second prompt would fail here as well.
        ASSERT_EQ(script.Kinds(), std::vector<Kind>({exists ? Kind::Password : Kind::NewPassword}));
        ASSERT_TRUE(::IsWindowVisible(m_window));
        // Painted, as a shown window is before the user picks a row.
        ::RedrawWindow(m_window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    }

    // A command of the window's menu or buttons, run to its end.
    void Command(int id)
    {
        ::SendMessageA(m_window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    }
    // The boxes a command shows, answered in order; what they said.
    std::vector<std::string> CommandAnswering(int id, std::vector<dialogs::Answer> answers)
    {
        // SendMessage does not return before the command is done, boxes included, so the script
        // has to be in place first.
        CDialogScript script(answers, nullptr, m_window);
        Command(id);
        script.Finish();
        return script.Messages();
    }

    // The entry dialog a command opens, worked by action.
    bool CommandWithEntryDialog(int id, std::function<void(HWND)> action)
    {
        // As with the boxes, the driver must be waiting before the command blocks this thread. The
        // result of Wait tells whether the dialog was worked.
        CDialogDriver driver(kEntryCaption, std::move(action));
        Command(id);
        return driver.Wait();
    }
    static std::function<void(HWND)> Fill(const char* title, const char* userName,
                                          const char* password)
    {
        // A null argument leaves that field as the dialog filled it. The capture copies the
        // pointers and not the texts, which therefore have to outlive the returned function; the
        // tests pass literals.
        return [=](HWND d) {
            if (title)
                dialogs::Type(d, IDC_VAULTENTRY_TITLE, title);
            if (userName)
                dialogs::Type(d, IDC_VAULTENTRY_USERNAME, userName);
            if (password)
                dialogs::Type(d, IDC_VAULTENTRY_PASSWORD, password);
            dialogs::Command(d, IDOK);
        };
    }

    // ---- the list ----
    int Rows() { return static_cast<int>(::SendMessageA(m_list, LVM_GETITEMCOUNT, 0, 0)); }
    // Reads column 0 from top to bottom, so the result shows the sort order as well as the
    // contents.
    std::vector<std::string> Titles()
    {
        std::vector<std::string> titles;
        for (int i = 0; i < Rows(); ++i) {
            char text[256] = {0};
            LVITEMA item = {};
            item.iSubItem = 0;
            item.pszText = text;
            item.cchTextMax = sizeof text - 1;
            ::SendMessageA(m_list, LVM_GETITEMTEXTA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
            titles.push_back(text);
        }
        return titles;
    }
    // Selects exactly these rows, the first of them focused, and lets the
    // details area follow.
    void Select(std::initializer_list<int> rows)
    {
        // Row -1 addresses all items at once. With both bits in the mask and a zero state, this
        // clears the old selection and focus before the new rows are set.
        LVITEMA none = {};
        none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        ::SendMessageA(m_list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
        bool first = true;
        for (int row : rows) {
            LVITEMA item = {};
            item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
            // Select({0, 2, 3}) selects three rows and focuses row 0. Commands on a single entry
            // go by the focus, deleting goes by the selection.
            item.state = LVIS_SELECTED | (first ? LVIS_FOCUSED : 0);
            ::SendMessageA(m_list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
            first = false;
        }
        ::RedrawWindow(m_list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
    std::string Detail(int id) { return dialogs::ItemText(m_window, id); }

    static constexpr const char* kNotes[] = {"Vaultbook_Open", "Vaultbook_Close",
                                              "Vaultbook_PwIntoClipboard",
                                              "Vaultbook_UsernameIntoClipboard"};

    // Declared first and so destroyed last: the folder is still there while the other members go.
    CTempFolder m_temp{"vaultwin"};
    std::string m_dbFolder, m_file;
    ClientBlock m_block;
    CVerdanixConfigClient m_config;
    CVaultbookUIClient m_ui;
    HWND m_window = nullptr;
    HWND m_list = nullptr;
    HMODULE m_texts = nullptr;
};
// The loops over kNotes bind a reference to the array, which before C++17 needs this definition
// outside the class.
constexpr const char* VaultWindow::kNotes[];

VaultEntry Entry(const char* title, const char* userName, const char* password, const char* url = "")
{
    VaultEntry e(title, password);
    e.SetString(VAULTENTRYKEY_USERNAME, userName);
    e.SetString(VAULTENTRYKEY_URL, url);
    return e;
}

// ---- the tests ----------------------------------------------------------------------------

TEST_F(VaultWindow, ANewDatabaseTakesEntriesThatComeBackSortedAfterClosing)
{
    ASSERT_NO_FATAL_FAILURE(ShowOpening());
    EXPECT_EQ(Ui(VAULTBOOKUICMD_ISCREATED), 1u) << "open";
    EXPECT_EQ(Ui(VAULTBOOKUICMD_ISVISIBLE), 1u);
    EXPECT_EQ(Rows(), 0);

    // Nothing focused: copying says so and leaves the clipboard alone.
    PutOnClipboard("keep me");
    std::vector<std::string> said = CommandAnswering(IDM_VAULTBOOK_COPYPASSWORD, {Box()});
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find(Text(IDS_VAULTBOOK_NOENTRY)), std::string::npos) << said[0];
    EXPECT_EQ(ClipboardText(), "keep me");

    // Starts as true so that the check below also fails if the dialog's action never ran.
    bool deleteShown = true;
    ASSERT_TRUE(CommandWithEntryDialog(IDM_VAULTBOOK_NEW, [&](HWND d) {
        deleteShown = dialogs::ItemVisible(d, IDC_VAULTENTRY_DELETE);
        Fill("Mail", "ann", "m41l")(d);
    }));
    EXPECT_FALSE(deleteShown) << "a new entry has no delete button";
    ASSERT_TRUE(CommandWithEntryDialog(IDC_VAULTBOOK_NEW, Fill("bank", "ben", "b4nk")));
    // The order ignores case: by character codes "Mail" (M is 77) would come before "bank" (b is
    // 98).
    EXPECT_EQ(Titles(), std::vector<std::string>({"bank", "Mail"}));
    EXPECT_EQ(Detail(IDC_VAULTBOOK_TITLE), "bank") << "the new entry is focused";
    EXPECT_EQ(Detail(IDC_VAULTBOOK_USERNAME), "ben");

    // The edit button edits the focused entry.
    Select({1});
    EXPECT_EQ(Detail(IDC_VAULTBOOK_TITLE), "Mail");
    // The null title and password stay untouched; the password is checked after reopening, where
    // it must still be "m41l".
    ASSERT_TRUE(CommandWithEntryDialog(IDC_VAULTBOOK_EDIT, [](HWND d) {
        EXPECT_EQ(dialogs::ItemText(d, IDC_VAULTENTRY_TITLE), "Mail");
        Fill(nullptr, "bob", nullptr)(d);
    }));
    EXPECT_EQ(Detail(IDC_VAULTBOOK_USERNAME), "bob");

    EXPECT_EQ(Ui(VAULTBOOKUICMD_CLOSE), 0u);
    EXPECT_FALSE(::IsWindowVisible(m_window));
    EXPECT_EQ(Ui(VAULTBOOKUICMD_ISCREATED), 0u) << "the window exists, its database is closed";
    EXPECT_EQ(Rows(), 0) << "a closed manager shows nothing";
    EXPECT_NE(::GetFileAttributesA(Native(m_file).c_str()), INVALID_FILE_ATTRIBUTES);

    ASSERT_NO_FATAL_FAILURE(ShowOpening());
    EXPECT_EQ(Titles(), std::vector<std::string>({"bank", "Mail"}));
    Select({1});
    EXPECT_EQ(Detail(IDC_VAULTBOOK_USERNAME), "bob");
    EXPECT_EQ(Detail(IDC_VAULTBOOK_PASSWORD), "m41l");
    // Detail reads the real text from the control; the mask character is what hides it on the
    // screen.
    EXPECT_EQ(::SendMessageA(::GetDlgItem(m_window, IDC_VAULTBOOK_PASSWORD), EM_GETPASSWORDCHAR, 0, 0), '*');
}

TEST_F(VaultWindow, DuplicateAndDeleteAskOnceForSeveralRows)
{
    ASSERT_NO_FATAL_FAILURE(Seed({Entry("A", "", "1"), Entry("B", "", "2"), Entry("C", "", "3"),
                                  Entry("D", "", "4")}));
    ASSERT_NO_FATAL_FAILURE(ShowOpening());
    Select({1});
    Command(IDM_VAULTBOOK_DUPLICATE);
    // Row 1 is "B". Its copy gets a numbered title, is sorted in right behind it and takes the
    // focus.
    EXPECT_EQ(Titles(), std::vector<std::string>({"A", "B", "B (2)", "C", "D"}));
    EXPECT_EQ(Detail(IDC_VAULTBOOK_TITLE), "B (2)");

    // Rows 0, 2 and 3 are now "A", "B (2)" and "C", which leaves "B" and "D".
    Select({0, 2, 3});
    std::vector<std::string> said = CommandAnswering(IDM_VAULTBOOK_DELETE, {Box(IDOK)});
    ASSERT_EQ(said.size(), 1u) << "one question for three rows";
    EXPECT_NE(said[0].find(Formatted(IDS_VAULTBOOK_DELETEROWS, 3u)), std::string::npos) << said[0];
    EXPECT_EQ(Titles(), std::vector<std::string>({"B", "D"}));

    Select({1});
    said = CommandAnswering(IDC_VAULTBOOK_DELETE, {Box(IDCANCEL)});
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find(Formatted(IDS_VAULTBOOK_DELETEENTRY, "D")), std::string::npos) << said[0];
    EXPECT_EQ(Titles(), std::vector<std::string>({"B", "D"})) << "cancelled";
    // No new Select is needed: the cancelled question left "D" selected.
    CommandAnswering(IDM_VAULTBOOK_DELETE, {Box(IDOK)});
    EXPECT_EQ(Titles(), std::vector<std::string>({"B"}));

    // What was deleted stays deleted.
    EXPECT_EQ(Ui(VAULTBOOKUICMD_CLOSE), 0u);
    ASSERT_NO_FATAL_FAILURE(ShowOpening());
    EXPECT_EQ(Titles(), std::vector<std::string>({"B"}));
}

TEST_F(VaultWindow, CopiedTextsLeaveTheClipboardAgainUnlessItChanged)
{
    ASSERT_NO_FATAL_FAILURE(Seed({Entry("Mail", "ann", "m41l")}));
    // This test wants to see the note about a copied password, which SetUp has switched off.
    m_config.SetDontShow("Vaultbook_PwIntoClipboard", 0);
    ASSERT_NO_FATAL_FAILURE(ShowOpening());

    // The password's drag source holds it, but not as window text.
    HWND drag = ::GetDlgItem(m_window, IDC_VAULTBOOK_DRAGPASSWORD);
    char text[256] = {0};
    ::SendMessageA(drag, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(std::string(text).find("m41l"), std::string::npos);
    EXPECT_EQ(dialogs::StoredText(drag).find("m41l"), std::string::npos);
    EXPECT_EQ(dialogs::StoredText(::GetDlgItem(m_window, IDC_VAULTBOOK_DRAGUSERNAME)), "");

    // No row was picked, so the copy relies on the only entry being focused after opening.
    std::vector<std::string> said = CommandAnswering(IDM_VAULTBOOK_COPYPASSWORD, {Box()});
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find(Text(IDS_VAULTBOOK_PWCOPIED)), std::string::npos);
    EXPECT_EQ(ClipboardText(), "m41l");
    // The delay is over.
    ::SendMessageA(m_window, WM_TIMER, CVaultWindow::kClipboardTimer, 0);
    EXPECT_EQ(ClipboardText(), "(none)");

    // The note for user names is still switched off, so a plain Command without a script does not
    // get stuck in a box.
    Command(IDM_VAULTBOOK_COPYUSERNAME);
    EXPECT_EQ(ClipboardText(), "ann");
    // Replaces the copied name before the timer message arrives; the window has to notice that the
    // text is no longer its own.
    PutOnClipboard("something else");
    ::SendMessageA(m_window, WM_TIMER, CVaultWindow::kClipboardTimer, 0);
    EXPECT_EQ(ClipboardText(), "something else") << "what came later stays";

    m_config.SetDontShow("Vaultbook_PwIntoClipboard", 1);
    Command(IDM_VAULTBOOK_COPYPASSWORD);
    EXPECT_EQ(ClipboardText(), "m41l");
    // No timer message is sent this time, so the clipboard is cleared by the close alone.
    EXPECT_EQ(Ui(VAULTBOOKUICMD_CLOSE), 0u);
    EXPECT_EQ(ClipboardText(), "(none)") << "closing the manager takes it off";
}

TEST_F(VaultWindow, GoOnlineAsksWithoutThePasswordAndEscapesTheInsertedTexts)
{
    ASSERT_NO_FATAL_FAILURE(
        Seed({Entry("Mail", "ann lee", "s3cr&t", "https://mail.example/in?u=*USERNAME*&p=*PASSWORD*")}));
    ASSERT_NO_FATAL_FAILURE(ShowOpening());
    // Cancelling keeps the address from being opened; only the question's text matters here.
    std::vector<std::string> said = CommandAnswering(IDM_VAULTBOOK_GOONLINE, {Box(IDCANCEL)});
    ASSERT_EQ(said.size(), 1u);
    // The blank in "ann lee" becomes %20. The six characters of the password appear as eight
    // asterisks, so not even its length shows.
    EXPECT_NE(said[0].find(Formatted(IDS_VAULTBOOK_GOONLINE,
                                     "https://mail.example/in?u=ann%20lee&p=********")),
              std::string::npos)
        << said[0];
    // Searches only for the part before the "&", which would be found whether or not that
    // character had been escaped.
    EXPECT_EQ(said[0].find("s3cr"), std::string::npos) << "the password is not shown";
}

TEST_F(VaultWindow, ThePositionIsRememberedUnlessItLiesOffTheScreen)
{
    ::SetWindowPos(m_window, nullptr, 123, 77, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Hiding is what stores the position; the database need not be open for it.
    EXPECT_EQ(Ui(VAULTBOOKUICMD_HIDE), 0u);
    EXPECT_EQ(m_config.GetInt(kSection, "DialogX"), 123);
    EXPECT_EQ(m_config.GetInt(kSection, "DialogY"), 77);
    m_ui.Release();
    EXPECT_FALSE(::IsWindow(m_window)) << "the last exit destroys the window";

    ASSERT_NO_FATAL_FAILURE(CreateUI());
    RECT r;
    ::GetWindowRect(m_window, &r);
    EXPECT_EQ(r.left, 123);
    EXPECT_EQ(r.top, 77);
    m_ui.Release();

    // Written after the release, so that nothing the old window stores on its way out can replace
    // it. Only X moves off the screen; DialogY keeps its valid 77, which must be ignored along
    // with it.
    m_config.SetInt(kSection, "DialogX", ::GetSystemMetrics(SM_CXFULLSCREEN));
    ASSERT_NO_FATAL_FAILURE(CreateUI());
    ::GetWindowRect(m_window, &r);
    EXPECT_NE(r.left, ::GetSystemMetrics(SM_CXFULLSCREEN));
    EXPECT_NE(r.top, 77) << "the stored place is ignored as a whole";
    EXPECT_GE(r.left, 0);
    EXPECT_LT(r.right, ::GetSystemMetrics(SM_CXSCREEN) + 1);
}

TEST_F(VaultWindow, ToggleClosesAVisibleWindowAndMoveAndBackupWaitForTheClose)
{
    ASSERT_NO_FATAL_FAILURE(Seed({Entry("Mail", "ann", "m41l")}));
    ASSERT_NO_FATAL_FAILURE(ShowOpening());
    {
        // An empty script expects no dialog at all. Move and back-up return 0 although they do
        // nothing, so the missing question is the only sign of the refusal, and it holds for the
        // hidden window too.
        CDialogScript none({}, nullptr, m_window);
        EXPECT_EQ(Ui(VAULTBOOKUICMD_MOVE), 0u);
        EXPECT_EQ(Ui(VAULTBOOKUICMD_BACKUP), 0u);
        EXPECT_EQ(Ui(VAULTBOOKUICMD_HIDE), 0u);
        EXPECT_EQ(Ui(VAULTBOOKUICMD_ISCREATED), 1u) << "hidden, still open";
        EXPECT_EQ(Ui(VAULTBOOKUICMD_ISVISIBLE), 0u);
        EXPECT_EQ(Ui(VAULTBOOKUICMD_BACKUP), 0u);
        // Hidden: toggling shows it again, without asking (it is open).
        EXPECT_EQ(Ui(VAULTBOOKUICMD_TOGGLE), 0u);
        EXPECT_TRUE(::IsWindowVisible(m_window));
        EXPECT_EQ(none.Kinds(), std::vector<Kind>()) << "refused without a word while open";
    }
    EXPECT_EQ(Ui(VAULTBOOKUICMD_TOGGLE), 0u);
    EXPECT_FALSE(::IsWindowVisible(m_window));
    EXPECT_EQ(Ui(VAULTBOOKUICMD_ISCREATED), 0u) << "toggling a visible window closes the database";
    {
        // The same command that was silent above now asks, because the database is closed.
        // Cancelling ends it before anything is copied.
        CDialogScript script({Box(IDCANCEL)}, nullptr, m_window);
        EXPECT_EQ(Ui(VAULTBOOKUICMD_BACKUP), 0u);
        script.Finish();
        ASSERT_EQ(script.Messages().size(), 1u) << "closed: the back-up runs";
        EXPECT_NE(script.Messages()[0].find(Text(IDS_VAULTBOOK_ASKBACKUP)), std::string::npos);
    }
    {
        // Toggling a closed manager goes through the password again, unlike the toggle of one that
        // was merely hidden.
        CDialogScript script({Password(kPassword)}, nullptr, m_window);
        EXPECT_EQ(Ui(VAULTBOOKUICMD_TOGGLE), 0u);
        EXPECT_EQ(script.Kinds(), std::vector<Kind>({Kind::Password}));
    }
    EXPECT_TRUE(::IsWindowVisible(m_window));
    EXPECT_EQ(Titles(), std::vector<std::string>({"Mail"}));
}

TEST_F(VaultWindow, KeyExchangeWithoutItsModuleShowsTheDllLoadError)
{
    ASSERT_NO_FATAL_FAILURE(ShowOpening());
    std::string said;
    // The box is found by its caption. Its text is stored by the helper thread and read only after
    // Wait, when the action is over.
    CDialogDriver driver("Verdanix DLL LOAD ERROR", [&](HWND box) {
        said = dialogs::Look(box).texts;
        dialogs::Command(box, IDOK);
    });
    Command(IDM_VAULTBOOK_KEYEXCHANGE);
    ASSERT_TRUE(driver.Wait());
    EXPECT_NE(said.find("Keybridge.DLL"), std::string::npos) << said;
    EXPECT_TRUE(::IsWindowVisible(m_window));
    EXPECT_EQ(Ui(VAULTBOOKUICMD_ISCREATED), 1u) << "not busy any more";
}

TEST_F(VaultWindow, AFailedCloseKeepsTheWindowOpenAndItsModuleLoaded)
{
    ASSERT_NO_FATAL_FAILURE(ShowOpening());
    ASSERT_TRUE(CommandWithEntryDialog(IDM_VAULTBOOK_NEW, Fill("Mail", "ann", "m41l")));
    // The database's folder turns into a file: nothing can be saved there.
    const std::string folder = m_dbFolder.substr(0, m_dbFolder.size() - 1);
    // RemoveDirectory takes only empty folders, so its success also shows that the new database
    // has not been written to disk yet.
    ASSERT_TRUE(::RemoveDirectoryA(Native(folder).c_str()));
    ASSERT_NE(m_temp.File("db", "in the way"), "");

    {
        // Answers by kind instead of from a fixed list, as the number of boxes a failed save
        // brings is left open; at least one is required.
        CDialogScript boxes(dialogs::ByKind, nullptr, "", m_window);
        EXPECT_NE(Ui(VAULTBOOKUICMD_CLOSE), 0u) << "the close's own code";
        EXPECT_GE(boxes.Finish().size(), 1u) << "the save failure is reported";
    }
    EXPECT_TRUE(::IsWindowVisible(m_window)) << "shown again, the database still open";
    EXPECT_EQ(Ui(VAULTBOOKUICMD_ISCREATED), 1u);

    {
        CDialogScript boxes(dialogs::ByKind, nullptr, "", m_window);
        // The exit command is sent by hand to see its result; the release then drops the client's
        // reference, and TearDown finds nothing connected.
        EXPECT_NE(m_ui.Call(APICMD_EXIT, 0, nullptr), 0u) << "the last exit reports the failure";
        m_ui.Release();
    }
    ::CoFreeUnusedLibraries();
    // COM has just been asked to unload modules no longer in use. With the window still alive the
    // module must refuse, or the window procedure would vanish beneath it.
    EXPECT_TRUE(::IsWindow(m_window) && ::IsWindowVisible(m_window)) << "the window lives on";
    EXPECT_NE(::GetModuleHandleA("Vaultbook.dll"), nullptr) << "and so does its module";
    EXPECT_EQ(Titles(), std::vector<std::string>({"Mail"}));

    // Once the folder is back, the window closes into the file.
    ASSERT_TRUE(::DeleteFileA(Native(folder).c_str()));
    m_temp.Folder("db");
    // The client is gone, so the close comes from the window's own menu command.
    Command(IDM_VAULTBOOK_CLOSE);
    EXPECT_FALSE(::IsWindowVisible(m_window));
    EXPECT_NE(::GetFileAttributesA(Native(m_file).c_str()), INVALID_FILE_ATTRIBUTES);
}

} // namespace

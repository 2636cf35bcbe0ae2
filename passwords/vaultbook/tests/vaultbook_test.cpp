// The password database through the registered modules under Wine: a
// VaultbookObject created by CLSID, with Kapsel, Phrasebox, Groundwork,
// Facekit and Shredder behind it. Every dialog a command shows (password
// dialogs, message boxes, questions, the folder browser) is answered in
// order by a dialog script as a user would, and the test checks which
// dialogs came in which order, what they said, and what is left on disk.
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <commctrl.h>

#include "common/clients.h"
#include "common/filetools.h"
#include "common/modulebase.h"
#include "common/protocol/vaultbook.h"
#include "containers/kapsel/kapselobject.h"
#include "passwords/vaultbook/vaultbookres.h"
#include "passwords/vaultbook/vaultrecords.h"
#include "testing/dialogscript.h"
#include "testing/tempfolder.h"

namespace {

// The configuration section that holds "Database" and "WorkingDir". SetUp writes both values here,
// and the move test reads "Database" back to see that the module has updated it.
const char kSection[] = "\\Vaultbook";
const char kPassword[] = "correct horse 42";

// Paths in these tests use forward slashes. Windows file calls and the texts shown in boxes are
// given the backslash form, so "db/password.vxp" becomes "db\password.vxp". The parameter is a
// copy, so the caller's string stays as it was.
std::string Native(std::string path)
{
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

// True for folders as well as files, which the checks on the work folder rely on. A failed
// attribute query of whatever cause counts as absent.
bool Exists(const std::string& path)
{
    return ::GetFileAttributesA(Native(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Binary mode keeps every byte as it is on disk, so two results can be compared for an exact
// rewrite check. A missing file gives an empty string, the same as an empty file, so check for
// existence or content first where that matters.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(Native(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// ---- the dialogs -------------------------------------------------------------------------

using dialogs::Box;
using dialogs::Browser;
using dialogs::Kind;
using dialogs::NewPassword;
using dialogs::Password;
using dialogs::Seen;

// Lets a list of kinds stand inside EXPECT_EQ. The preprocessor splits macro arguments at commas
// that are not inside parentheses, and braces do not protect them; the parentheses of the call do.
std::vector<Kind> K(std::initializer_list<Kind> kinds) { return std::vector<Kind>(kinds); }

// ---- the fixture ------------------------------------------------------------------------

class VaultbookModule : public ::testing::Test {
protected:
    // COM has to be up before a client is created, and the settings are in place before the vault
    // object exists. A failed ASSERT here skips the test body, but TearDown still runs.
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
        INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_TREEVIEW_CLASSES | ICC_PROGRESS_CLASS};
        ::InitCommonControlsEx(&controls);
        ASSERT_TRUE(m_temp.Ok());
        m_dbFolder = m_temp.Folder("db");
        m_work = m_temp / "work/";
        // The folder paths end in a slash, so file names are appended directly here and in the
        // tests.
        m_file = m_dbFolder + "password.vxp";
        std::memset(&m_block, 0, sizeof m_block);
        m_block.m_pszCaption = "vault test";
        ASSERT_EQ(m_config.Create(&m_block), 1) << "is Groundwork registered?";
        m_config.SetString(kSection, "Database", m_dbFolder.c_str());
        m_config.SetString(kSection, "WorkingDir", m_work.c_str());
        // The open and close notes are suppressed unless a test asks for them.
        m_config.SetDontShow("Vaultbook_Open", 1);
        m_config.SetDontShow("Vaultbook_Close", 1);
        ASSERT_EQ(m_vault.Create(&m_block), 1) << "is Vaultbook registered?";
        LoadTexts();
    }

    void TearDown() override
    {
        // Several tests end with the database still open and leave the closing to this branch. It
        // also covers a test that stopped early at a failed ASSERT.
        if (m_vault.GetState() == VAULTSTATE_OPEN) {
            // Spare answers for boxes the close might show. Neither Kinds() nor Finish() is called
            // on this script, so the test makes no claim about how many were used.
            CDialogScript any({Box(), Box()});
            m_vault.Close();
        }
        // The object goes before the settings it works with, and both clients are released before
        // COM is shut down.
        m_vault.Release();
        if (m_texts)
            ::FreeLibrary(m_texts);
        // The values name a folder of this one test, so they are removed and the next run starts
        // without them.
        m_config.DeleteValue(kSection, "Database");
        m_config.DeleteValue(kSection, "WorkingDir");
        m_config.DeleteValue("\\DontShowDialogs", "Vaultbook_Open");
        m_config.DeleteValue("\\DontShowDialogs", "Vaultbook_Close");
        m_config.Release();
        ::CoUninitialize();
    }

    // The module's own texts, from the language library beside it.
    void LoadTexts()
    {
        // The module reports its own folder as string 0 of the list. The expected texts are then
        // loaded from the library next to it, so the tests hold no copies of the wording. Loaded
        // as a data file, the library serves its resources and none of its code runs.
        CParamList list;
        m_vault.Call(APICMD_GETMODULEFOLDER, 0, &list);
        const std::string folder = list.GetString(0).GetText();
        m_texts = ::LoadLibraryExA(Native(folder + "VaultbookResEN.DLL").c_str(), nullptr,
                                   LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(m_texts, nullptr) << folder;
    }
    std::string Text(unsigned id)
    {
        // The buffer starts zeroed, so an id the library lacks gives an empty string, which
        // ExpectText refuses.
        char buffer[1024] = {0};
        ::LoadStringA(m_texts, id, buffer, sizeof buffer - 1);
        return buffer;
    }
    // The box showed the module's string id (possibly formatted or with a code).
    void ExpectText(const Seen& seen, unsigned id, const char* arg = nullptr)
    {
        std::string expected = Text(id);
        // Needed because find() with an empty string matches at position 0: a missing resource
        // would otherwise pass against any box.
        ASSERT_FALSE(expected.empty()) << id;
        if (arg) {
            char formatted[2048];
            // The resource text itself is the format here, so pass arg only for a string with a
            // single %s placeholder.
            std::snprintf(formatted, sizeof formatted, expected.c_str(), arg);
            expected = formatted;
        }
        // A substring search, since the box may show more than the resource text, such as a code
        // after it.
        EXPECT_NE(seen.texts.find(expected), std::string::npos)
            << "string " << id << " expected, the box said: " << seen.texts;
    }

    // The command's own result is returned unchecked. It is 0 also when a database was there
    // already, so 0 does not prove that this password was set.
    uint32_t CreateSilent(const char* password)
    {
        CParamList list;
        list.SetString(VAULTBOOKKEY_PASSWORD, password);
        return m_vault.Call(VAULTBOOKCMD_CREATESILENT, 0, &list);
    }
    uint32_t DatabaseExists() { return m_vault.Call(VAULTBOOKCMD_EXISTS, 0, nullptr); }

    // Opens an existing database with the password typed into its dialog.
    void OpenWith(const char* password)
    {
        // The script has to exist before the command starts, because Open() returns only after its
        // dialog has been answered.
        CDialogScript script({Password(password)});
        // A failed ASSERT leaves this helper but not the calling test, which runs on with the
        // database possibly closed.
        ASSERT_EQ(m_vault.Open(), 0u);
        ASSERT_EQ(script.Kinds(), K({Kind::Password}));
        ASSERT_EQ(m_vault.GetState(), VAULTSTATE_OPEN);
    }
    void CloseQuietly()
    {
        // An empty script answers nothing; the check of Kinds() below then proves that the close
        // showed no dialog. This holds while the closing note is suppressed, as SetUp arranges.
        CDialogScript none({});
        EXPECT_EQ(m_vault.Close(), 0u);
        EXPECT_EQ(none.Kinds(), K({}));
        EXPECT_EQ(m_vault.GetState(), VAULTSTATE_CLOSED);
    }
    VaultDatabase Read()
    {
        VaultDatabase db;
        EXPECT_EQ(m_vault.ReadEntries(db), 0u);
        return db;
    }
    // The work folder holds nothing: no decrypted data were left behind.
    void ExpectNoWorkLeft() { EXPECT_LE(CountEntries(m_work), 0) << m_work; }

    // Members are destroyed in reverse order, so the folder, declared first, outlasts the clients,
    // and m_block outlasts the vault that was created with it.
    CTempFolder m_temp{"vaultbook"};
    std::string m_dbFolder, m_work, m_file;
    ClientBlock m_block;
    CVerdanixConfigClient m_config;
    CVaultbookClient m_vault;
    HMODULE m_texts = nullptr;
};

// Both entries are given the title "Mail" on purpose. AddRow keeps titles distinct, so the one
// added second comes out as "Mail (2)"; swapping the two AddRow calls would swap which entry keeps
// the plain title. The address holds the placeholder *USERNAME*, which VaultEntryUrl later fills
// with "ann", and the notes hold a line break that has to survive storage.
VaultDatabase TwoEntries()
{
    VaultDatabase db;
    VaultEntry mail("Mail", "m41l");
    mail.SetString(VAULTENTRYKEY_USERNAME, "ann");
    mail.SetString(VAULTENTRYKEY_URL, "https://mail.example/?u=*USERNAME*");
    mail.SetString(VAULTENTRYKEY_NOTES, "line 1\r\nline 2");
    VaultEntry again("Mail", "other");
    db.AddRow(mail);
    db.AddRow(again);
    return db;
}

// Copies the texts into strings of its own, so the result stays valid when db is a temporary, as
// in Titles(Read()).
std::vector<std::string> Titles(const VaultDatabase& db)
{
    CTextBufArray texts;
    db.GetColumnTexts(texts, VAULTENTRYKEY_TITLE);
    std::vector<std::string> out;
    for (int i = 0; i < texts.GetCount(); ++i)
        out.push_back(texts.ElementAt(i)->GetText());
    return out;
}

} // namespace

// ---- creating, writing and reading ----------------------------------------------------------

TEST_F(VaultbookModule, NewDatabaseAsksANewPasswordAndIsWrittenAtClose)
{
    EXPECT_EQ(DatabaseExists(), 0u);
    {
        // Each script lives in its own block, so it is gone before the next one is set up.
        CDialogScript script({NewPassword(kPassword)});
        EXPECT_EQ(m_vault.Open(), 0u);
        EXPECT_EQ(script.Kinds(), K({Kind::NewPassword})) << "a new database asks for a new password";
    }
    EXPECT_EQ(m_vault.GetState(), VAULTSTATE_OPEN);
    EXPECT_FALSE(Exists(m_file)) << "no file before the first close";
    // The existence answer covers two cases: here no file is on disk and the open session alone
    // makes it 1, while after the close below the file does.
    EXPECT_EQ(DatabaseExists(), 1u) << "open counts as existing";
    CTextBuf path;
    EXPECT_EQ(m_vault.GetPath(path), 0u);
    EXPECT_EQ(std::string(path.GetText()), m_file);
    {
        CDialogScript none({});
        EXPECT_EQ(m_vault.Open(), 0u) << "a second open while open";
        EXPECT_EQ(none.Kinds(), K({}));
    }

    // Never saved: an empty database with its marker.
    VaultDatabase fresh = Read();
    EXPECT_TRUE(fresh.GetString(VAULTDBKEY_MARKER).IsEqual("PasswordDatabase"));
    EXPECT_EQ(fresh.GetByte(VAULTDBKEY_UNIQUE), 1);
    EXPECT_EQ(fresh.GetRowCount(), 0);

    VaultDatabase written = TwoEntries();
    EXPECT_EQ(Titles(written), (std::vector<std::string>{"Mail", "Mail (2)"}));
    EXPECT_EQ(m_vault.WriteEntries(written), 0u);
    // Read back from the open session. The next line shows that the file does not exist yet, so
    // the entries cannot have come from disk.
    EXPECT_EQ(Titles(Read()), (std::vector<std::string>{"Mail", "Mail (2)"}));
    EXPECT_FALSE(Exists(m_file)) << "written at the close, not before";
    CloseQuietly();
    ASSERT_TRUE(Exists(m_file));
    ExpectNoWorkLeft();
    EXPECT_EQ(DatabaseExists(), 1u);

    OpenWith(kPassword);
    VaultDatabase back = Read();
    EXPECT_EQ(Titles(back), (std::vector<std::string>{"Mail", "Mail (2)"}));
    CParamList rows;
    // Row 0 is the first "Mail" entry: its address ends in "u=ann" once the placeholder is filled
    // from the row's own user name. Row 1 is the renamed one and must have kept its own password,
    // "other".
    back.GetRows(rows);
    ASSERT_EQ(rows.GetCount(), 2);
    EXPECT_TRUE(VaultEntryUrl(*rows.GetAt(0)).IsEqual("https://mail.example/?u=ann"));
    EXPECT_TRUE(VaultEntryText(*rows.GetAt(0), VAULTENTRYKEY_NOTES).IsEqual("line 1\r\nline 2"));
    EXPECT_TRUE(VaultEntryPassword(*rows.GetAt(1)).IsEqual("other"));
    CloseQuietly();
}

TEST_F(VaultbookModule, TheFileIsWrittenBackOnlyWhenTheDatabaseChanged)
{
    ASSERT_EQ(CreateSilent(kPassword), 0u);
    // The reference for the comparisons below. It is checked for content first, since two failed
    // reads would also compare equal.
    const std::string created = ReadAll(m_file);
    ASSERT_FALSE(created.empty());

    // Opened and closed, then the same entries written back: the file stays
    // byte for byte (every save writes fresh random bytes, so a rewrite
    // would show).
    OpenWith(kPassword);
    CloseQuietly();
    EXPECT_EQ(ReadAll(m_file), created) << "opened and closed without a change";
    OpenWith(kPassword);
    VaultDatabase same = Read();
    EXPECT_EQ(m_vault.WriteEntries(same), 0u);
    CloseQuietly();
    EXPECT_EQ(ReadAll(m_file), created) << "the same entries written back";

    OpenWith(kPassword);
    VaultDatabase changed = Read();
    VaultEntry e("Bank", "1234");
    changed.AddRow(e);
    EXPECT_EQ(m_vault.WriteEntries(changed), 0u);
    CloseQuietly();
    EXPECT_NE(ReadAll(m_file), created);
    // Reopening shows that the changed file holds the new entry and not just different bytes. The
    // database stays open for TearDown to close.
    OpenWith(kPassword);
    EXPECT_EQ(Titles(Read()), (std::vector<std::string>{"Bank"}));
}

TEST_F(VaultbookModule, WritingEntriesReportsTheContainersAnswer)
{
    // The entries themselves are valid, as the same db is accepted further down, so the refusal
    // comes from the missing session alone. The container's code reaches the caller unchanged; the
    // cast matches it to the unsigned result type.
    VaultDatabase db = TwoEntries();
    EXPECT_EQ(m_vault.WriteEntries(db), static_cast<uint32_t>(KAPSEL_NOSESSION))
        << "no database open: the container has no session";
    {
        CDialogScript script({NewPassword(kPassword)});
        ASSERT_EQ(m_vault.Open(), 0u);
    }
    // An empty list rather than a null one: the command has parameters, but the database is not
    // among them.
    CParamList none;
    EXPECT_EQ(m_vault.Call(VAULTBOOKCMD_WRITEENTRIES, 0, &none), VAULTBOOKRESULT_BADPARAM)
        << "no database given";
    VaultDatabase wrongMarker;
    // A marker other than "PasswordDatabase" makes the list unacceptable as a database, even with
    // a session open.
    wrongMarker.SetString(VAULTDBKEY_MARKER, "ID");
    EXPECT_EQ(m_vault.WriteEntries(wrongMarker), VAULTBOOKRESULT_BADPARAM);
    EXPECT_EQ(m_vault.WriteEntries(db), 0u);
    EXPECT_EQ(Read().GetRowCount(), 2) << "the refused writes changed nothing";
}

// ---- silent creation, wrong password, cancelling --------------------------------------------

TEST_F(VaultbookModule, SilentCreationAndAWrongPassword)
{
    {
        CDialogScript none({});
        EXPECT_EQ(CreateSilent(kPassword), 0u);
        EXPECT_EQ(none.Kinds(), K({})) << "silent: no dialog, no note";
    }
    ASSERT_TRUE(Exists(m_file));
    EXPECT_EQ(m_vault.GetState(), VAULTSTATE_CLOSED);
    ExpectNoWorkLeft();
    const std::string created = ReadAll(m_file);
    // Success is reported although nothing was created. The byte comparison below and the later
    // open with kPassword show that the second password was ignored.
    EXPECT_EQ(CreateSilent("another password"), 0u) << "a database exists already";
    EXPECT_EQ(ReadAll(m_file), created) << "the old database and password stay";

    {
        // The refused password is followed by one error box, and Open() leaves no session behind:
        // the state is closed and the work folder empty.
        CDialogScript script({Password("wrong password"), Box()});
        EXPECT_EQ(m_vault.Open(), VAULTBOOKRESULT_WRONGPASSWORD);
        const std::vector<Seen>& seen = script.Finish();
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[1].kind, Kind::Box);
        ExpectText(seen[1], IDS_VAULTBOOK_OPENFAILED);
    }
    EXPECT_EQ(m_vault.GetState(), VAULTSTATE_CLOSED);
    ExpectNoWorkLeft();
    EXPECT_EQ(ReadAll(m_file), created);

    OpenWith(kPassword);
    VaultDatabase db = Read();
    EXPECT_TRUE(db.GetString(VAULTDBKEY_MARKER).IsEqual("PasswordDatabase"));
    EXPECT_EQ(db.GetRowCount(), 0);
}

TEST_F(VaultbookModule, CancellingEitherPasswordDialogLeavesNoSession)
{
    {
        // An empty password in a script stands for the user cancelling the dialog, for new and
        // existing databases alike.
        CDialogScript script({NewPassword("")});
        EXPECT_EQ(m_vault.Open(), VAULTBOOKRESULT_CANCELLED);
        EXPECT_EQ(script.Kinds(), K({Kind::NewPassword}));
    }
    EXPECT_EQ(m_vault.GetState(), VAULTSTATE_CLOSED);
    EXPECT_FALSE(Exists(m_file));
    EXPECT_FALSE(Exists(m_work)) << "the session's work folder is gone";
    // Closing with no session is no error, so a caller may close after a cancelled open.
    EXPECT_EQ(m_vault.Close(), 0u);

    ASSERT_EQ(CreateSilent(kPassword), 0u);
    {
        CDialogScript script({Password("")});
        EXPECT_EQ(m_vault.Open(), VAULTBOOKRESULT_CANCELLED);
        EXPECT_EQ(script.Kinds(), K({Kind::Password}));
    }
    EXPECT_EQ(m_vault.GetState(), VAULTSTATE_CLOSED);
    EXPECT_FALSE(Exists(m_work));
}

TEST_F(VaultbookModule, OpenAndCloseNotes)
{
    // Undoes the suppression from SetUp, so each command now shows its note. The open note comes
    // after the password dialog, hence its place as second answer.
    m_config.SetDontShow("Vaultbook_Open", 0);
    m_config.SetDontShow("Vaultbook_Close", 0);
    {
        CDialogScript script({NewPassword(kPassword), Box()});
        EXPECT_EQ(m_vault.Open(), 0u);
        const std::vector<Seen>& seen = script.Finish();
        ASSERT_EQ(seen.size(), 2u);
        ExpectText(seen[1], IDS_VAULTBOOK_OPENED);
    }
    {
        CDialogScript script({Box()});
        EXPECT_EQ(m_vault.Close(), 0u);
        const std::vector<Seen>& seen = script.Finish();
        ASSERT_EQ(seen.size(), 1u);
        ExpectText(seen[0], IDS_VAULTBOOK_CLOSED);
    }
}

// ---- a stored list that is no database --------------------------------------------------------

TEST_F(VaultbookModule, AnInvalidStoredListIsReportedAndNeverReplacedByAnEmptyOne)
{
    // A container whose key 300 is a list marked in the wrong case.
    CParamList stored;
    // The accepted marker is "PasswordDatabase"; the lower-case spelling has to fail, which shows
    // that the comparison heeds case.
    stored.SetString(VAULTDBKEY_MARKER, "passworddatabase");
    CParamList entries;
    entries.Add(VaultEntry("Kept", "keep me"));
    stored.SetValue(VAULTDBKEY_ENTRIES, entries);
    {
        // The container is written directly because the vault refuses to store a list with a wrong
        // marker. Path and password are set before the content is saved, and the session is closed
        // so that the vault can open the same file with the same work folder.
        CKapselClient kapsel;
        ASSERT_EQ(kapsel.Create(&m_block), 1);
        ASSERT_EQ(kapsel.SetWorkFolder(m_work.c_str()), 0u);
        ASSERT_EQ(kapsel.SetPath(m_file.c_str()), 0u);
        ASSERT_EQ(kapsel.SetPassword(kPassword), 0u);
        CParamList content;
        content.SetValue(VAULTBOOKCONTENT_DATABASE, stored);
        ASSERT_EQ(kapsel.SetContent(content), 0u);
        ASSERT_EQ(kapsel.Save(m_file.c_str(), "", nullptr), 0u);
        ASSERT_EQ(kapsel.CloseSession(nullptr), 0u);
        kapsel.Release();
    }
    const std::string before = ReadAll(m_file);

    OpenWith(kPassword);
    VaultDatabase db;
    {
        CDialogScript script({Box()});
        // The result is 0 in spite of the bad list. The box tells the user, and the caller gets an
        // empty, valid database, so the return value alone does not reveal the problem.
        EXPECT_EQ(m_vault.ReadEntries(db), 0u);
        const std::vector<Seen>& seen = script.Finish();
        ASSERT_EQ(seen.size(), 1u);
        ExpectText(seen[0], IDS_VAULTBOOK_INVALID);
        EXPECT_NE(seen[0].texts.find("311"), std::string::npos) << seen[0].texts;
    }
    EXPECT_EQ(db.GetRowCount(), 0);
    EXPECT_EQ(IsValidVaultDatabase(db), 1) << "the caller gets an empty database";

    // This guards the round trip of a caller that reads and then writes back what it got. With 0
    // rows the write is refused, as it would wipe the unreadable list; with the 1 row added below
    // it is accepted.
    EXPECT_EQ(m_vault.WriteEntries(db), VAULTBOOKRESULT_INVALIDDATABASE);
    CloseQuietly();
    EXPECT_EQ(ReadAll(m_file), before) << "the stored list is kept";

    // Entries the user typed in do replace it.
    OpenWith(kPassword);
    {
        // The file was reopened with the bad list still in it, so reading reports it again and the
        // script needs a box for that.
        CDialogScript script({Box()});
        m_vault.ReadEntries(db);
    }
    VaultEntry e("New", "entry");
    db.AddRow(e);
    EXPECT_EQ(m_vault.WriteEntries(db), 0u);
    CloseQuietly();
    OpenWith(kPassword);
    {
        CDialogScript none({});
        EXPECT_EQ(Titles(Read()), (std::vector<std::string>{"New"}));
        EXPECT_EQ(none.Kinds(), K({}));
    }
}

// ---- the master password and the busy state --------------------------------------------------------

namespace {

// A window of the test's thread whose WM_APP handler sends commands to the
// database while a dialog of a command is showing.
struct Reentry {
    // The handler reaches the vault through this pointer, and the test checks the collected
    // answers after the dialogs are over.
    CVaultbookClient* vault = nullptr;
    uint32_t open = 0, close = 0, state = 0, move = 0, again = 0;
    bool ran = false;
};
// A window procedure receives no pointer of the test's own, so the record is reached through this
// global. Null switches the handler off.
Reentry* g_reentry = nullptr;

// Runs nested inside the outer ChangePassword while its dialog is up. Every call here has to
// return at once with a refusal; one that opened a dialog of its own would take an answer meant
// for the outer command.
LRESULT CALLBACK ReentryProc(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_APP && g_reentry) {
        g_reentry->open = g_reentry->vault->Open();
        g_reentry->close = g_reentry->vault->Close();
        g_reentry->state = g_reentry->vault->GetState();
        g_reentry->again = g_reentry->vault->ChangePassword(nullptr);
        // Set last, so the test can tell real answers from the zeros the record starts with.
        g_reentry->ran = true;
        return 0;
    }
    return ::DefWindowProcA(w, msg, wp, lp);
}

// A message-only window: it is not visible and takes no part in the dialogs, yet receives messages
// sent to it on the thread that created it.
HWND MakeReentryWindow()
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ReentryProc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "VaultbookTestReentry";
    ::RegisterClassA(&wc);
    return ::CreateWindowA("VaultbookTestReentry", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           wc.hInstance, nullptr);
}

} // namespace

TEST_F(VaultbookModule, ChangingThePasswordIsBusyAndChecksTheOldOne)
{
    EXPECT_EQ(m_vault.ChangePassword(nullptr), VAULTBOOKRESULT_NOTOPEN);
    ASSERT_EQ(CreateSilent(kPassword), 0u);
    OpenWith(kPassword);

    HWND window = MakeReentryWindow();
    ASSERT_NE(window, nullptr);
    Reentry reentry;
    reentry.vault = &m_vault;
    g_reentry = &reentry;
    {
        // Handled by the password dialog's own message loop, as a window
        // message of the program would be.
        dialogs::Answer wrongOld = Password("not the password");
        // SendMessage returns after the handler has finished, so the nested commands are answered
        // while the password dialog is still showing.
        wrongOld.whileShown = [window](HWND) { ::SendMessageA(window, WM_APP, 0, 0); };
        CDialogScript script({wrongOld, Box()});
        EXPECT_EQ(m_vault.ChangePassword(nullptr), 0u) << "a wrong old password is no error";
        const std::vector<Seen>& seen = script.Finish();
        ASSERT_EQ(seen.size(), 2u);
        ExpectText(seen[1], IDS_VAULTBOOK_WRONGOLD);
    }
    // The record is a local of this test, so the global is cleared before the test goes on and the
    // record goes out of scope.
    g_reentry = nullptr;
    ::DestroyWindow(window);
    ASSERT_TRUE(reentry.ran);
    // Open and Close name the busy state itself. ChangePassword requires the open state, and a
    // busy database is not in it, so it answers NOTOPEN just as it does for a closed one.
    EXPECT_EQ(reentry.open, VAULTBOOKRESULT_BUSY);
    EXPECT_EQ(reentry.close, VAULTBOOKRESULT_BUSY);
    EXPECT_EQ(reentry.state, VAULTSTATE_BUSY);
    EXPECT_EQ(reentry.again, VAULTBOOKRESULT_NOTOPEN);
    EXPECT_EQ(m_vault.GetState(), VAULTSTATE_OPEN);

    {
        CDialogScript script({Password("")});
        // Unlike Open(), which returns CANCELLED, a cancelled change counts as success, and no box
        // follows.
        EXPECT_EQ(m_vault.ChangePassword(nullptr), 0u) << "cancelled";
        EXPECT_EQ(script.Kinds(), K({Kind::Password}));
    }
    {
        // Three steps in order: the old password, the new one, the confirmation. The new password
        // is proved below by closing and reopening, first with the old one and then with the new
        // one.
        CDialogScript script({Password(kPassword), NewPassword("the new one"), Box()});
        EXPECT_EQ(m_vault.ChangePassword(&m_block), 0u);
        const std::vector<Seen>& seen = script.Finish();
        ASSERT_EQ(seen.size(), 3u);
        EXPECT_EQ(seen[1].kind, Kind::NewPassword);
        ExpectText(seen[2], IDS_VAULTBOOK_CHANGED);
    }
    EXPECT_EQ(m_vault.GetState(), VAULTSTATE_OPEN);
    CloseQuietly();

    {
        CDialogScript script({Password(kPassword), Box()});
        EXPECT_EQ(m_vault.Open(), VAULTBOOKRESULT_WRONGPASSWORD) << "the old password is gone";
    }
    OpenWith("the new one");
}

// ---- moving and backing up ------------------------------------------------------------------------

TEST_F(VaultbookModule, MoveCopiesChecksAndOnlyThenRemovesTheOriginal)
{
    ASSERT_EQ(CreateSilent(kPassword), 0u);
    const std::string bytes = ReadAll(m_file);
    OpenWith(kPassword);
    {
        CDialogScript none({});
        // Both commands work on the closed file, so an open session is refused before the first
        // question.
        EXPECT_EQ(m_vault.Move(nullptr), VAULTBOOKRESULT_NOTCLOSED);
        EXPECT_EQ(m_vault.Backup(nullptr), VAULTBOOKRESULT_NOTCLOSED);
        EXPECT_EQ(none.Kinds(), K({}));
    }
    CloseQuietly();

    const std::string target = m_temp.Folder("moved");
    {
        // The question, the choice of folder and the closing message, in that order. The message
        // names the folder with backslashes, while the setting checked below keeps the form with
        // forward slashes.
        CDialogScript script({Box(IDOK), Browser(target), Box()});
        EXPECT_EQ(m_vault.Move(&m_block), 0u);
        const std::vector<Seen>& seen = script.Finish();
        ASSERT_EQ(seen.size(), 3u);
        ExpectText(seen[0], IDS_VAULTBOOK_ASKMOVE);
        EXPECT_EQ(seen[1].kind, Kind::Browser);
        ExpectText(seen[2], IDS_VAULTBOOK_MOVED, Native(target).c_str());
    }
    EXPECT_FALSE(Exists(m_file)) << "the original is shredded";
    EXPECT_EQ(ReadAll(target + "password.vxp"), bytes);
    EXPECT_EQ(std::string(m_config.GetString(kSection, "Database").GetText()), target);

    // The database works from its new folder.
    OpenWith(kPassword);
    CTextBuf path;
    m_vault.GetPath(path);
    EXPECT_EQ(std::string(path.GetText()), target + "password.vxp");
    CloseQuietly();
}

TEST_F(VaultbookModule, MoveRefusals)
{
    // No folder configured yet.
    m_config.SetString(kSection, "Database", "");
    {
        // The refusals up to the failing copies return 0: the box has informed the user, or the
        // user backed out. Callers cannot read from 0 that the file was moved.
        CDialogScript script({Box()});
        EXPECT_EQ(m_vault.Move(nullptr), 0u);
        const std::vector<Seen>& seen = script.Finish();
        ASSERT_EQ(seen.size(), 1u);
        ExpectText(seen[0], IDS_VAULTBOOK_NOLOCATION);
    }
    // No file in it.
    m_config.SetString(kSection, "Database", m_dbFolder.c_str());
    {
        CDialogScript script({Box()});
        EXPECT_EQ(m_vault.Move(nullptr), 0u);
        const std::vector<Seen>& seen = script.Finish();
        ASSERT_EQ(seen.size(), 1u) << "no question follows";
        ExpectText(seen[0], IDS_VAULTBOOK_NOFILE);
    }
    ASSERT_EQ(CreateSilent(kPassword), 0u);
    const std::string bytes = ReadAll(m_file);
    {
        CDialogScript script({Box(IDCANCEL)});
        EXPECT_EQ(m_vault.Move(nullptr), 0u);
        EXPECT_EQ(script.Kinds(), K({Kind::Box})) << "the question declined: no folder asked";
    }
    {
        // An empty folder stands for a cancelled browser. The command ends there without a further
        // box.
        CDialogScript script({Box(), Browser("")});
        EXPECT_EQ(m_vault.Move(nullptr), 0u);
        EXPECT_EQ(script.Kinds(), K({Kind::Box, Kind::Browser}));
    }
    // The folder that holds the file already, named in other ways: the
    // comparison is of the folders themselves.
    std::vector<std::string> sameFolders;
    std::string upper = m_dbFolder;
    // Windows folder names ignore case, so the upper-case path means the same folder. The cast to
    // unsigned char is needed because toupper is undefined for negative values, which char may
    // have for non-ASCII letters.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    sameFolders.push_back(upper);
    char shortForm[MAX_PATH] = {0};
    // Gives the 8.3 form where the volume has one. It is turned back to forward slashes with a
    // closing slash, the form the setting uses. If the call fails, the upper-case spelling alone
    // is tested.
    if (::GetShortPathNameA(Native(m_dbFolder).c_str(), shortForm, MAX_PATH) > 0)
        sameFolders.push_back(EnsureTrailingSlash(ToInternalPath(CTextBuf(shortForm))).GetText());
    for (const std::string& named : sameFolders) {
        // The setting changes under the same vault object without a new Create, so Move has to
        // look the folder up on each call.
        m_config.SetString(kSection, "Database", named.c_str());
        CDialogScript script({Box(), Browser(m_dbFolder), Box()});
        EXPECT_EQ(m_vault.Move(nullptr), 0u);
        const std::vector<Seen>& seen = script.Finish();
        ASSERT_EQ(seen.size(), 3u) << named;
        ExpectText(seen[2], IDS_VAULTBOOK_SAMEFOLDER);
        // A move that missed the match would copy the file onto itself and then shred the
        // original, which is the sole copy.
        EXPECT_EQ(ReadAll(m_file), bytes) << named;
    }
    m_config.SetString(kSection, "Database", m_dbFolder.c_str());

    // A copy that fails, and one that does not land where it should (a
    // folder of the file's name is in the way, so the shell copies into
    // it), leave the original and the setting as they were.
    const std::string locked = m_temp.Folder("locked");
    // The temporary stream closes at the end of the statement, so the file can be opened again in
    // the loop below.
    std::ofstream(Native(locked + "password.vxp")) << "held";
    const std::string blocked = m_temp.Folder("blocked");
    m_temp.Folder("blocked/password.vxp");
    const struct {
        std::string target;
        uint32_t rc;
    } failures[] = {{locked, static_cast<uint32_t>(FT_ERR_SYSTEM)},
                    // the shell reports success: only the check of the copy sees it
                    {blocked, VAULTBOOKRESULT_COPYFAILED}};
    for (const auto& failure : failures) {
        const std::string& target = failure.target;
        // Share mode 0 denies other opens while the handle lives, so a copy onto this file fails.
        // The handle is taken in both rounds but matters for the "locked" target; it is closed
        // right after the move, before the results are checked.
        HANDLE held = ::CreateFileA(Native(locked + "password.vxp").c_str(), GENERIC_READ, 0,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        CDialogScript script({Box(), Browser(target), Box()});
        const uint32_t rc = m_vault.Move(nullptr);
        ::CloseHandle(held);
        EXPECT_EQ(rc, failure.rc) << target;
        const std::vector<Seen>& seen = script.Finish();
        ASSERT_EQ(seen.size(), 3u) << target;
        ExpectText(seen[2], IDS_VAULTBOOK_COPYFAILED);
        EXPECT_EQ(ReadAll(m_file), bytes) << target;
    }
    EXPECT_EQ(ReadAll(m_file), bytes) << "the original is untouched";
    EXPECT_EQ(std::string(m_config.GetString(kSection, "Database").GetText()), m_dbFolder);
}

TEST_F(VaultbookModule, BackupCopiesAndKeepsTheOriginal)
{
    ASSERT_EQ(CreateSilent(kPassword), 0u);
    const std::string bytes = ReadAll(m_file);
    const std::string backup = m_temp.Folder("backup");
    {
        // The same three steps as a move, but afterwards the original is still there and the
        // setting still names the old folder.
        CDialogScript script({Box(), Browser(backup), Box()});
        EXPECT_EQ(m_vault.Backup(&m_block), 0u);
        const std::vector<Seen>& seen = script.Finish();
        ASSERT_EQ(seen.size(), 3u);
        ExpectText(seen[0], IDS_VAULTBOOK_ASKBACKUP);
        ExpectText(seen[2], IDS_VAULTBOOK_BACKEDUP, Native(backup).c_str());
    }
    EXPECT_EQ(ReadAll(backup + "password.vxp"), bytes);
    EXPECT_EQ(ReadAll(m_file), bytes);
    EXPECT_EQ(std::string(m_config.GetString(kSection, "Database").GetText()), m_dbFolder);
}

TEST_F(VaultbookModule, BackupOfAMissingFileStillAsksThenFailsTheCopy)
{
    const std::string backup = m_temp.Folder("backup");
    // Move stops after the missing-file box, as MoveRefusals shows. Backup goes on to the question
    // and the browser, so four answers are needed, the last for the failed copy. Its result is the
    // file tool's own code for a missing source.
    CDialogScript script({Box(), Box(), Browser(backup), Box()});
    EXPECT_EQ(m_vault.Backup(&m_block), static_cast<uint32_t>(FT_ERR_NOSOURCEFILE));
    const std::vector<Seen>& seen = script.Finish();
    ASSERT_EQ(seen.size(), 4u);
    ExpectText(seen[0], IDS_VAULTBOOK_NOFILE);
    ExpectText(seen[1], IDS_VAULTBOOK_ASKBACKUP);
    EXPECT_EQ(seen[2].kind, Kind::Browser);
    ExpectText(seen[3], IDS_VAULTBOOK_COPYFAILED);
    EXPECT_FALSE(Exists(backup + "password.vxp"));
}

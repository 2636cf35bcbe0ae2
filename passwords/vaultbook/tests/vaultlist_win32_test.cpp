// The password list on a real list view in a visible window, bound to a
// database of the test's own: columns from column descriptions, rows from
// the table, and adding, editing, deleting and duplicating on the table with
// recording callbacks in place of the manager window.
#include "passwords/vaultbook/vaultlist.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Key of the callbacks' parameter list that holds the recorder's address.
const uint16_t kRecorderKey = 60;

// Stands in for the manager window: answers the entry dialog as scripted and
// records every call.
struct Recorder {
    // Title and password are copied into strings, so the record does not depend on the entry once
    // the call is over. The database pointer is kept only for comparison.
    struct EditCall {
        int isNew;
        std::string title;
        std::string password;
        VaultDatabase* database;
    };
    // Edit returns this whatever it did to the entry, so a test can pair an altered entry with an
    // answer that rejects it.
    int answer = VAULTEDIT_UNCHANGED;
    std::string newTitle; // given to the entry when not empty
    std::vector<EditCall> edits;
    std::vector<std::pair<int, int>> notes; // (code, value)
    // Set in SetUp; Notify compares it with the list that reports.
    CVaultTableList* list = nullptr;

    static Recorder* From(CParamList* param)
    {
        // SetUp stores the address as a 32-bit integer in the parameter list; this reverses the
        // same conversions, so the two places must change together.
        return reinterpret_cast<Recorder*>(static_cast<intptr_t>(param->GetInt(kRecorderKey)));
    }
    static int Edit(VaultDatabase* database, VaultEntry* entry, int isNew, CParamList* param)
    {
        Recorder* r = From(param);
        // Recorded before the new title is written, so title and password are those the list
        // handed over.
        r->edits.push_back({isNew, entry->GetString(VAULTENTRYKEY_TITLE).GetText(),
                            entry->GetString(VAULTENTRYKEY_PASSWORD).GetText(), database});
        // The title is written even when the answer is unchanged or delete. The tests use this to
        // show that the list then drops the altered entry.
        if (!r->newTitle.empty())
            entry->SetString(VAULTENTRYKEY_TITLE, r->newTitle.c_str());
        return r->answer;
    }
    static void Notify(int code, int value, CVaultTableList* list, CParamList* param)
    {
        Recorder* r = From(param);
        // Runs inside the list's own calls, so a report naming another list fails the test that
        // caused it.
        EXPECT_EQ(r->list, list);
        r->notes.emplace_back(code, value);
    }
    // Ignores order and repetition. A test that cares about the exact sequence compares notes
    // itself.
    bool Noted(int code, int value) const
    {
        for (const auto& n : notes) {
            if (n.first == code && n.second == value)
                return true;
        }
        return false;
    }
};

VaultEntry Entry(const char* title, const char* notes = "")
{
    // The fixed password lets the duplicating test check that a copy carries more than the title.
    VaultEntry e(title, "secret");
    e.SetString(VAULTENTRYKEY_NOTES, notes);
    return e;
}

// Reads the database without going through the control, so comparing it with RowTitles shows
// whether table and view have drifted apart.
std::vector<std::string> TableTitles(const VaultDatabase& db)
{
    std::vector<std::string> titles;
    CParamList rows;
    db.GetRows(rows);
    for (int i = 0; i < rows.GetCount(); ++i)
        titles.push_back(VaultEntryText(*rows.GetAt(i), VAULTENTRYKEY_TITLE).GetText());
    return titles;
}

// The parent window serves the whole suite, while each test gets its own list view, database and
// recorder. A test normally calls Bind first, acts on m_list, then compares the rows, the table
// and the recorded calls.
class VaultListTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The list view class must be registered before SetUp can create a window of it.
        INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES};
        ::InitCommonControlsEx(&controls);
        // The parent is visible because a hidden window is not painted, and the first focus report
        // comes with a paint.
        s_parent = ::CreateWindowExA(0, "STATIC", "password list test", WS_POPUP | WS_VISIBLE, 20,
                                     20, 420, 320, nullptr, nullptr, nullptr, nullptr);
    }
    static void TearDownTestSuite() { ::DestroyWindow(s_parent); }

    void SetUp() override
    {
        ASSERT_TRUE(s_parent);
        // The owner-draw style is set here so that the binding test can check that it is gone
        // afterwards.
        m_window = ::CreateWindowExA(0, WC_LISTVIEWA, "",
                                     WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT |
                                         LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED,
                                     10, 10, 380, 280, s_parent, nullptr, nullptr, nullptr);
        ASSERT_TRUE(m_window);
        ASSERT_TRUE(m_list.SubclassWindow(m_window));
        m_param.SetInt(kRecorderKey, static_cast<int32_t>(reinterpret_cast<intptr_t>(&m_recorder)));
        // Must be set before the list can report anything, since Notify compares against it.
        m_recorder.list = &m_list;
        // Both callbacks get the same parameter list and so find the same recorder.
        m_list.SetCallbacks(&Recorder::Edit, &m_param, &Recorder::Notify, &m_param);
        CVaultListCtrl::MakeColumns(m_columns, "Title");
        m_list.SetColumns(&m_columns);
        m_list.BuildColumns();
    }

    // Binds a database holding entries with these titles (in this order).
    void Bind(std::initializer_list<const char*> titles)
    {
        // Empties the table and resets its modified mark, so a test may bind several times, once
        // for each of its cases.
        m_db.Init();
        CParamList rows;
        // What is added to rows lands in the database's own table. This bypasses AddRow, so titles
        // go in exactly as given and the modified mark stays 0.
        m_db.GetRows(rows);
        for (const char* t : titles)
            rows.Add(Entry(t));
        m_list.SetDatabase(&m_db);
        // Sorts the table itself and then fills the rows, so row numbers in the tests refer to the
        // sorted order and not to the order of titles.
        m_list.SortAndRebuild();
        Paint();
        // Cleared only after the paint, which brings the first focus report; otherwise that report
        // would turn up among the notes of the test.
        m_recorder.notes.clear();
    }

    std::vector<std::string> RowTitles() const
    {
        std::vector<std::string> titles;
        for (int r = 0; r < m_list.GetItemCount(); ++r)
            titles.push_back(m_list.GetItemText(r, 0).GetText());
        return titles;
    }
    std::vector<int> SelectedRows() const
    {
        std::vector<int> rows;
        for (int r = 0; r < m_list.GetItemCount(); ++r) {
            if (m_list.IsItemSelected(r))
                rows.push_back(r);
        }
        return rows;
    }
    // Every row carries its entry's index, and that entry's title.
    void ExpectRowsMatchTable() const
    {
        // With equal counts, each row checked below has an entry in the table.
        ASSERT_EQ(m_db.GetRowCount(), m_list.GetItemCount());
        for (int r = 0; r < m_list.GetItemCount(); ++r) {
            // The index has to be renewed whenever rows move, or a row would lead to the wrong
            // entry.
            EXPECT_EQ(static_cast<uint32_t>(r), m_list.GetItemData(r)) << r;
            ASSERT_TRUE(m_list.GetEntry(r)) << r;
            EXPECT_STREQ(m_list.GetItemText(r, 0).GetText(),
                         VaultEntryText(*m_list.GetEntry(r), VAULTENTRYKEY_TITLE).GetText())
                << r;
        }
    }
    // Delivers a pending paint at once, so the tests need no message loop.
    void Paint() { ::UpdateWindow(m_window); }

    static HWND s_parent;
    HWND m_window = nullptr;
    Recorder m_recorder;
    CParamList m_param;
    CParamList m_columns;
    // Members are destroyed in reverse order, so the recorder, the parameters and the database
    // outlive m_list only as long as they are declared before it.
    VaultDatabase m_db;
    CVaultListCtrl m_list; // destroyed first: it destroys the list view
};

HWND VaultListTest::s_parent = nullptr;

TEST_F(VaultListTest, ColumnsComeFromTheShownDescriptions)
{
    struct Column {
        const char* title;
        // Says which text of the entry fills the column. It is not the column's position: with
        // "Password" hidden, "Notes" has sub-item 2 but stands in column 1.
        uint16_t subItem;
        uint16_t width;
        uint8_t visible;
        int32_t format;
    } descriptions[] = {
        {"Title", 0, 150, 1, LVCFMT_LEFT},
        {"Password", 1, 80, 0, LVCFMT_LEFT}, // not inserted
        {"Notes", 2, 120, 1, LVCFMT_RIGHT},
    };
    CParamList columns;
    for (const Column& d : descriptions) {
        CParamRecord record;
        record.SetFields(d.title, d.subItem, d.width, d.visible, d.format, 0);
        columns.Add(record);
    }
    m_list.SetColumns(&columns);
    m_list.BuildColumns();
    m_list.BuildColumns(); // a second build replaces the columns
    // Three descriptions less the hidden one, and not four after two builds.
    ASSERT_EQ(2, m_list.GetColumnCount());

    const struct {
        const char* title;
        int width;
        int format;
    } expected[] = {{"Title", 150, LVCFMT_LEFT}, {"Notes", 120, LVCFMT_RIGHT}};
    for (int i = 0; i < 2; ++i) {
        char title[64] = {0};
        LVCOLUMNA column = {};
        // The control fills in only the fields named by the mask, and the text only with a buffer
        // and its size.
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        column.pszText = title;
        column.cchTextMax = sizeof title;
        ASSERT_TRUE(::SendMessageA(m_window, LVM_GETCOLUMNA, i, reinterpret_cast<LPARAM>(&column)));
        EXPECT_STREQ(expected[i].title, title);
        EXPECT_EQ(expected[i].width, column.cx);
        // The format can carry other bits besides the alignment, so only the alignment is
        // compared.
        EXPECT_EQ(expected[i].format, column.fmt & LVCFMT_JUSTIFYMASK);
    }

    // The rows fill the shown columns: column 0 the title, the notes column
    // its entry's notes with the line breaks as blanks.
    m_db.Init();
    CParamList rows;
    m_db.GetRows(rows);
    rows.Add(Entry("Bank", "line one\r\nline two"));
    m_list.SetDatabase(&m_db);
    m_list.SortAndRebuild();
    EXPECT_STREQ("Bank", m_list.GetItemText(0, 0).GetText());
    // Carriage return and line feed each become a blank, hence two blanks between the parts. The
    // text is that of sub-item 2 shown in column 1.
    EXPECT_STREQ("line one  line two", m_list.GetItemText(0, 1).GetText());

    // Without descriptions the list still gets one column, titled "?" and 300 wide, so it can show
    // rows.
    m_list.SetColumns(nullptr);
    m_list.BuildColumns();
    ASSERT_EQ(1, m_list.GetColumnCount());
    char title[8] = {0};
    LVCOLUMNA column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = title;
    column.cchTextMax = sizeof title;
    ASSERT_TRUE(::SendMessageA(m_window, LVM_GETCOLUMNA, 0, reinterpret_cast<LPARAM>(&column)));
    EXPECT_STREQ("?", title);
    EXPECT_EQ(300, column.cx);
}

TEST_F(VaultListTest, TheWindowsColumnListHasOneTitleColumn)
{
    CParamList columns;
    // A leftover value that MakeColumns has to discard; otherwise the count below would be two.
    columns.SetString(5, "old");
    CVaultListCtrl::MakeColumns(columns, "Entries");
    ASSERT_EQ(1, columns.GetCount());
    CParamRecord record;
    record.AssignFrom(*columns.GetAt(0));
    EXPECT_STREQ("Entries", record.GetTitle().GetText());
    EXPECT_EQ(0, record.GetSubItem());
    EXPECT_EQ(1, record.IsVisible());
    EXPECT_EQ(225, record.GetWidth());
    // Zero is LVCFMT_LEFT.
    EXPECT_EQ(0u, record.GetFormat());
}

TEST_F(VaultListTest, BindingSortsTheTableAndFocusesRowZeroWithoutSelectingIt)
{
    Bind({"gamma", "Alpha", "beta"});
    EXPECT_EQ((std::vector<std::string>{"Alpha", "beta", "gamma"}), RowTitles());
    // The table is reordered as well as the view. "Alpha" comes before "beta" because letter case
    // does not count.
    EXPECT_EQ((std::vector<std::string>{"Alpha", "beta", "gamma"}), TableTitles(m_db));
    ExpectRowsMatchTable();
    // Focus and selection are separate states of a row; binding sets the first and not the second.
    EXPECT_EQ(0, m_list.GetFocusItem());
    EXPECT_TRUE(SelectedRows().empty());

    // The standard list view draws the rows; one empty image slot per row.
    EXPECT_EQ(0, ::GetWindowLongA(m_window, GWL_STYLE) & LVS_OWNERDRAWFIXED);
    HIMAGELIST images = m_list.GetImageList();
    ASSERT_TRUE(images);
    // Three entries were bound, so three slots.
    EXPECT_EQ(3, ::ImageList_GetImageCount(images));
    int cx = 0, cy = 0;
    ::ImageList_GetIconSize(images, &cx, &cy);
    EXPECT_EQ(16, cx);
    EXPECT_EQ(16, cy);
    // The list view must hold the very image list the control hands out, not another one of the
    // same size.
    EXPECT_EQ(images, reinterpret_cast<HIMAGELIST>(
                          ::SendMessageA(m_window, LVM_GETIMAGELIST, LVSIL_SMALL, 0)));
}

TEST_F(VaultListTest, FocusChangesReachTheWindowWithTheEntryIndex)
{
    // A fresh control reports the first focus at its first paint.
    m_db.Init();
    // The steps of Bind are written out here, since Bind would clear the very report this test
    // looks for.
    CParamList rows;
    m_db.GetRows(rows);
    rows.Add(Entry("a"));
    rows.Add(Entry("b"));
    m_list.SetDatabase(&m_db);
    m_list.SortAndRebuild();
    Paint();
    EXPECT_TRUE(m_recorder.Noted(VAULTLIST_FOCUS, 0));
    m_recorder.notes.clear();

    ::SendMessageA(m_window, WM_KEYDOWN, VK_DOWN, 0);
    // The key press moves the focus, but the report is only expected once the list has painted.
    Paint();
    // The whole list is compared, so one key press must cause exactly one report.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{VAULTLIST_FOCUS, 1}}), m_recorder.notes);
}

TEST_F(VaultListTest, AnEntryIsAddedOnlyWhenTheDialogAnswersChanged)
{
    // For a new entry, changed and resort have the same effect; they differ only in Edit.
    const struct {
        int answer;
        bool added;
    } cases[] = {{VAULTEDIT_UNCHANGED, false},
                 {VAULTEDIT_CHANGED, true},
                 {VAULTEDIT_RESORT, true},
                 {VAULTEDIT_DELETE, false}};
    for (const auto& c : cases) {
        Bind({"m", "a"});
        // Bind clears the notes but not the recorded edits of the previous case.
        m_recorder.edits.clear();
        m_recorder.answer = c.answer;
        // Sorts between "a" and "m", so the added entry must turn up in row 1 rather than at the
        // end.
        m_recorder.newTitle = "b";
        EXPECT_EQ(c.added ? 1 : 0, m_list.Add(nullptr)) << c.answer;
        ASSERT_EQ(1u, m_recorder.edits.size());
        EXPECT_EQ(1, m_recorder.edits[0].isNew);
        // A new entry reaches the dialog without a title; "b" is written only after the recording.
        EXPECT_EQ("", m_recorder.edits[0].title);
        EXPECT_EQ(&m_db, m_recorder.edits[0].database);
        if (c.added) {
            EXPECT_EQ((std::vector<std::string>{"a", "b", "m"}), RowTitles());
            ExpectRowsMatchTable();
            EXPECT_EQ(std::vector<int>{1}, SelectedRows());
            EXPECT_EQ(1, m_list.GetFocusItem());
            EXPECT_EQ(1, m_db.GetByte(VAULTDBKEY_MODIFIED));
            EXPECT_TRUE(m_recorder.Noted(VAULTLIST_MODIFIED, 1));
        } else {
            EXPECT_EQ((std::vector<std::string>{"a", "m"}), RowTitles());
            EXPECT_EQ(2, m_db.GetRowCount());
            // A rejected entry must not leave the database marked as modified.
            EXPECT_EQ(0, m_db.GetByte(VAULTDBKEY_MODIFIED));
            EXPECT_TRUE(m_recorder.notes.empty());
        }
    }
}

TEST_F(VaultListTest, AnAddedTitleThatExistsIsSelectedUnderItsSuffixedTitle)
{
    Bind({"Mail", "Bank", "Mail (2)"});
    m_list.SetFocusItem(0, 1); // "Bank"
    m_recorder.answer = VAULTEDIT_CHANGED;
    m_recorder.newTitle = "Mail";
    ASSERT_EQ(1, m_list.Add(nullptr));
    // "Mail" is taken, so it becomes "Mail (2)"; that is taken too, so the suffix is added again
    // and gives "Mail (2) (2)".
    EXPECT_EQ((std::vector<std::string>{"Bank", "Mail", "Mail (2)", "Mail (2) (2)"}), RowTitles());
    // The new entry must be found under its final title. Looking for the typed "Mail" would select
    // row 1, the older entry.
    EXPECT_EQ(std::vector<int>{3}, SelectedRows());
    EXPECT_EQ(3, m_list.GetFocusItem());
    ExpectRowsMatchTable();
}

TEST_F(VaultListTest, ATemplateGivesTheNewEntryItsValues)
{
    Bind({"a"});
    // Only the password is given; the title comes from the scripted dialog.
    VaultEntry templ("", "from clipboard");
    m_recorder.answer = VAULTEDIT_CHANGED;
    m_recorder.newTitle = "new";
    ASSERT_EQ(1, m_list.Add(&templ));
    ASSERT_EQ(1u, m_recorder.edits.size());
    EXPECT_EQ("from clipboard", m_recorder.edits[0].password);
    // Looked up by title, so the test does not depend on where the entry is sorted.
    const int row = m_list.FindTitle("new");
    ASSERT_GE(row, 0);
    EXPECT_STREQ("from clipboard", VaultEntryPassword(*m_list.GetEntry(row)).GetText());
    // The rest of a new entry is there although the template lacks it.
    CParamList added(*m_list.GetEntry(row));
    EXPECT_TRUE(added.HasKey(VAULTENTRYKEY_NOTES));
    EXPECT_TRUE(added.HasKey(VAULTENTRYKEY_TYPE));
}

TEST_F(VaultListTest, EditingWorksOnACopyUntilTheDialogAnswersChanged)
{
    Bind({"a", "b", "c"});
    // Stays in force for both edits below; only the answer decides whether "zeta" reaches the
    // table.
    m_recorder.newTitle = "zeta";

    m_recorder.answer = VAULTEDIT_UNCHANGED;
    EXPECT_EQ(VAULTEDIT_UNCHANGED, m_list.Edit(0));
    ASSERT_EQ(1u, m_recorder.edits.size());
    EXPECT_EQ(0, m_recorder.edits[0].isNew);
    EXPECT_EQ("a", m_recorder.edits[0].title);
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), TableTitles(m_db));
    EXPECT_EQ(0, m_db.GetByte(VAULTDBKEY_MODIFIED));

    // Changed: the entry is replaced and its row shows the new title in
    // place, without a new sort.
    m_recorder.answer = VAULTEDIT_CHANGED;
    // "zeta" remains in row 0 ahead of "b", although a sort would put it last.
    EXPECT_EQ(VAULTEDIT_CHANGED, m_list.Edit(0));
    EXPECT_EQ((std::vector<std::string>{"zeta", "b", "c"}), RowTitles());
    EXPECT_EQ((std::vector<std::string>{"zeta", "b", "c"}), TableTitles(m_db));
    EXPECT_EQ(1, m_db.GetByte(VAULTDBKEY_MODIFIED));
    EXPECT_TRUE(m_recorder.Noted(VAULTLIST_MODIFIED, 1));

    // Row 3 is one past the last of three rows. A row out of range gives -1, which differs from
    // the dialog's answers.
    EXPECT_EQ(-1, m_list.Edit(3));
    EXPECT_EQ(-1, m_list.Edit(-1));
}

TEST_F(VaultListTest, EditingATitleMovesItsRowToItsSortedPlaceAndKeepsItSelected)
{
    Bind({"a", "b", "c"});
    m_list.SetFocusItem(0, 1);
    m_recorder.answer = VAULTEDIT_RESORT;
    m_recorder.newTitle = "d";
    // From "a" to "d" the entry goes from row 0 to row 2. Focus and selection follow the entry,
    // not the row number.
    EXPECT_EQ(VAULTEDIT_RESORT, m_list.Edit(0));
    EXPECT_EQ((std::vector<std::string>{"b", "c", "d"}), RowTitles());
    ExpectRowsMatchTable();
    EXPECT_EQ(2, m_list.GetFocusItem());
    EXPECT_EQ(std::vector<int>{2}, SelectedRows());
}

TEST_F(VaultListTest, TheDialogCanDeleteTheEditedEntry)
{
    Bind({"a", "b"});
    m_recorder.answer = VAULTEDIT_DELETE;
    // The list removes the entry itself on this answer, and "b" becomes row 0 with index 0.
    EXPECT_EQ(VAULTEDIT_DELETE, m_list.Edit(0));
    EXPECT_EQ(std::vector<std::string>{"b"}, RowTitles());
    EXPECT_EQ(std::vector<std::string>{"b"}, TableTitles(m_db));
    ExpectRowsMatchTable();
}

TEST_F(VaultListTest, DeletingARowRemovesItsEntryAndRenumbersTheLaterRows)
{
    Bind({"a", "b", "c", "d"});
    EXPECT_EQ(1, m_list.Delete(1));
    EXPECT_EQ((std::vector<std::string>{"a", "c", "d"}), RowTitles());
    EXPECT_EQ((std::vector<std::string>{"a", "c", "d"}), TableTitles(m_db));
    // "c" had index 2 and must now carry 1, "d" 2 instead of 3.
    ExpectRowsMatchTable();
    EXPECT_EQ(1, m_db.GetByte(VAULTDBKEY_MODIFIED));
    EXPECT_TRUE(m_recorder.Noted(VAULTLIST_MODIFIED, 1));
    // Rows remain, so no report of a lost focus may come.
    EXPECT_FALSE(m_recorder.Noted(VAULTLIST_FOCUS, -1));

    // Three rows are left, so 3 is just past the end. Nothing is deleted and the count returned is
    // 0.
    EXPECT_EQ(0, m_list.Delete(3));
    EXPECT_EQ(0, m_list.Delete(-1));
    EXPECT_EQ(3, m_list.GetItemCount());
}

TEST_F(VaultListTest, DeletingTheLastRemainingRowReportsNoFocus)
{
    Bind({"only"});
    EXPECT_EQ(1, m_list.DeleteFocused());
    EXPECT_EQ(0, m_list.GetItemCount());
    EXPECT_EQ(0, m_db.GetRowCount());
    // -1 stands for no entry, since 0 would be a valid index.
    EXPECT_TRUE(m_recorder.Noted(VAULTLIST_FOCUS, -1));
    // With no row there is nothing focused, and the call returns 0.
    EXPECT_EQ(0, m_list.DeleteFocused());
}

TEST_F(VaultListTest, DeletingTheFocusedRowFocusesTheSamePositionUnselected)
{
    // Deleting row 1 of four brings "c" to row 1, which gets the focus. Deleting row 3 leaves no
    // row 3, so the focus falls back to the new last row, 2.
    const struct {
        int focus;
        int after;
    } cases[] = {{1, 1}, {3, 2}};
    for (const auto& c : cases) {
        Bind({"a", "b", "c", "d"});
        m_list.SetFocusItem(c.focus, 1);
        EXPECT_EQ(1, m_list.DeleteFocused());
        EXPECT_EQ(3, m_list.GetItemCount());
        EXPECT_EQ(c.after, m_list.GetFocusItem()) << c.focus;
        EXPECT_FALSE(m_list.IsItemSelected(c.after)) << c.focus;
        ExpectRowsMatchTable();
    }
}

TEST_F(VaultListTest, DeletingTheSelectedRowsRemovesEachOfThem)
{
    Bind({"a", "b", "c", "d", "e"});
    // Rows 0, 2 and 3 mix a gap with neighbours. Once row 0 is gone, "c" is in row 1, so deleting
    // by the old numbers from the top would hit the wrong entries.
    m_list.SelectItem(0, 1);
    m_list.SelectItem(2, 1);
    m_list.SelectItem(3, 1);
    EXPECT_EQ(3, m_list.DeleteSelected());
    EXPECT_EQ((std::vector<std::string>{"b", "e"}), RowTitles());
    EXPECT_EQ((std::vector<std::string>{"b", "e"}), TableTitles(m_db));
    ExpectRowsMatchTable();
    // The selected rows went away with their selection, so a second call finds nothing to delete.
    EXPECT_EQ(0, m_list.DeleteSelected());
}

TEST_F(VaultListTest, DuplicatingAddsASuffixedCopyAndSelectsIt)
{
    Bind({"Mail", "Bank"});
    // Selects both rows first, so the test also shows that duplicating leaves only the copy
    // selected.
    m_list.SelectAll(1);
    // "Mail" is in row 1 because binding sorted "Bank" before it.
    ASSERT_EQ(1, m_list.Duplicate(1)); // "Mail"
    EXPECT_EQ((std::vector<std::string>{"Bank", "Mail", "Mail (2)"}), RowTitles());
    ExpectRowsMatchTable();
    EXPECT_EQ(std::vector<int>{2}, SelectedRows());
    EXPECT_EQ(2, m_list.GetFocusItem());
    EXPECT_STREQ("secret", VaultEntryPassword(*m_list.GetEntry(2)).GetText());
    EXPECT_EQ(1, m_db.GetByte(VAULTDBKEY_MODIFIED));
    EXPECT_TRUE(m_recorder.Noted(VAULTLIST_MODIFIED, 1));
    EXPECT_TRUE(m_recorder.edits.empty()); // no dialog
    EXPECT_EQ(0, m_list.Duplicate(3));
}

TEST_F(VaultListTest, ADatabaseThatFailsTheValidatorShowsNothingAndIgnoresAddAndEdit)
{
    Bind({"a", "b"});
    ASSERT_EQ(2, m_list.GetItemCount());
    // Differs from the proper marker only in its first letter, which is enough for the validator
    // to refuse the database.
    m_db.SetString(VAULTDBKEY_MARKER, "passwordDatabase");
    m_list.SortAndRebuild();
    EXPECT_EQ(0, m_list.GetItemCount());

    m_recorder.answer = VAULTEDIT_CHANGED;
    m_recorder.newTitle = "x";
    EXPECT_EQ(0, m_list.Add(nullptr));
    EXPECT_EQ(-1, m_list.Edit(0));
    EXPECT_TRUE(m_recorder.edits.empty());
    // The rows vanish from the view only; the two entries are still in the table.
    EXPECT_EQ(2, m_db.GetRowCount());
    EXPECT_EQ(0, m_db.GetByte(VAULTDBKEY_MODIFIED));

    // No database at all is handled like a refused one: an empty view, and calls that return 0
    // without opening the dialog.
    m_list.SetDatabase(nullptr);
    m_list.SortAndRebuild();
    EXPECT_EQ(0, m_list.GetItemCount());
    EXPECT_EQ(0, m_list.Add(nullptr));
    EXPECT_EQ(0, m_list.Duplicate(0));
    EXPECT_TRUE(m_recorder.edits.empty());
}

TEST_F(VaultListTest, ARebuildKeepsTheFocusedEntryWhenAsked)
{
    Bind({"a", "b", "c"});
    // Focused but not selected. The rebuild restores the focus to row 2 and selects that row as
    // well.
    m_list.SetFocusItem(2, 0);
    m_list.Rebuild(1);
    EXPECT_EQ(2, m_list.GetFocusItem());
    EXPECT_EQ(std::vector<int>{2}, SelectedRows());

    m_list.SetFocusItem(1, 1);
    // Without the request the list ends up as after binding, with row 0 focused and nothing
    // selected.
    m_list.Rebuild(0);
    EXPECT_EQ(0, m_list.GetFocusItem());
    EXPECT_TRUE(SelectedRows().empty());
}

} // namespace

// Tables, rows and column descriptions: the keys a new one holds, the
// validity test, unique titles, column texts, the rows view and sorting with
// the installed compare function.
#include "common/paramtable.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::vector<uint16_t> Keys(const CParamList& list)
{
    // The items are read by position, so the result shows storage order and would show a repeated
    // key twice.
    std::vector<uint16_t> keys;
    for (int i = 0; i < list.GetCount(); ++i)
        keys.push_back(list.GetAt(i)->GetKey());
    return keys;
}

CParamList Row(const char* title)
{
    // The row holds one item, its title. Callers keep it in a variable before AddRow, because
    // AddRow can write a changed title back into the row it is handed.
    CParamList row;
    row.SetString(PARAMTABLE_ROWKEY_TITLE, title);
    return row;
}

std::vector<std::string> Column(const CParamTable& table, uint16_t key)
{
    CTextBufArray texts;
    int n = table.GetColumnTexts(texts, key);
    std::vector<std::string> out;
    // GetText must return a real pointer here, since a std::string cannot be built from null. An
    // untitled row therefore has to arrive as "". The returned count is checked on the way out, so
    // every test using this helper covers it too.
    for (int i = 0; i < texts.GetCount(); ++i)
        out.push_back(texts.ElementAt(i)->GetText());
    EXPECT_EQ(n, static_cast<int>(out.size()));
    return out;
}

// Orders rows by their titles, backwards.
int TitlesBackwards(const CParamValue* a, const CParamValue* b)
{
    // The rows come in as plain values, while the keyed getters belong to lists. Borrowing gives
    // that view without copying the rows, and the rows stay with the table when ra and rb go away.
    CParamList ra, rb;
    ra.BorrowItems(*a);
    rb.BorrowItems(*b);
    // Negating the result reverses the order: for "a" against "b" the text compare is negative, so
    // this returns a positive number and "a" sorts after "b".
    return -ra.GetString(PARAMTABLE_ROWKEY_TITLE).CompareNoCase(
        rb.GetString(PARAMTABLE_ROWKEY_TITLE).GetText());
}

} // namespace

TEST(ParamTable, NewTableHoldsItsKeysInOrderAndIsValid)
{
    CParamTable table;
    // The order is the order of storage, not of the numbers: 100 stands before 50 and 51.
    // RemoveAt(2) in the validity test depends on it, as index 2 is the rows item.
    EXPECT_EQ(Keys(table), (std::vector<uint16_t>{1, 10, 100, 50, 51}));
    EXPECT_TRUE(table.GetString(PARAMTABLE_KEY_TYPENAME).IsEqual("ID"));
    EXPECT_EQ(table.FindItem(PARAMTABLE_KEY_MODIFIED)->GetType(), PARAM_BYTE);
    EXPECT_EQ(table.FindItem(PARAMTABLE_KEY_ROWS)->GetType(), PARAM_LIST);
    EXPECT_EQ(table.FindItem(PARAMTABLE_KEY_OWNERVALUE)->GetType(), PARAM_INT);
    EXPECT_EQ(table.FindItem(PARAMTABLE_KEY_OWNERBYTE)->GetType(), PARAM_BYTE);
    EXPECT_EQ(table.GetRowCount(), 0);
    EXPECT_EQ(table.IsValid(), 1);

    // Init empties whatever the list held before.
    table.SetString(999, "stray");
    CParamList row = Row("x");
    table.AddRow(row);
    table.Init();
    EXPECT_EQ(Keys(table), (std::vector<uint16_t>{1, 10, 100, 50, 51}));
    EXPECT_EQ(table.GetRowCount(), 0);
}

TEST(ParamTable, ValidityNeedsAListOfListsUnderTheRowsKey)
{
    struct Case {
        const char* what;
        void (*make)(CParamTable&);
        int valid;
    } cases[] = {
        {"rows of lists",
         [](CParamTable& t) {
             CParamList row = Row("a");
             t.AddRow(row);
         },
         1},
        {"rows key holds a text", [](CParamTable& t) { t.SetString(PARAMTABLE_KEY_ROWS, "no"); }, 0},
        {"rows key missing",
         [](CParamTable& t) { t.RemoveAt(2); }, 0},
        {"a row of type 40",
         [](CParamTable& t) {
             CParamList rows;
             // The first row is a proper list and the second is not, so a check that stops after
             // the first row would wrongly accept this table.
             rows.Add(Row("fine"));
             CParamValue number;
             number.SetInt(7);
             rows.Add(number);
             t.SetValue(PARAMTABLE_KEY_ROWS, rows);
         },
         0},
        {"not a list at all", [](CParamTable& t) { t.SetType(PARAM_TEXT); }, 0},
    };
    for (const Case& c : cases) {
        // Each case changes its table, so it starts from a new one, which is valid by itself.
        CParamTable table;
        c.make(table);
        EXPECT_EQ(table.IsValid(), c.valid) << c.what;
    }
}

TEST(ParamTable, AddRowMakesTitlesUniqueOnlyWhenAsked)
{
    CParamTable plain;
    CParamList mail = Row("Mail");
    plain.AddRow(mail);
    plain.AddRow(mail);
    EXPECT_EQ(Column(plain, PARAMTABLE_ROWKEY_TITLE), (std::vector<std::string>{"Mail", "Mail"}))
        << "key 70 absent: equal titles stay";
    EXPECT_EQ(plain.GetByte(PARAMTABLE_KEY_MODIFIED), 1);

    CParamTable unique;
    unique.SetByte(PARAMTABLE_KEY_UNIQUE, 1);
    // Trace of the four titles: "Mail" and "Mail (2)" are stored as given. The second "Mail"
    // clashes with row 0 and becomes "Mail (2)", which clashes with row 1 and becomes "Mail (2)
    // (2)". "mail" differs in case and stays.
    CParamList a = Row("Mail"), b = Row("Mail (2)"), c = Row("Mail"), d = Row("mail");
    EXPECT_EQ(unique.AddRow(a), 0);
    EXPECT_EQ(unique.AddRow(b), 1);
    EXPECT_EQ(unique.GetByte(PARAMTABLE_KEY_MODIFIED), 1);
    // Clearing the flag first makes the next check prove that adding row c sets it again, not that
    // it was left over from a or b.
    unique.SetModified(0);
    EXPECT_EQ(unique.AddRow(c), 2);
    EXPECT_EQ(unique.GetByte(PARAMTABLE_KEY_MODIFIED), 1);
    unique.AddRow(d);
    EXPECT_EQ(Column(unique, PARAMTABLE_ROWKEY_TITLE),
              (std::vector<std::string>{"Mail", "Mail (2)", "Mail (2) (2)", "mail"}))
        << "the suffix is appended again on a second clash; case counts";
    EXPECT_TRUE(c.GetString(PARAMTABLE_ROWKEY_TITLE).IsEqual("Mail (2) (2)"))
        << "the row handed in carries the stored title";

    // A row without a title clashes with another untitled one.
    CParamList untitled;
    // The first untitled row counts as "" and has nothing to clash with. The second finds that ""
    // and gets the suffix alone, " (2)".
    unique.AddRow(untitled);
    unique.AddRow(untitled);
    EXPECT_EQ(Column(unique, PARAMTABLE_ROWKEY_TITLE).back(), " (2)");
}

TEST(ParamTable, ColumnTextsHaveOneTextPerRow)
{
    CParamTable table;
    CParamList r1 = Row("one"), r2, r3 = Row("three");
    r2.SetInt(PARAMTABLE_ROWKEY_TITLE, 5); // not a text: reads as ""
    table.AddRow(r1);
    table.AddRow(r2);
    table.AddRow(r3);
    EXPECT_EQ(Column(table, PARAMTABLE_ROWKEY_TITLE),
              (std::vector<std::string>{"one", "", "three"}));
    CTextBufArray out;
    // The old text at index 0 shows whether the array is emptied before it is filled: if texts
    // were merely appended, "old" would still be there.
    out.Add(CTextBuf("old"));
    EXPECT_EQ(table.GetColumnTexts(out, 77), 3) << "a key no row has";
    EXPECT_TRUE(out.ElementAt(0)->IsEqual(""));
}

TEST(ParamTable, RowsViewSharesTheRowsAndSortUsesTheCompareFunction)
{
    CParamTable table;
    for (const char* t : {"b", "c", "a"}) {
        CParamList row = Row(t);
        table.AddRow(row);
    }
    {
        // The inner block ends the view before the table is read again, so the rows also have to
        // outlive the destruction of the view.
        CParamList view;
        table.GetRows(view);
        EXPECT_TRUE(view.IsBorrowing());
        EXPECT_EQ(view.GetCount(), 3);
        view.Add(Row("d"));
    }
    EXPECT_EQ(table.GetRowCount(), 4) << "a row added through the view is the table's";

    // The rows now stand as b, c, a, d. Each has a single item, so the counts tie and the title
    // texts decide.
    table.Sort();
    EXPECT_EQ(Column(table, PARAMTABLE_ROWKEY_TITLE), (std::vector<std::string>{"a", "b", "c", "d"}))
        << "default compare: equal counts, first differing item";
    table.SetCompare(&TitlesBackwards);
    table.Sort();
    EXPECT_EQ(Column(table, PARAMTABLE_ROWKEY_TITLE), (std::vector<std::string>{"d", "c", "b", "a"}));

    CParamTable copy(table);
    EXPECT_EQ(Column(copy, PARAMTABLE_ROWKEY_TITLE), Column(table, PARAMTABLE_ROWKEY_TITLE));
}

TEST(ParamTableRow, BaseOperationsGiveNothing)
{
    CParamTableRow row;
    // The row does hold a title and out starts as "x", so an empty result can come from neither of
    // them.
    row.SetString(PARAMTABLE_ROWKEY_TITLE, "title");
    CTextBuf out("x");
    EXPECT_TRUE(row.GetTitle(out).IsEqual(""));
    EXPECT_TRUE(row.GetColumnText(out, 1).IsEqual(""));
    EXPECT_EQ(row.GetIcon(), 0);
}

TEST(ParamRecord, InitialValuesAndFields)
{
    CParamRecord column;
    EXPECT_EQ(Keys(column), (std::vector<uint16_t>{0, 1, 2, 10, 11, 20}));
    EXPECT_TRUE(column.GetTitle().IsEqual(""));
    EXPECT_EQ(column.GetSubItem(), 0);
    EXPECT_EQ(column.IsVisible(), 1);
    EXPECT_EQ(column.GetWidth(), 100);
    EXPECT_EQ(column.GetFormat(), 0u);
    // Types are checked apart from the values because a typed list getter returns its default for
    // an item of another type, which could hide a wrong type behind a matching number.
    EXPECT_EQ(column.FindItem(PARAMRECORD_KEY_SUBITEM)->GetType(), PARAM_SHORT);
    EXPECT_EQ(column.FindItem(PARAMRECORD_KEY_WIDTH)->GetType(), PARAM_SHORT);
    EXPECT_EQ(column.FindItem(PARAMRECORD_KEY_FORMAT)->GetType(), PARAM_DWORD);
    EXPECT_EQ(column.FindItem(PARAMRECORD_KEY_VALUE)->GetType(), PARAM_INT);

    column.SetString(99, "stray");
    // The arguments are title, sub-item, width, visible, format and value. The stray key 99 is
    // gone afterwards, so the fields are rebuilt and not just overwritten.
    column.SetFields("Title", 2, 225, 0, 1, 77);
    EXPECT_EQ(Keys(column), (std::vector<uint16_t>{0, 1, 2, 10, 11, 20}));
    EXPECT_TRUE(column.GetTitle().IsEqual("Title"));
    EXPECT_EQ(column.GetSubItem(), 2);
    EXPECT_EQ(column.IsVisible(), 0);
    EXPECT_EQ(column.GetWidth(), 225);
    EXPECT_EQ(column.GetFormat(), 1u);
    EXPECT_EQ(column.GetValue(), 77);

    // The format item is an unsigned dword, where a plain conversion of -1 would give 0xFFFFFFFF.
    // The format was 1 before this call, so -1 does not mean "keep the old one" either.
    column.SetFields("", 0, 10, 1, -1, 0);
    EXPECT_EQ(column.GetFormat(), 0u) << "-1 is stored as 0";
}
